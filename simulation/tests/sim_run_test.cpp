// The runs on the fake clock: With PC follows the panel and keeps the timers' timing, With
// Device exchanges inputs and outputs with the device emulator in every pass and stops the
// device at the end, and every way a run ends leaves the program as it was.
#include "simulation/tests/sim_run_fixture.h"
#include "simulation/timers.h"
#include "link/device_identity.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;

class RunTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        run = std::make_unique<RunFixture>();
    }
    void TearDown() override {
        run.reset();
        EditionTest::TearDown();
    }
    std::unique_ptr<RunFixture> run;
};

// I1 drives Q1, I2 inverted drives Q2.
void InputsToOutputs() {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    PutRung(1, kKindInputI + kInvertedOffset, 2, kCoilContactor, kKindOutputQ, 2);
}

TEST_P(RunTest, WithPcCoilsFollowThePanelInputsAndThePassesKeepTheirPace) {
    InputsToOutputs();
    run->Checked();
    struct Seen {
        int64_t ms;
        int16_t q1, q2;
    };
    std::vector<Seen> seen;
    run->RunPC([&](int64_t ms) {
        seen.push_back({ms, Img(kOperandBaseQ), Img(kOperandBaseQ + 1)});
        if (ms == 100) SetPanelCheck(0, 1);
        if (ms == 200) SetPanelCheck(1, 1);
        if (ms == 300) SetPanelCheck(0, 0);
        if (ms >= 1000) run->Stop();
    });
    EXPECT_FALSE(gblnRunMode);
    // The state the scan after each change left, read at the next yield.
    auto at = [&](int64_t ms) {
        for (const Seen& s : seen)
            if (s.ms > ms) return s;
        return seen.back();
    };
    EXPECT_EQ(at(50).q1, 0);
    EXPECT_EQ(at(50).q2, 1);
    EXPECT_EQ(at(150).q1, 1);
    EXPECT_EQ(at(250).q2, 0);
    EXPECT_EQ(at(350).q1, 0);
    // A pass every 5 ms of the pump's clock, the display about 30 times a second.
    EXPECT_NEAR(static_cast<double>(gRunCounts.passes), 1000.0 / (kPcPassMicros / 1000.0), 3);
    EXPECT_NEAR(static_cast<double>(gRunCounts.displays), 1000.0 / (kDisplayMicros / 1000.0), 2);
}

TEST_P(RunTest, AnOnDelayTimerRisesAfterItsPresetOnThePumpClock) {
    PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
    PutRung(1, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 1);
    uint8_t* t = gbytTimerParams[0];
    t[1] = 0;
    t[2] = kModeOnDelay;
    t[3] = 0, t[4] = 0, t[5] = 2, t[6] = 5;  // 2.5 s
    run->Checked();
    int64_t rose = -1;
    run->RunPC([&](int64_t ms) {
        if (ms == 100) SetPanelCheck(0, 1);
        if (rose < 0 && Img(kOperandBaseQ) == 1) rose = ms;
        if (ms >= 3000) run->Stop();
    });
    // Rises in the first pass at or after 100 ms + 2.5 s.
    EXPECT_GE(rose, 2600);
    EXPECT_LE(rose, 2600 + 2 * kPcPassMicros / 1000);
}

TEST_P(RunTest, StopEndsTheRunRebuildsTheCellMenuAndSelectsTheRememberedCellAgain) {
    InputsToOutputs();
    run->Checked();
    std::vector<std::string> steps;
    HookConnections keep;
    auto note = [&](const char* name) { return [&steps, name] { steps.push_back(name); }; };
    keep += gRunWindows.rememberSelectedCell.Add(0, note("remember"));
    keep += gRunWindows.buildCellMenu.Add(0, note("menu"));
    keep += gRunWindows.showIoPanel.Add(0, note("panel"));
    keep += gRunWindows.unloadRunWindows.Add(0, note("unload"));
    keep += gRunWindows.showEditingWindows.Add(0, note("editing"));
    keep += gRunWindows.reselectRememberedCell.Add(0, note("reselect"));
    keep += gRunEnded.Add(0, note("dialogs"));
    run->RunPC([&](int64_t ms) {
        if (ms >= 50) run->Stop();
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"remember", "panel", "menu", "menu", "unload", "dialogs", "editing",
                                               "reselect"}));
    EXPECT_EQ(gintAnalogInputs[0], 0);
}

TEST_P(RunTest, ClosingTheMainWindowDuringTheRunEndsItOnce) {
    InputsToOutputs();
    run->Checked();
    int unloads = 0;
    HookConnection c = gRunWindows.unloadRunWindows.Add(0, [&] { ++unloads; });
    run->RunPC([&](int64_t ms) {
        if (ms == 100) {
            // The close question answered Yes: the flag drops and the end step runs at once.
            gblnRunMode = false;
            EndSimulation();
        }
    });
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(gblnRunMode);
    // Outside a run the end step changes nothing.
    EndSimulation();
    EXPECT_EQ(unloads, 1);
}

// Every way a run ends: the program and its modified flag stay as they were, and the run ends
// with the expected number of boxes.
struct EndPath {
    const char* name;
    std::function<void(RunFixture&)> arrange;
    size_t boxes;
};

class EndPathTest : public RunTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunTest, EveryEndPathLeavesTheProgramAndItsModifiedFlagUnchanged) {
    const std::vector<EndPath> paths = {
        {"stop", [](RunFixture&) {}, 0},
        {"program errors",
         [](RunFixture&) {
             gErrorRows.push_back({"Error", "001", "Coil", "something"});
         },
         1},
        {"ladder colouring fails", [](RunFixture& run) { run.colourLadder = [] { return false; }; }, 0},
        {"parameters window fails", [](RunFixture&) { gRunParametersRefresh.Add(0, [] { return false; }).release(); },
         0},
        {"a dialog's refresh throws",
         [](RunFixture&) { gRunDisplayRefresh.Add(0, [] { throw std::runtime_error("Overflow"); }).release(); }, 1},
        {"the device screen fails",
         [](RunFixture&) { gSimulationHooks.evaluateSoftTextScreen.Add(0, [] { return false; }).release(); }, 0},
        {"a window step throws",
         [](RunFixture&) {
             gRunWindows.buildCellMenu.Add(0, [] { throw std::runtime_error("Out of memory"); }).release();
         },
         1},
    };
    for (bool modified : {false, true}) {
        for (const EndPath& path : paths) {
            SCOPED_TRACE(std::string(path.name) + (modified ? ", modified" : ""));
            run.reset();  // its clock goes before the next one's is installed
            run = std::make_unique<RunFixture>();
            InputsToOutputs();
            gstrRungComments[0] = "kept";
            run->Checked();
            gblnModified = modified;
            path.arrange(*run);
            const ProgramSnapshot before;
            run->env.responder.clear();
            run->RunPC([&](int64_t ms) {
                SetPanelCheck(0, ms % 20 < 10);
                if (ms >= 200) run->Stop();
            });
            EXPECT_FALSE(gblnRunMode);
            EXPECT_TRUE(before.SameAsNow());
            EXPECT_EQ(run->env.responder.shown().size(), path.boxes);
            gSimulationHooks.evaluateSoftTextScreen.Clear();
        }
    }
}

TEST_P(RunTest, ACounterWithZeroPulsesEndsTheRunOnceWithAMessageNamingIt) {
    if (!telvik()) GTEST_SKIP() << "the Mardun build has no pulse scaling";
    PutRung(0, kKindInputI, 1, kCoilCount, kKindCounterC, 3);
    PutRung(1, kKindCounterC, 3, kCoilContactor, kKindOutputQ, 1);
    uint8_t* c = gbytCounterParams[2];
    for (int i = 1; i <= 15; ++i) c[i] = 0;
    c[5] = 5;   // preset 5
    c[15] = 1;  // display units 1, number of pulses 0
    // No program check since the pulses were damaged (a file written by another program).
    run->RunPC([&](int64_t ms) {
        if (ms >= 1000) run->Stop();
    });
    ASSERT_EQ(run->env.responder.shown().size(), 1u);
    EXPECT_THAT(run->env.responder.lastText(), HasSubstr("C3"));
    EXPECT_EQ(gRunCounts.passes, 1);
    EXPECT_FALSE(gblnRunMode);
}

TEST_P(RunTest, ADamagedAnalogScalingEndsTheRunOnceWithAMessageNamingTheChannel) {
    if (!telvik()) GTEST_SKIP() << "the Mardun build has no analog scaling";
    gintModel = 1;
    PutRung(0, kKindAnalogA, 1, kCoilContactor, kKindOutputQ, 1);
    uint8_t* a = gbytAnalogParams[0];
    a[3] = 2 * 2 | 8 * 16;                                     // V3 against the fixed reference
    for (int i = 1; i <= 6; ++i) gbytAnalogScaling[2][i] = 9;  // a maximum of 999999
    run->Checked();
    run->RunPC([&](int64_t ms) {
        if (ms >= 1000) run->Stop();
    });
    ASSERT_EQ(run->env.responder.shown().size(), 1u);
    EXPECT_THAT(run->env.responder.lastText(), HasSubstr("V3"));
    EXPECT_EQ(gRunCounts.passes, 1);
}

INSTANTIATE_EDITIONS(RunTest);

// ---- With Device --------------------------------------------------------------------------

class DeviceRunTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        line = std::make_unique<DeviceLine>();
    }
    void TearDown() override {
        line.reset();
        RunTest::TearDown();
    }
    std::unique_ptr<DeviceLine> line;
};

// Ends the run at the end of its pass number `passes` (the display step of a slow device
// pass runs in every pass), so that no request is cut short by the Stop.
void StopAfterPasses(RunFixture& run, int64_t passes) {
    run.colourLadder = [&run, passes] {
        if (gRunCounts.passes >= passes) run.Stop();
        return true;
    };
}

TEST_P(DeviceRunTest, InputsAreReadBeforeEachScanOutputsWrittenAfterItAndTheDeviceStoppedAtTheEnd) {
    InputsToOutputs();
    run->Checked();
    const ProgramSnapshot before;
    bool rowsDisabledAtStart = false;
    HookConnection rows = gPanelHooks.rowsEnabledChanged.Add(0, [&] {
        if (gblnWithDevice && !PanelInputRowsEnabled()) rowsDisabledAtStart = true;
    });
    StopAfterPasses(*run, 12);
    int64_t passesAtFirstYield = -1;
    std::vector<uint8_t> coilsSeen;
    run->RunDevice([&](int64_t) {
        if (passesAtFirstYield < 0) passesAtFirstYield = gRunCounts.passes;
        line->device.inputs[0] = gRunCounts.passes >= 3 && gRunCounts.passes < 6 ? 0x01 : 0x00;
        coilsSeen.push_back(line->device.coils[0]);
    });
    EXPECT_TRUE(rowsDisabledAtStart);
    EXPECT_EQ(passesAtFirstYield, 0);
    // I2 is off throughout, so Q2 (NC contact) is on; Q1 follows I1 while it is on.
    EXPECT_NE(std::find(coilsSeen.begin(), coilsSeen.end(), 0x02), coilsSeen.end());
    EXPECT_NE(std::find(coilsSeen.begin(), coilsSeen.end(), 0x03), coilsSeen.end());
    EXPECT_EQ(line->device.coils[0], 0x02);
    // One exchange of each kind in every pass, in the order inputs, analog values, outputs.
    EXPECT_EQ(gRunCounts.passes, 12);
    EXPECT_EQ(line->Count(100, 13), 13);  // the status, before the loop and in every pass
    EXPECT_EQ(line->Count(2), 12);
    EXPECT_EQ(line->Count(4), 12);
    EXPECT_EQ(line->Count(15), 12);
    std::vector<int> order;
    for (const auto& r : line->device.requests)
        if (r[1] == 2 || r[1] == 4 || r[1] == 15) order.push_back(r[1]);
    for (size_t i = 0; i + 2 < order.size(); i += 3)
        ASSERT_EQ((std::vector<int>{order[i], order[i + 1], order[i + 2]}), (std::vector<int>{2, 4, 15}));
    EXPECT_EQ(line->device.command8Count, 1);
    EXPECT_EQ(line->device.mode, 3);  // stopped
    EXPECT_FALSE(gblnWithDevice);
    EXPECT_FALSE(SerialPortIsOpen());
    EXPECT_TRUE(before.SameAsNow());
    EXPECT_TRUE(run->env.responder.shown().empty());
}

TEST_P(DeviceRunTest, StopWhileARequestWaitsEndsTheRunAndStillStopsTheDevice) {
    InputsToOutputs();
    run->Checked();
    run->RunDevice([&](int64_t ms) {
        if (ms >= 1000) run->Stop();
    });
    EXPECT_FALSE(gblnRunMode);
    EXPECT_EQ(line->device.mode, 3);
    EXPECT_TRUE(run->env.responder.shown().empty());
}

TEST_P(DeviceRunTest, AFailedExchangeEndsTheRunWithoutStoppingTheDevice) {
    InputsToOutputs();
    run->Checked();
    const ProgramSnapshot before;
    run->colourLadder = [&] {
        if (gRunCounts.passes == 3) line->device.AddFault({testing::Fault::Silence, -1});
        return true;
    };
    run->RunDevice([&](int64_t) {});
    EXPECT_FALSE(gblnRunMode);
    EXPECT_EQ(line->device.mode, 1);  // no stop command after the failure
    EXPECT_TRUE(run->env.responder.anyContains("unsuccessful"));
    EXPECT_TRUE(before.SameAsNow());
}

TEST_P(DeviceRunTest, AStatusErrorEndsTheRunWithItsMessage) {
    InputsToOutputs();
    run->Checked();
    run->colourLadder = [&] {
        if (gRunCounts.passes >= 3) line->device.status = 1;
        return true;
    };
    run->RunDevice([&](int64_t) {});
    EXPECT_FALSE(gblnRunMode);
    EXPECT_EQ(run->env.responder.lastText(), "Communication error on device.");
    EXPECT_EQ(line->device.mode, 3);
    EXPECT_EQ(gRunCounts.passes, 4);
}

TEST_P(DeviceRunTest, AProtectedDeviceWhosePasswordIsNotGivenIsLeftAlone) {
    line->device.settings[2] = 2;  // password protection on; no password is typed
    InputsToOutputs();
    run->Checked();
    run->RunDevice([&](int64_t) {});
    EXPECT_FALSE(gblnRunMode);
    EXPECT_EQ(line->Count(2) + line->Count(4) + line->Count(15), 0);
    EXPECT_EQ(line->device.command8Count, 0);
    EXPECT_EQ(line->device.mode, 1);
}

TEST_P(DeviceRunTest, ADeviceWithAnInformationCodeOfTwoIsNeverAskedForItsStatus) {
    line->device.info[2] = 0x02;
    InputsToOutputs();
    run->Checked();
    StopAfterPasses(*run, 3);
    run->RunDevice([&](int64_t) {});
    EXPECT_EQ(gRunCounts.passes, 3);
    EXPECT_EQ(line->Count(100, 13), 0);
    EXPECT_EQ(line->device.mode, 3);
}

TEST_P(DeviceRunTest, AMissingExtensionModuleRefusesTheRun) {
    gintExtModules[2] = 1;
    InputsToOutputs();
    run->Checked();
    run->RunDevice([&](int64_t) {});
    EXPECT_EQ(run->env.responder.lastText(), "Extension module C is not selected in device.");
    EXPECT_EQ(gRunCounts.passes, 0);
    EXPECT_EQ(line->device.command8Count, 0);
}

TEST_P(DeviceRunTest, TheOutputFrameCarriesOnlyTheModulesTheProgramUses) {
    gintExtModules[1] = 1;  // module B only
    for (int n = 0; n < 4; ++n) {
        gintOperandImage[kOperandBaseQ + n] = n % 2;
        gintOperandImage[kOperandBaseU + n] = 1;
        gintOperandImage[kOperandBaseV + n] = n >= 2;
        gintOperandImage[kOperandBaseW + n] = 1;
    }
    ASSERT_TRUE(OpenSerialPort());
    EXPECT_EQ(WriteDeviceOutputs(), -1);
    EXPECT_EQ(line->device.coils[0], 0x0A);
    EXPECT_EQ(line->device.coils[1], 0x0C);
    CloseSerialPort();
}

TEST_P(DeviceRunTest, DeviceInputsReachTheImageAndThePanelAndAnalogValuesAreCapped) {
    line->device.inputs = {0x41, 0x80, 0x01, 0x02, 0x00};
    line->device.analog = {1010, 500, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(OpenSerialPort());
    EXPECT_EQ(ReadDeviceInputs(), -1);
    EXPECT_EQ(Img(kOperandBaseI), 1);
    EXPECT_EQ(Img(kOperandBaseI + 8), 0);
    EXPECT_EQ(Img(kOperandBaseI + 6), 1);
    EXPECT_EQ(Img(kOperandBaseJ + 7), 1);
    EXPECT_EQ(Img(kOperandBaseK), 1);
    EXPECT_EQ(Img(kOperandBaseL + 1), 1);
    EXPECT_EQ(Img(kOperandBaseL + 8 + 1), 0);
    EXPECT_EQ(gintPanelInputs[6], 1);
    EXPECT_EQ(gintPanelInputs[15], 1);
    EXPECT_EQ(gintPanelInputs[25], 1);
    EXPECT_EQ(ReadDeviceAnalogInputs(), -1);
    EXPECT_EQ(gintAnalogInputs[0], telvik() ? 1000 : 1010);
    EXPECT_EQ(gintAnalogInputs[1], 500);
    EXPECT_EQ(PanelSliderLabel(0), telvik() ? "V1 = 10.00" : "V1 = 1010");
    CloseSerialPort();
}

TEST_P(DeviceRunTest, DeviceKeysArePressedOnTheScreenInEveryPassWhileTheirBitIsSet) {
    std::vector<std::pair<int, bool>> keys;
    run->deviceScreenVisible = [] { return true; };
    HookConnection pressed = gRunWindows.deviceScreenKey.Add(0, [&](int k, bool down) { keys.emplace_back(k, down); });
    line->device.inputs[4] = 0x21;  // Z1 and ALT held
    ASSERT_TRUE(OpenSerialPort());
    ReadDeviceInputs();
    ReadDeviceInputs();
    CloseSerialPort();
    ASSERT_EQ(keys.size(), 16u);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], std::make_pair(static_cast<int>(i % 8), i % 8 == 0 || i % 8 == 5));
}

// Simulation > With Device as the main window hands it over: the run-mode question, the port,
// the identification with its firmware series, the probe, then the run with the commands off.
TEST_P(DeviceRunTest, TheWithDeviceCommandChecksTheDeviceAndRunsWithTheCommandsOff) {
    InputsToOutputs();
    run->Checked();
    line->device.modelName = telvik() ? "06.01.02 " : "05.01.02 ";
    std::vector<bool> commands;
    HookConnection c = gRunWindows.setRunCommandsEnabled.Add(0, [&](bool e) { commands.push_back(e); });
    StopAfterPasses(*run, 2);
    RunWithDeviceCommand();
    EXPECT_EQ(commands, (std::vector<bool>{false, true}));
    EXPECT_EQ(gRunCounts.passes, 2);
    EXPECT_EQ(line->device.mode, 3);
    ASSERT_FALSE(run->env.responder.shown().empty());
    EXPECT_THAT(run->env.responder.shown().front().text, HasSubstr("Do you want to continue?"));
}

TEST_P(DeviceRunTest, TheWithDeviceCommandEndsAtNoAndAtAFirmwareOfTheOtherSeries) {
    InputsToOutputs();
    run->Checked();
    run->env.responder.Answer(MsgAnswer::No);
    RunWithDeviceCommand();
    EXPECT_TRUE(line->device.requests.empty());
    line->device.modelName = telvik() ? "05.01.02 " : "06.01.02 ";
    bool commandsTouched = false;
    HookConnection c = gRunWindows.setRunCommandsEnabled.Add(0, [&](bool) { commandsTouched = true; });
    RunWithDeviceCommand();
    EXPECT_EQ(run->env.responder.lastText(), kCompatibilityText);
    EXPECT_EQ(run->env.responder.shown().back().helpTopic, 15);
    EXPECT_FALSE(commandsTouched);
    EXPECT_EQ(gRunCounts.passes, 0);
    EXPECT_EQ(line->device.mode, 1);
}

INSTANTIATE_EDITIONS(DeviceRunTest);

}  // namespace
}  // namespace lumora::testing
