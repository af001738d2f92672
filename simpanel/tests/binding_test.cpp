// Simkel bound by name: every one of the 18 exports, or nothing.
#include "simpanel/simkel_binding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace lumora;

TEST(SimkelBinding, AllEighteenExportsOrNone) {
    void* lib = ::dlopen(SIMKEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    // Stops here because on Linux dlsym with a null handle searches the global scope instead of
    // failing.
    ASSERT_NE(lib, nullptr);
    std::set<std::string> asked;
    SimkelExports e;
    // Starts non-empty, so the empty check after a full bind shows that success clears it.
    std::string missing = "x";
    ASSERT_TRUE(BindSimkelExports(
        e,
        [&](const char* n) {
            asked.insert(n);
            return ::dlsym(lib, n);
        },
        missing));
    // The set drops repeats, so a name asked for twice in place of another would leave the count
    // short.
    EXPECT_EQ(asked.size(), static_cast<size_t>(kSimkelExportCount));
    EXPECT_TRUE(missing.empty());
    EXPECT_NE(e.UpdateOutputs[3], nullptr);
    EXPECT_NE(e.RunInfiniteLoopFunction, nullptr);

    // One export missing: refused with its name, nothing bound.
    for (int i = 0; i < kSimkelExportCount; ++i) {
        const std::string gone = SimkelExportName(i);
        // Fresh each round, so no pointer from an earlier round can reach the null checks.
        SimkelExports partial;
        EXPECT_FALSE(BindSimkelExports(
            partial, [&](const char* n) { return gone == n ? nullptr : ::dlsym(lib, n); }, missing));
        EXPECT_EQ(missing, gone);
        // With a later name withheld InitialiseDLL itself resolves, so null here means a failed
        // bind keeps no partial result.
        EXPECT_EQ(partial.InitialiseDLL, nullptr);
        EXPECT_EQ(partial.UpdateInputs[0], nullptr);
    }
    ::dlclose(lib);
}

TEST(SimkelBinding, LibraryThatCannotBeLoaded) {
    SimkelExports e;
    std::string error;
    EXPECT_FALSE(LoadSimkelLibrary("/nonexistent/libsimkel.so", e, error));
    EXPECT_NE(error.find("cannot be loaded"), std::string::npos) << error;
    EXPECT_EQ(e.InitialiseDLL, nullptr);
    // A shared library without the exports.
    EXPECT_FALSE(LoadSimkelLibrary("libc.so.6", e, error));
    EXPECT_NE(error.find("has no function InitialiseDLL"), std::string::npos) << error;
}
