// The 18 exports of libsimkel.so as the front panel binds them by name at run time. The panel
// resolves every one of them before its window opens; a library without one is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lumora {

struct SimkelExports {
    void (*InitialiseDLL)(const char* path, uint16_t mode) = nullptr;
    void (*StartDLLTimer)() = nullptr;
    void (*EndDLLTimer)() = nullptr;
    uint8_t (*RunInfiniteLoopFunction)(intptr_t surface) = nullptr;
    void (*SetNewKeyCode)(uint8_t key) = nullptr;
    void (*ResetNewKeyCode)(uint8_t key) = nullptr;
    // Modules in the order base, A, B, C.
    void (*UpdateVoltage[4])(uint16_t input7, uint16_t input8) = {};
    void (*UpdateInputs[4])(uint8_t mask) = {};
    uint8_t (*UpdateOutputs[4])() = {};
};

inline constexpr int kSimkelExportCount = 18;

// The export names in binding order.
const char* SimkelExportName(int index);

// Resolves every export through `resolve` (dlsym, QLibrary::resolve). False, with the first
// missing name in `missing`, when one cannot be found; `exports` is then left empty.
bool BindSimkelExports(SimkelExports& exports, const std::function<void*(const char*)>& resolve, std::string& missing);

// The library's file name in the programs' folder.
inline constexpr const char* kSimkelLibraryName = "libsimkel.so";

// dlopen of the library at `path` and BindSimkelExports. The handle stays open for the life of
// the process (the library holds the one simulated device). False with a sentence in `error`.
bool LoadSimkelLibrary(const std::string& path, SimkelExports& exports, std::string& error);

}  // namespace lumora
