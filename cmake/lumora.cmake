# Helpers shared by the subsystem folders.

# A private HOME and XDG folders for every test, so that no test touches the user's settings.
set(LUMORA_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${LUMORA_TEST_HOME} ${LUMORA_TEST_HOME}/runtime)
file(CHMOD ${LUMORA_TEST_HOME}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(LUMORA_TEST_ENV
  "HOME=${LUMORA_TEST_HOME}"
  "XDG_CONFIG_HOME=${LUMORA_TEST_HOME}/config"
  "XDG_DATA_HOME=${LUMORA_TEST_HOME}/data"
  "XDG_CACHE_HOME=${LUMORA_TEST_HOME}/cache"
  "XDG_RUNTIME_DIR=${LUMORA_TEST_HOME}/runtime"
  "QT_QPA_PLATFORM=offscreen"
  "LUMORA_BUILD_DIR=${CMAKE_BINARY_DIR}")

# lumora_gtest(<name> SOURCES ... LIBS ...): a GoogleTest binary whose cases ctest lists one by one.
function(lumora_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} lumora_state_reset GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${LUMORA_TEST_ENV}" DISCOVERY_TIMEOUT 60)
endfunction()

# lumora_qtest(<name> SOURCES ... LIBS ...): a Qt Test binary run headless.
function(lumora_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} lumora_state_reset Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${LUMORA_TEST_ENV}")
endfunction()

# lumora_test_screen(<test> <W>x<H>): the test runs on an offscreen screen of that size (one of
# cmake/screens/offscreen-<W>x<H>.json) in place of the platform's default.
function(lumora_test_screen test screen)
  set(env ${LUMORA_TEST_ENV})
  list(FILTER env EXCLUDE REGEX "^QT_QPA_PLATFORM=")
  list(APPEND env "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/cmake/screens/offscreen-${screen}.json")
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
endfunction()

# Debian's hardening, in every build but the fuzz build: the stack protector, format strings
# that are no text of the program refused, the relocations read-only after start-up and every
# symbol bound at start (PIE is the compiler's default); and, but in the sanitizer build (whose
# own checks of memory calls it would hide) and where the optimiser is off (Debug), the checked
# forms of the C library's string and memory functions. The source folder is named "." in the
# programs and their debug symbols, so that they do not depend on where the tree was built.
if(NOT LUMORA_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  if(NOT LUMORA_SANITIZE)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
endif()
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)

# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer over our own code (Qt
# itself is not instrumented). Undefined behaviour stops the test at once, so a finding fails it.
# Every program and test of that build links the sanitizers' defaults (sanitizer_options.cpp).
if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_library(lumora_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp)
  target_compile_definitions(lumora_sanitizer_options PRIVATE
    LUMORA_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
  link_libraries(lumora_sanitizer_options)
endif()

# Sanitizer flags of the fuzz build: every library is built with coverage so that the
# fuzzers see into it; the fuzzers themselves link libFuzzer's main.
if(LUMORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(lumora_fuzzers)
endif()

# lumora_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target, built only by `make fuzz`,
# into <build>/fuzz/. Its seed corpus lives in <folder>/fuzz/corpus/<name>/.
function(lumora_fuzzer name)
  if(NOT LUMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(lumora_fuzzers ${name})
endfunction()

# lumora_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark program in <build>/bench/.
function(lumora_benchmark name)
  if(NOT LUMORA_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# lumora_subsystem(<folder> [DEPS ...] [FORMS_DEPS ...]): the usual shape of a subsystem folder:
# a core library lumora_<folder> from the top-level *.cpp; where forms/ has sources, a window
# library lumora_<folder>_forms; one GoogleTest binary <folder>_tests from tests/*_test.cpp;
# one Qt Test binary per forms/tests/*_qtest.cpp. New files join without editing CMake.
function(lumora_subsystem folder)
  cmake_parse_arguments(ARG "" "" "DEPS;FORMS_DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  # fuzz/fuzz_*.cpp: one libFuzzer target each; bench/bench_*.cpp: one benchmark program each.
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${dir}/fuzz/fuzz_*.cpp)
  file(GLOB bench_sources CONFIGURE_DEPENDS ${dir}/bench/bench_*.cpp)
  file(GLOB core_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(core_sources)
    add_library(lumora_${folder} STATIC ${core_sources})
    target_include_directories(lumora_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(lumora_${folder} PUBLIC ${ARG_DEPS})
    foreach(src IN LISTS fuzz_sources)
      get_filename_component(fname ${src} NAME_WE)
      lumora_fuzzer(${fname} SOURCES ${src} LIBS lumora_${folder} ${ARG_TEST_DEPS})
    endforeach()
    foreach(src IN LISTS bench_sources)
      get_filename_component(bname ${src} NAME_WE)
      lumora_benchmark(${bname} SOURCES ${src} LIBS lumora_${folder} ${ARG_TEST_DEPS})
    endforeach()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp)
  if(test_sources AND BUILD_TESTING)
    lumora_gtest(${folder}_tests SOURCES ${test_sources} LIBS lumora_${folder} ${ARG_TEST_DEPS})
  endif()
  if(LUMORA_WITH_QT)
    file(GLOB form_sources CONFIGURE_DEPENDS ${dir}/forms/*.cpp ${dir}/forms/*.h)
    if(form_sources)
      add_library(lumora_${folder}_forms STATIC ${form_sources})
      target_include_directories(lumora_${folder}_forms PUBLIC ${PROJECT_SOURCE_DIR})
      if(TARGET lumora_${folder})
        target_link_libraries(lumora_${folder}_forms PUBLIC lumora_${folder})
      endif()
      target_link_libraries(lumora_${folder}_forms PUBLIC ${ARG_FORMS_DEPS} Qt6::Widgets)
      file(GLOB qtests CONFIGURE_DEPENDS ${dir}/forms/tests/*_qtest.cpp)
      if(BUILD_TESTING)
        foreach(src IN LISTS qtests)
          get_filename_component(tname ${src} NAME_WE)
          lumora_qtest(${folder}_${tname} SOURCES ${src} LIBS lumora_${folder}_forms ${ARG_TEST_DEPS})
        endforeach()
      endif()
    endif()
  endif()
endfunction()
