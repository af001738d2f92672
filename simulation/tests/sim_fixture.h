// A small fixture for the simulation tests: a new empty program, the program builder
// (model/testing/program_builder.h), a message responder and a fake clock.
#pragma once

#include "editions/series.h"
#include "platform/hook_testing.h"
#include "model/testing/program_builder.h"
#include "model/testing/state_reset.h"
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

// Puts the global program, run state and hooks into a known condition for one test and removes its
// dump folder afterwards. A second instance made while one is in use would wipe the first one's
// program.
struct SimEnvironment {
    SimEnvironment() {
        ResetAllState();
        ResetProgram();
        NewProgram();
        gintModel = 1;
        gintExtModules[0] = gintExtModules[1] = gintExtModules[2] = 0;
        gSimulationHooks = SimulationHooks{};
        // The clock is static and would otherwise keep the time an earlier test set.
        clock = {1, 12, 0};
        // The random number and the object's address keep test processes that run at the same time
        // out of each other's folders.
        folder = std::filesystem::temp_directory_path() / ("lumora-sim-" + std::to_string(std::random_device{}()) +
                                                           "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        gstrCompilerDumpFolder = folder.string();
    }
    ~SimEnvironment() {
        std::error_code ignored;
        // The error code overload keeps a failed delete from throwing out of the destructor.
        std::filesystem::remove_all(folder, ignored);
        gSimulationHooks = SimulationHooks{};
        gintLanguageBase = 0;
    }
    // Everything a run does before its first scan.
    bool Prepare() {
        UpdateBlockUsedFlagsForRun();
        // The reset comes before the conversions and the compiler because it clears the counter
        // presets and the coil tables they fill.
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
        // The factor is widened to 64 bits before the multiplication, so a long step cannot
        // overflow an int.
        pump.Advance(int64_t{millis} * 1000);
        return PcScan(0);
    }
    inline static LocalClockReading clock{1, 12, 0};
    // The lambda reads the static clock at each call, so a test moves the time just by assigning
    // to it.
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
        // The environment goes first, while the edition it was made under is still set up.
        env.reset();
        EditionTest::TearDown();
    }
    std::unique_ptr<SimEnvironment> env;
};

}  // namespace lumora::testing
