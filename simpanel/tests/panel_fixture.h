// The panel over the real libsimkel.so: a private program folder, the library bound the way the
// window binds it, Simkel's test clock, and a program written as a device program image of the
// current edition and taken into the program model as a file read would take it.
#pragma once

#include "model/tests/edition_fixture.h"

#include "editions/series.h"
#include "model/file_lock.h"
#include "model/program_image.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/undo.h"
#include "simkel/simkel_surface.h"
#include "simpanel/dev_simulation.h"
#include "simpanel/simkel_binding.h"
#include "simpanel/tests/image_builder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lumora::testing {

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

class PanelTest : public EditionTest {
protected:
    std::filesystem::path dir;
    uint64_t now = 100000;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kDevicePictureWidth * kDevicePictureHeight, 0);
    SimkelSurface surface{kDevicePictureWidth, kDevicePictureHeight, kDevicePictureWidth * 4, pixels.data()};
    std::unique_ptr<DevSimulation> panel;
    std::vector<std::pair<DevSimTimer, bool>> switched;
    int menusDisabled = 0;

    void SetUp() override {
        EditionTest::SetUp();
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
        EditionTest::TearDown();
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
