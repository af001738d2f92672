// The defaults of the sanitizer build, linked into every program and test of that build so
// that they hold wherever one runs (also when the test lists are read at build time). The
// environment's ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS come after them.
//   AddressSanitizer: a finding stops the program with a failure; leaks are looked for at
//   exit, with the suppressions of lsan.supp (allocations Qt and the libraries below it keep
//   for the life of the process, never ours).
//   UndefinedBehaviorSanitizer: the build stops at the first finding; the report names it.
#define LUMORA_EXPORT extern "C" __attribute__((visibility("default"), used))

LUMORA_EXPORT const char* __asan_default_options() {
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=0";
}

LUMORA_EXPORT const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

LUMORA_EXPORT const char* __lsan_default_options() { return "suppressions=" LUMORA_LSAN_SUPPRESSIONS; }
