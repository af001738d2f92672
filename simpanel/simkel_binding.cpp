/*
 * Opens the simulator library and turns its exported names into typed function pointers.
 * LoadSimkelLibrary passes a dlsym lookup to BindSimkelExports, which resolves kNames in order and
 * hands out the table only when every name was found. The position of a name in kNames decides
 * which pointer it becomes.
 */
#include "simpanel/simkel_binding.h"

#include <dlfcn.h>

namespace lumora {

namespace {

// Positions 0 to 5 are the single functions; the groups of four start at 6, 10 and 14 in module
// order, so UpdateInputs_ExtB is 10 + 2 = 12. Reordering the names binds wrong functions without
// an error.
constexpr const char* kNames[kSimkelExportCount] = {
    "InitialiseDLL",      "StartDLLTimer",      "EndDLLTimer",        "RunInfiniteLoopFunction", "SetNewKeyCode",
    "ResetNewKeyCode",    "UpdateVoltage_Base", "UpdateVoltage_ExtA", "UpdateVoltage_ExtB",      "UpdateVoltage_ExtC",
    "UpdateInputs_Base",  "UpdateInputs_ExtA",  "UpdateInputs_ExtB",  "UpdateInputs_ExtC",       "UpdateOutputs_Base",
    "UpdateOutputs_ExtA", "UpdateOutputs_ExtB", "UpdateOutputs_ExtC",
};

// The cast is unchecked: a field's signature must match the library's function.
template <class F>
void Take(F& target, void* symbol) {
    target = reinterpret_cast<F>(symbol);
}

}  // namespace

const char* SimkelExportName(int index) { return index >= 0 && index < kSimkelExportCount ? kNames[index] : ""; }

bool BindSimkelExports(SimkelExports& exports, const std::function<void*(const char*)>& resolve, std::string& missing) {
    void* found[kSimkelExportCount] = {};
    for (int i = 0; i < kSimkelExportCount; ++i) {
        found[i] = resolve ? resolve(kNames[i]) : nullptr;
        if (!found[i]) {
            missing = kNames[i];
            exports = SimkelExports{};
            return false;
        }
    }
    SimkelExports e;
    Take(e.InitialiseDLL, found[0]);
    Take(e.StartDLLTimer, found[1]);
    Take(e.EndDLLTimer, found[2]);
    Take(e.RunInfiniteLoopFunction, found[3]);
    Take(e.SetNewKeyCode, found[4]);
    Take(e.ResetNewKeyCode, found[5]);
    for (int m = 0; m < 4; ++m) {
        Take(e.UpdateVoltage[m], found[6 + m]);
        Take(e.UpdateInputs[m], found[10 + m]);
        Take(e.UpdateOutputs[m], found[14 + m]);
    }
    exports = e;
    missing.clear();
    return true;
}

bool LoadSimkelLibrary(const std::string& path, SimkelExports& exports, std::string& error) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error =
            "The device simulator library " + path + " cannot be loaded" + (why ? std::string(": ") + why : "") + ".";
        return false;
    }
    std::string missing;
    // A failed bind leaves exports empty, so closing the library leaves no pointer into it.
    if (!BindSimkelExports(
            exports, [handle](const char* name) { return ::dlsym(handle, name); }, missing)) {
        ::dlclose(handle);
        error = "The device simulator library " + path + " has no function " + missing + ".";
        return false;
    }
    return true;
}

}  // namespace lumora
