// One reset for every test: each subsystem folder's own reset, lowest folder first, so that a
// case starts from the values the program has at start-up whatever the case before it left.
// Defined in apps/testing/state_reset.cpp, above every folder, and linked into every test
// binary; a folder the build leaves out has no reset there. The hook tables, the installed
// services and the edition are not state of a case: a fixture sets those itself.
#pragma once

namespace lumora::testing {

void ResetAllState();

}  // namespace lumora::testing
