// Test helpers: data files written the way the programs write them, and libsimkel.so
// loaded with dlopen exactly as the programs load it.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "simkel/simkel_surface.h"

namespace simkel_test {

// Element kind rows of the device's ladder grid.
enum Kind : uint8_t {
    kI = 0,
    kINc = 1,
    kJ = 2,
    kZ = 8,
    kT = 10,
    kTNc = 11,
    kC = 12,
    kCNc = 13,
    kS = 14,
    kA = 16,
    kP = 18,
    kM = 20,
    kMNc = 21,
    kQ = 22,
    kU = 24,
    kX = 30
};
constexpr uint8_t kEmpty = 128, kLink = 133;

// A program area in the device's layout, 4066 bytes.
struct Program {
    // By the offsets the helpers use, 250 rungs of 12 bytes fill bytes 0 to 2999, followed by
    // timers at 3000, counters at 3112, time switches at 3192, analog records at 3304 and compare
    // records at 3376.
    std::vector<uint8_t> area = std::vector<uint8_t>(4066, 0);
    Program() {
        // 128 is kEmpty, so a rung that no test writes reads as empty cells rather than as kind 0,
        // which is kI.
        std::memset(area.data(), 128, 3000);
        std::memset(area.data() + 3488, 128, 576);
    }
    // Rungs and columns count from 0, so rung 1, column 0 is byte 12. Nothing checks the range:
    // rung 250 would already point into the first timer record.
    uint8_t* cell(int rung, int col) { return &area[static_cast<size_t>(rung * 12 + col)]; }
    // One rung of up to three contacts in series and a coil; kind 255 leaves a position empty.
    void Rung(int r, std::initializer_list<std::pair<uint8_t, uint8_t>> contacts, uint8_t fn, uint8_t coilKind,
              uint8_t coilNumber) {
        // Position pos takes columns 3*pos and 3*pos+1 for kind and number; columns 2, 5 and 8
        // between them hold the links to the next position.
        int pos = 0;
        for (auto [k, n] : contacts) {
            // Further contacts are dropped without an error, because column 9 onwards belongs to
            // the coil.
            if (pos == 3) break;  // three positions before the coil
            *cell(r, 3 * pos) = k;
            *cell(r, 3 * pos + 1) = n;
            ++pos;
        }
        // Positions without a contact become links, so the rung stays joined up to its coil. With
        // one contact, columns 3, 4, 6 and 7 are filled with 133.
        for (; pos < 3; ++pos) {
            *cell(r, 3 * pos) = kLink;
            *cell(r, 3 * pos + 1) = kLink;
        }
        *cell(r, 2) = 133;
        *cell(r, 5) = 133;
        *cell(r, 8) = 133;
        *cell(r, 9) = fn;
        *cell(r, 10) = coilKind;
        *cell(r, 11) = coilNumber;
    }
    // Block records carry their used bit (bit 0), as the programs write them.
    void Timer(int n, uint8_t mode, uint16_t preset1, uint16_t preset2 = 0, uint8_t bases = 0, uint8_t flags = 1) {
        // Blocks count from 1: timer 1 starts at 3000 and timer 2 at 3007. Timer 16 ends just
        // before the counters at 3112, so a larger n would overwrite them.
        uint8_t* t = &area[static_cast<size_t>(3000 + 7 * (n - 1))];
        t[0] = flags;
        t[1] = bases;
        t[2] = mode;
        // Presets are stored low byte first: 300 (0x012C) becomes 0x2C, then 0x01.
        t[3] = static_cast<uint8_t>(preset1);
        t[4] = static_cast<uint8_t>(preset1 >> 8);
        t[5] = static_cast<uint8_t>(preset2);
        t[6] = static_cast<uint8_t>(preset2 >> 8);
    }
    void Counter(int n, uint32_t preset, bool retentive = false) {
        // Records of 5 bytes, counted from 1; sixteen of them reach up to the time switches at
        // 3192.
        uint8_t* c = &area[static_cast<size_t>(3112 + 5 * (n - 1))];
        // 5 is the used bit together with bit 2, which marks the counter as retentive.
        c[0] = retentive ? 5 : 1;
        // The preset takes four bytes, lowest first: 1000 becomes E8 03 00 00.
        for (int i = 0; i < 4; ++i) c[1 + i] = static_cast<uint8_t>(preset >> (8 * i));
    }
    void TimeSwitch(int n, uint8_t from, uint8_t to, uint16_t on, uint16_t off) {
        // Sixteen records of 7 bytes fit before the analog records at 3304.
        uint8_t* s = &area[static_cast<size_t>(3192 + 7 * (n - 1))];
        s[0] = 1;
        s[1] = from;
        s[2] = to;
        s[3] = static_cast<uint8_t>(on);
        s[4] = static_cast<uint8_t>(on >> 8);
        s[5] = static_cast<uint8_t>(off);
        s[6] = static_cast<uint8_t>(off >> 8);
    }
    void Analog(int n, uint8_t in1, uint8_t in2, uint8_t op, uint16_t ref = 0, bool withRef = false) {
        uint8_t* a = &area[static_cast<size_t>(3304 + 6 * (n - 1))];
        // 9 adds bit 3 to the used bit to say that the reference counts. The reference bytes are
        // written either way, so a value passed without withRef is stored but not flagged.
        a[0] = withRef ? 9 : 1;
        a[1] = in1;
        a[2] = in2;
        a[3] = op;
        a[4] = static_cast<uint8_t>(ref);
        a[5] = static_cast<uint8_t>(ref >> 8);
    }
    void Compare(int n, uint8_t c1, uint8_t c2, uint8_t op, uint32_t ref = 0, bool withRef = false) {
        // Sixteen records of 7 bytes fit before byte 3488, where the constructor's second filled
        // area begins.
        uint8_t* p = &area[static_cast<size_t>(3376 + 7 * (n - 1))];
        // The operator shares the flag byte, in its upper four bits: operator 2 with a reference
        // gives 9 | 32 = 41. An operator above 15 would lose its high bits in the cast.
        p[0] = static_cast<uint8_t>((withRef ? 9 : 1) | (op << 4));
        p[1] = c1;
        p[2] = c2;
        for (int i = 0; i < 4; ++i) p[3 + i] = static_cast<uint8_t>(ref >> (8 * i));
    }
};

// The data file as the programs write it: 16 header bytes (byte 4 the module bits), then
// the image (4066 bytes, or 4190 for the longer layout; the tail is filled with tail).
inline std::vector<uint8_t> DataFile(const Program& p, uint8_t modules = 0, size_t imageSize = 4066, uint8_t tail = 0) {
    // The buffer is made large enough for the whole area even when a shorter image is asked for,
    // so that the copy below fits; the resize then cuts it. An image of 4190 bytes ends in 124
    // bytes of tail.
    std::vector<uint8_t> f(16 + (imageSize > p.area.size() ? imageSize : p.area.size()), tail);
    // The vector was filled with tail, so the header has to be cleared separately.
    std::memset(f.data(), 0, 16);
    f[4] = modules;
    std::memcpy(f.data() + 16, p.area.data(), p.area.size());
    f.resize(16 + imageSize);
    return f;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Throwing stops the test here instead of letting it go on with a missing file.
    if (!f) throw std::runtime_error("cannot write " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers cannot
// tell the two apart.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// The library, bound by name.
struct Simkel {
    // The function pointers below are valid only while this handle stays open.
    void* handle = nullptr;
    void (*InitialiseDLL)(const char*, uint16_t) = nullptr;
    void (*StartDLLTimer)() = nullptr;
    void (*EndDLLTimer)() = nullptr;
    uint8_t (*RunInfiniteLoopFunction)(intptr_t) = nullptr;
    void (*SetNewKeyCode)(uint8_t) = nullptr;
    void (*ResetNewKeyCode)(uint8_t) = nullptr;
    // The index is the module: 0 for Base, then ExtA, ExtB and ExtC.
    void (*UpdateVoltage[4])(uint16_t, uint16_t) = {};
    void (*UpdateInputs[4])(uint8_t) = {};
    uint8_t (*UpdateOutputs[4])() = {};
    void (*SetTestClock)(int32_t, uint64_t) = nullptr;
    void (*SetTestLocalTime)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
    void (*ReadScreen)(uint16_t*, uint8_t*) = nullptr;

    // F is taken from the member passed in. dlsym knows no types, so the declarations above must
    // match the library's signatures by hand.
    template <typename F>
    void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
        if (!f) throw std::runtime_error(std::string("missing export ") + name);
    }
    explicit Simkel(const char* path) {
        // RTLD_NOW makes an unresolved symbol fail here rather than at the first call, and
        // RTLD_LOCAL keeps the library's names from serving libraries loaded later.
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(dlerror());
        Bind(InitialiseDLL, "InitialiseDLL");
        Bind(StartDLLTimer, "StartDLLTimer");
        Bind(EndDLLTimer, "EndDLLTimer");
        Bind(RunInfiniteLoopFunction, "RunInfiniteLoopFunction");
        Bind(SetNewKeyCode, "SetNewKeyCode");
        Bind(ResetNewKeyCode, "ResetNewKeyCode");
        // The order fixes the array index: i = 1 binds UpdateVoltage_ExtA, UpdateInputs_ExtA and
        // UpdateOutputs_ExtA.
        const char* mods[4] = {"Base", "ExtA", "ExtB", "ExtC"};
        for (int i = 0; i < 4; ++i) {
            Bind(UpdateVoltage[i], (std::string("UpdateVoltage_") + mods[i]).c_str());
            Bind(UpdateInputs[i], (std::string("UpdateInputs_") + mods[i]).c_str());
            Bind(UpdateOutputs[i], (std::string("UpdateOutputs_") + mods[i]).c_str());
        }
        Bind(SetTestClock, "SimkelSetTestClock");
        Bind(SetTestLocalTime, "SimkelSetTestLocalTime");
        Bind(ReadScreen, "SimkelReadScreen");
    }
    ~Simkel() {
        if (handle) dlclose(handle);
    }
    // A copy would close the same handle a second time.
    Simkel(const Simkel&) = delete;
    Simkel& operator=(const Simkel&) = delete;
};

}  // namespace simkel_test
