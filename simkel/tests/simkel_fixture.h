// A test fixture around the dlopen'd library: its own folder, a controllable clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "simkel/tests/simkel_testkit.h"

namespace simkel_test {

// Runs the library as a host would, on a clock that moves only when a test says so. Lib loads it
// once per process, so its state outlives a single test; SetUp and TearDown therefore renew the
// folder and clock and stop the timer. Start writes the project file and Boot initialises from it,
// after which the test feeds keys and inputs, runs passes and reads the screen or pixels.
inline Simkel& Lib() {
    static Simkel lib(SIMKEL_LIBRARY_PATH);
    return lib;
}

class SimkelTest : public ::testing::Test {
protected:
    Simkel& lib = Lib();
    std::filesystem::path dir;
    std::string path;
    uint64_t now = 10000;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(200 * 200, 0xFF123456u);
    // Keeps a raw pointer into pixels, so that vector has to be declared first and must not be
    // resized. The stride is in bytes: 200 pixels of 4.
    SimkelSurface surface{200, 200, 200 * 4, pixels.data()};

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have a slash in their names, which would otherwise create nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("simkel-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "PROJECT.LAD").string();
        // The clock is fixed before Boot so that the library never starts on real time.
        lib.SetTestClock(1, now);
        lib.SetTestLocalTime(1, 2026, 12, 22, 10, 0, 0);  // a Tuesday
    }
    void TearDown() override {
        // Stop the timer before its files are deleted.
        lib.EndDLLTimer();
        std::filesystem::remove_all(dir);
    }
    std::string RetPath() const { return (dir / "RET.LAD").string(); }

    void Start(const Program& p, uint16_t mode, uint8_t modules = 0) {
        WriteFile(path, DataFile(p, modules));
        Boot(mode);
    }
    // Separate from Start, so a test can boot again on the files an earlier run left behind.
    void Boot(uint16_t mode) {
        lib.InitialiseDLL(path.c_str(), mode);
        lib.StartDLLTimer();
    }
    uint8_t Pass() { return lib.RunInfiniteLoopFunction(reinterpret_cast<intptr_t>(&surface)); }
    // Returns the status of the last pass only, and 0 if n is 0.
    uint8_t Passes(int n) {
        uint8_t s = 0;
        for (int i = 0; i < n; ++i) s = Pass();
        return s;
    }
    // Advance the clock in 50 ms steps, one pass each.
    void Advance(uint64_t ms) {
        // Rounds up to whole steps: 120 ms advances the clock by 150.
        for (uint64_t t = 0; t < ms; t += 50) {
            now += 50;
            lib.SetTestClock(1, now);
            Pass();
        }
    }
    // A pass after the press and another after the release, so the program sees both states.
    void Key(uint8_t k) {
        lib.SetNewKeyCode(k);
        Pass();
        lib.ResetNewKeyCode(k);
        Pass();
    }
    void Keys(std::initializer_list<uint8_t> keys) {
        for (uint8_t k : keys) Key(k);
    }
    // Reports only a release, with no press before it.
    void StartKey(uint8_t code) {
        lib.ResetNewKeyCode(code);
        Pass();
    }
    uint8_t Out(int m = 0) { return lib.UpdateOutputs[m](); }
    void In(uint8_t mask, int m = 0) { lib.UpdateInputs[m](mask); }

    std::vector<uint16_t> Screen() {
        std::vector<uint16_t> s(48);
        // The null argument leaves out the icon row; Icons does the reverse.
        lib.ReadScreen(s.data(), nullptr);
        return s;
    }
    std::vector<uint8_t> Icons() {
        std::vector<uint8_t> s(28);
        lib.ReadScreen(nullptr, s.data());
        return s;
    }
    // A screen row as text: device blanks become spaces, other glyphs {n}.
    std::string Row(int r) {
        auto s = Screen();
        std::string out;
        for (int c = 0; c < 12; ++c) {
            uint16_t g = s[static_cast<size_t>(r * 12 + c)];
            if (g == 128)
                out += ' ';
            else if (g > 32 && g < 127)
                out += static_cast<char>(g);
            else
                out += "{" + std::to_string(g) + "}";
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        // Trailing blanks are cut here, but Text keeps them, so its result still shows the width
        // of the field.
        return out;
    }
    // Cells of one row as text, formatted like Row().
    std::string Text(int r, int col, int n) {
        auto s = Screen();
        std::string out;
        for (int c = col; c < col + n; ++c) {
            uint16_t g = s[static_cast<size_t>(r * 12 + c)];
            if (g == 128)
                out += ' ';
            else if (g > 32 && g < 127)
                out += static_cast<char>(g);
            else
                out += "{" + std::to_string(g) + "}";
        }
        return out;
    }
    // Unchecked: x and y must lie within 0 to 199.
    uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y * 200 + x)]; }
};

// DeviceKeyCode
enum : uint8_t { kZ3 = 0, kEsc = 1, kUp = 2, kDel = 3, kAlt = 4, kZ1 = 5, kOk = 6, kDown = 7 };

}  // namespace simkel_test
