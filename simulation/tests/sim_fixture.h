// A small fixture for the simulation tests: a new empty program, helpers that lay contacts,
// connections and coils into rungs (rungs and slots counted from 0 here), a message responder
// and a fake clock.
#pragma once

#include "editions/series.h"
#include "platform/hook_testing.h"
#include "model/tests/edition_fixture.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/used_flags.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "strings/string_table.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"
#include "simulation/run_tables.h"
#include "simulation/scan.h"
#include "simulation/sim_reset.h"
#include "simulation/tests/local_clock_fake.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace lumora::testing {

inline void SetCell(int rung, int column, int value) {
    gintLadderCells[CellIndex(rung, column)] = static_cast<int16_t>(value);
}
inline void Contact(int rung, int slot, int kind, int n) {
    SetCell(rung, 3 * slot, kind);
    SetCell(rung, 3 * slot + 1, 209 + n);
}
inline void Link(int rung, int slot) {
    SetCell(rung, 3 * slot, kJoiningLink);
    SetCell(rung, 3 * slot + 1, kJoiningLink);
}
inline void Wire(int rung, int slot, int value) { SetCell(rung, 3 * slot + 2, value); }
inline void Coil(int rung, int function, int kind, int n) {
    SetCell(rung, 9, function);
    SetCell(rung, 10, kind);
    SetCell(rung, 11, 209 + n);
}
// A plain rung: a contact in slot 0, joining links after it, every connection left-right, a coil.
inline void SimpleRung(int rung, int kind, int n, int function, int coilKind, int coilN) {
    Contact(rung, 0, kind, n);
    Link(rung, 1);
    Link(rung, 2);
    for (int s = 0; s < 3; ++s) Wire(rung, s, 133);
    Coil(rung, function, coilKind, coilN);
}

struct SimEnvironment {
    SimEnvironment() {
        gintLanguageBase = 0;
        ResetProgram();
        NewProgram();
        gintModel = 1;
        gintExtModules[0] = gintExtModules[1] = gintExtModules[2] = 0;
        gErrorRows.clear();
        gSimulationHooks = SimulationHooks{};
        clock = {1, 12, 0};
        for (auto& v : gintPanelInputs) v = 0;
        for (auto& v : gintAnalogInputs) v = 0;
        for (int i = 0; i < 16; ++i)
            gintTimerAwaitEdge[i] = gintTimerBaseChanged[i] = gintTimerPresetChanged[i] = gintTimerTriggerDropped[i] =
                0;
        folder = std::filesystem::temp_directory_path() / ("lumora-sim-" + std::to_string(std::random_device{}()) +
                                                           "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        gstrCompilerDumpFolder = folder.string();
    }
    ~SimEnvironment() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        gSimulationHooks = SimulationHooks{};
        gintLanguageBase = 0;
    }
    // Everything a run does before its first scan.
    bool Prepare() {
        UpdateBlockUsedFlagsForRun();
        ResetSimulation();
        ConvertTimerPresets();
        ConvertCounterPresets();
        ConvertHourMeterPresets();
        for (int i = 0; i < 16; ++i) gintTimerAwaitEdge[i] = gintTimerBaseChanged[i] = gintTimerPresetChanged[i] = 0;
        return CompileProgram();
    }
    static void UpdateBlockUsedFlagsForRun() { UpdateBlockUsedFlags(); }
    // One scan after the clock moved by `millis`.
    int16_t Step(int millis = 10) {
        pump.Advance(int64_t{millis} * 1000);
        return PcScan(0);
    }
    inline static LocalClockReading clock{1, 12, 0};
    FakeLocalClock localClock{[] { return clock; }};
    TestResponder responder;
    FakePump pump;
    std::filesystem::path folder;
};

inline int16_t Img(int index) { return gintOperandImage[index]; }

// A case run in both editions, each with a fresh simulation environment.
class SimEditionTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        env = std::make_unique<SimEnvironment>();
    }
    void TearDown() override {
        env.reset();
        EditionTest::TearDown();
    }
    std::unique_ptr<SimEnvironment> env;
};

}  // namespace lumora::testing
