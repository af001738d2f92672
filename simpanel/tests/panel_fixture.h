// The panel over the real libsimkel.so: a private program folder, the library bound the way the
// window binds it, Simkel's test clock, and a program written as a device program image of the
// current edition and taken into the program model as a file read would take it.
#pragma once

#include "editions/series.h"
#include "model/file_lock.h"
#include "model/program_image.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/undo.h"
#include "simkel/simkel_surface.h"
#include "simpanel/dev_simulation.h"
#include "simpanel/simkel_binding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lumora::testing {

// Image operand codes of the device grid.
enum ImageKind : uint8_t { kI = 0, kT = 10, kC = 12, kP = 18, kM = 20, kQ = 22 };

// A device program image of the current edition, built field by field.
struct ImageBuilder {
    std::unique_ptr<ProgramImage> record = std::make_unique<ProgramImage>();
    const ImageLayout& layout = CurrentImageLayout();
    ImageBuilder() {
        std::memset(record->bytes, 128, kImageLadderSize);
        std::memset(record->bytes + layout.softText, 128, kSoftTextCount * kSoftTextCells);
    }
    uint8_t& at(int offset) { return record->bytes[offset]; }
    void Rung(int r, std::initializer_list<std::pair<uint8_t, uint8_t>> contacts, uint8_t fn, uint8_t kind,
              uint8_t number) {
        int pos = 0;
        for (auto [k, n] : contacts) {
            at(r * 12 + 3 * pos) = k;
            at(r * 12 + 3 * pos + 1) = n;
            ++pos;
        }
        for (; pos < 3; ++pos) at(r * 12 + 3 * pos) = at(r * 12 + 3 * pos + 1) = 133;
        at(r * 12 + 2) = at(r * 12 + 5) = at(r * 12 + 8) = 133;
        at(r * 12 + 9) = fn;
        at(r * 12 + 10) = kind;
        at(r * 12 + 11) = number;
    }
    void Timer(int n, uint8_t mode, uint16_t preset) {
        const int t = layout.timer + kTimerEntrySize * (n - 1);
        at(t) = 1;
        at(t + 1) = 0;
        at(t + 2) = mode;
        at(t + 3) = static_cast<uint8_t>(preset);
        at(t + 4) = static_cast<uint8_t>(preset >> 8);
    }
    void Counter(int n, uint32_t preset) {
        const int c = layout.counter + layout.counterEntrySize * (n - 1);
        at(c) = 1;
        for (int i = 0; i < 4; ++i) at(c + 1 + i) = static_cast<uint8_t>(preset >> (8 * i));
        if (layout.counterEntrySize == kCounterEntrySizeTelvik) {
            at(c + 5) = 1;  // one pulse
            at(c + 7) = 1;  // is one unit
        }
    }
    // Counter c1 against a reference (operator 2: ">=").
    void CompareWithReference(int n, uint8_t c1, uint8_t op, uint32_t reference) {
        const int p = layout.compare + kCompareEntrySize * (n - 1);
        at(p) = static_cast<uint8_t>(9 | (op << 4));
        at(p + 1) = c1;
        at(p + 2) = 1;
        for (int i = 0; i < 4; ++i) at(p + 3 + i) = static_cast<uint8_t>(reference >> (8 * i));
    }
    // The model takes the record as a program file read would.
    void Take(int16_t model, bool modA = false, bool modB = false, bool modC = false) {
        ReadProgramImage(*record, 0);
        gProgram.gintModel = model;
        gProgram.gintExtModules[0] = modA;
        gProgram.gintExtModules[1] = modB;
        gProgram.gintExtModules[2] = modC;
    }
};

// Simkel's settable clock, an export for tests only.
inline void (*TestClock())(int32_t, uint64_t) {
    static void (*clock)(int32_t, uint64_t) = [] {
        void* h = ::dlopen(SIMKEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        return reinterpret_cast<void (*)(int32_t, uint64_t)>(h ? ::dlsym(h, "SimkelSetTestClock") : nullptr);
    }();
    return clock;
}

// Simkel's screen buffer (48 glyph codes), an export for tests only.
inline std::string ScreenRow(int row) {
    static void (*read)(uint16_t*, uint8_t*) = [] {
        void* h = ::dlopen(SIMKEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        return reinterpret_cast<void (*)(uint16_t*, uint8_t*)>(h ? ::dlsym(h, "SimkelReadScreen") : nullptr);
    }();
    uint16_t cells[48] = {};
    if (read) read(cells, nullptr);
    std::string out;
    for (int c = 0; c < 12; ++c) {
        const uint16_t g = cells[row * 12 + c];
        out += g == 128 ? ' ' : (g > 32 && g < 127) ? static_cast<char>(g) : '?';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

inline const SimkelExports& Simkel() {
    static SimkelExports exports = [] {
        SimkelExports e;
        std::string error;
        if (!LoadSimkelLibrary(SIMKEL_LIBRARY_PATH, e, error)) ADD_FAILURE() << error;
        return e;
    }();
    return exports;
}

class PanelTest : public ::testing::TestWithParam<Edition> {
protected:
    std::filesystem::path dir;
    uint64_t now = 100000;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kDevicePictureWidth * kDevicePictureHeight, 0);
    SimkelSurface surface{kDevicePictureWidth, kDevicePictureHeight, kDevicePictureWidth * 4, pixels.data()};
    std::unique_ptr<DevSimulation> panel;
    std::vector<std::pair<DevSimTimer, bool>> switched;
    int menusDisabled = 0;

    bool telvik() const { return GetParam() == Edition::Telvik; }

    void SetUp() override {
        SelectEdition(GetParam());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("simpanel-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ResetProgram();
        gstrProgramFolder = dir.string();
        gstrProgramName = telvik() ? "pump.lx4" : "pump.lx3";
        gstrProgramPath = (dir / gstrProgramName).string();
        gblnModified = false;
        gblnRunMode = false;
        gstrUndoDir.clear();
        gstrRedoDir.clear();
        ClearUndoHistory();
        ASSERT_TRUE(CreateUndoFolders(gstrProgramName));
        ASSERT_NE(TestClock(), nullptr);
        TestClock()(1, now);
    }
    void TearDown() override {
        if (panel) Simkel().EndDLLTimer();
        panel.reset();
        ClearUndoHistory();
        ResetProgram();
        std::filesystem::remove_all(dir);
        SelectEdition(Edition::Telvik);
    }

    DevSimHost Host() {
        DevSimHost host;
        host.switchTimer = [this](DevSimTimer t, bool on) { switched.emplace_back(t, on); };
        host.enableMenus = [this](bool on) { menusDisabled += on ? -1 : 1; };
        return host;  // no sleeps, no events to process
    }
    // Load, then Timer1 until the passes start.
    void Open() {
        panel = std::make_unique<DevSimulation>(Simkel(), Host());
        panel->Load();
        while (panel->TimerOn(DevSimTimer::Timer1)) panel->Timer1Tick();
    }
    void Pass() { panel->InfinitTick(reinterpret_cast<intptr_t>(&surface)); }
    // The clock in 50 ms steps, a pass each.
    void Advance(uint64_t ms) {
        for (uint64_t t = 0; t < ms; t += 50) {
            now += 50;
            TestClock()(1, now);
            Pass();
        }
    }
    // A mouse click on a keypad key (by its shape name) or the start key.
    void Click(const char* shape) {
        std::vector<KeypadKeyArea> areas(KeypadKeyAreas().begin(), KeypadKeyAreas().end());
        areas.push_back(StartKeyArea());
        for (const auto& k : areas)
            if (std::strcmp(k.shape, shape) == 0) {
                panel->MouseDown(k.left + 8, k.top + 8);
                Advance(50);
                panel->MouseUp(k.left + 8, k.top + 8);
                Advance(50);
                return;
            }
        ADD_FAILURE() << shape;
    }
    bool Output(int module, int i) const { return panel->modules[module].outputOn[i]; }
};

}  // namespace lumora::testing

#define INSTANTIATE_PANEL_EDITIONS(Suite)                                                            \
    INSTANTIATE_TEST_SUITE_P(BothEditions, Suite,                                                    \
                             ::testing::Values(::lumora::Edition::Telvik, ::lumora::Edition::Mardun), \
                             [](const auto& info) { return info.param == ::lumora::Edition::Telvik ? "Telvik" : "Mardun"; })
