/*
 * Checks at which millisecond timer T1's contact switches, mode by mode, on a fake clock that
 * moves only when the test advances it. The fixture lays down a small ladder, Setup writes T1's
 * mode and presets and prepares the environment, and Run scans the program and collects the
 * contact's changes for comparison with a table. Setup has to come before Run. Timer parameters,
 * operand image and timer state are shared globals that carry over from one Run to the next, which
 * the single tests use to change something in mid-timing, while the table tests rebuild the
 * fixture for each case.
 */
#include "model/tests/edition_fixture.h"
#include "simulation/tests/sim_fixture.h"
#include "simulation/timers.h"

#include <gmock/gmock.h>

#include <functional>

namespace lumora::testing {
namespace {

// T1 with trigger on I1 and reset on I2; T1's contact drives Q1.
class TimerTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        env = std::make_unique<SimEnvironment>();
        PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
        PutRung(1, kKindInputI, 2, kCoilReset, kKindTimerT, 1);
        PutRung(2, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 1);
    }
    // The environment goes before the base fixture is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        env.reset();
        EditionTest::TearDown();
    }
    // Mode by its Telvik code; presets in tenths of seconds.
    bool Setup(int telvikMode, int p1Tenths, int p2Tenths) {
        int code = telvikMode;
        // The Mardun edition lacks the first off/on mode, so that mode is refused and the codes
        // above it move down by one: the impulse on/off mode, 13 in Telvik, is written as 12.
        if (!telvik()) {
            if (telvikMode == kModeOffOn1) return false;
            if (telvikMode > kModeOffOn1) code = telvikMode - 1;
        }
        uint8_t* p = gbytTimerParams[0];
        p[1] = 0;  // both presets in seconds with tenths
        p[2] = static_cast<uint8_t>(code);
        // Splits the preset into four decimal digits, the highest first, working back from the
        // last: 20 tenths gives 0, 0, 2, 0 in bytes 3 to 6, which is 2.0 s. Preset 2 goes into
        // bytes 7 to 10 in the same way.
        for (int i = 3, v = p1Tenths; i >= 0; --i, v /= 10) p[3 + i] = static_cast<uint8_t>(v % 10);
        for (int i = 3, v = p2Tenths; i >= 0; --i, v /= 10) p[7 + i] = static_cast<uint8_t>(v % 10);
        return env->Prepare();
    }
    // Scans every 10 ms from 0 to `until` ms and gives the times (ms) at which T1's NO changed.
    std::vector<std::pair<int, int>> Run(
        int until, const std::function<bool(int)>& trigger,
        const std::function<bool(int)>& reset = [](int) { return false; }) {
        std::vector<std::pair<int, int>> changes;
        // Starts from the contact's present state, so a second Run reports only the changes that
        // happen during it.
        int last = Img(kOperandBaseT);
        for (int t = 0; t <= until; t += 10) {
            gintPanelInputs[0] = trigger(t) ? 1 : 0;
            gintPanelInputs[1] = reset(t) ? 1 : 0;
            EXPECT_EQ(PcScan(0), kScanDone);
            // The inverted contact lies 16 places above the normal one, and exactly one of the two
            // must be on after every scan.
            EXPECT_EQ(Img(kOperandBaseT) + Img(kOperandBaseT + 16), 1);
            if (Img(kOperandBaseT) != last) changes.emplace_back(t, last = Img(kOperandBaseT));
            // The clock moves after the scan, so a scan at t sees the inputs of t. The end is
            // included: Run(500) makes 51 scans and leaves the clock 510 ms further on, where the
            // next Run starts counting from 0 again.
            env->pump.Advance(10'000);
        }
        return changes;
    }
    // The end is excluded: Between(0, 10) is on for a single scan and Between(0, 0) for none.
    static std::function<bool(int)> Between(int from, int to) {
        return [from, to](int t) { return t >= from && t < to; };
    }
    std::unique_ptr<SimEnvironment> env;
};

using Changes = std::vector<std::pair<int, int>>;

// One trigger pulse, on from triggerFrom up to but not including triggerTo, with no reset. An
// empty expected list means the contact must not switch at all.
struct ModeCase {
    const char* name;
    int mode, p1, p2;  // presets in tenths
    int triggerFrom, triggerTo, until;
    Changes expected;
};

// Many changes come one scan after their cause, hence 10 rather than 0. In the flashing modes
// preset 1 is the on time and preset 2 the off time: with 20 and 10, OnOff1 is on from 10 to 2010
// and off until 3010. DelayedImpulse waits for preset 2 and then pulses for preset 1.
const ModeCase kModeCases[] = {
    {"OnDelay", kModeOnDelay, 20, 0, 0, 5000, 6000, {{2000, 1}, {5010, 0}}},
    {"OnDelayShortTrigger", kModeOnDelay, 50, 0, 0, 3000, 9000, {}},
    {"OffDelay", kModeOffDelay, 20, 0, 0, 3000, 6000, {{10, 1}, {5010, 0}}},
    {"SinglePulse", kModeSinglePulse, 10, 0, 0, 10000, 11000, {{10, 1}, {1010, 0}}},
    {"SinglePulseOneScan", kModeSinglePulse, 10, 0, 0, 10, 2000, {{10, 1}, {1010, 0}}},
    {"OnOff1", kModeOnOff1, 20, 10, 0, 500, 6500, {{10, 1}, {2010, 0}, {3010, 1}, {5010, 0}, {6010, 1}}},
    {"OffOn1", kModeOffOn1, 20, 10, 0, 500, 6500, {{1010, 1}, {3010, 0}, {4010, 1}, {6010, 0}}},
    {"OnOff2", kModeOnOff2, 20, 10, 0, 7000, 8000, {{10, 1}, {2010, 0}, {3010, 1}, {5010, 0}, {6010, 1}, {7010, 0}}},
    {"OffOn2", kModeOffOn2, 20, 10, 0, 7000, 8000, {{1010, 1}, {3010, 0}, {4010, 1}, {6010, 0}}},
    {"DelayedImpulse", kModeDelayedImpulse, 10, 30, 0, 10000, 10000, {{3000, 1}, {4000, 0}}},
    {"DelayedImpulseShortTrigger", kModeDelayedImpulse, 10, 30, 0, 200, 5000, {{3000, 1}, {4000, 0}}},
    {"LeadingEdge1", kModeLeadingEdge1, 20, 0, 0, 500, 3000, {{10, 1}, {2010, 0}}},
    {"LeadingEdge2", kModeLeadingEdge2, 20, 0, 0, 500, 3000, {{10, 1}, {510, 0}}},
    {"TrailingEdge1", kModeTrailingEdge1, 20, 0, 0, 1000, 4000, {{1000, 1}, {3000, 0}}},
    {"TrailingEdge2", kModeTrailingEdge2, 20, 0, 0, 1000, 4000, {{1000, 1}, {3000, 0}}},
    {"SignalOffOnShort", kModeSignalOffOn, 20, 0, 0, 1000, 4000, {}},
    {"SignalOffOn", kModeSignalOffOn, 20, 0, 0, 5000, 8000, {{2000, 1}, {7000, 0}}},
    {"ImpulseOnOff", kModeImpulseOnOff, 10, 0, 0, 3000, 5000, {{10, 1}, {1000, 0}, {3000, 1}, {4000, 0}}},
    {"ImpulseOnOffShort", kModeImpulseOnOff, 10, 0, 0, 500, 3000, {{10, 1}, {1500, 0}}},
};

class TimerModeTest : public TimerTest {};

// Google Test has already called SetUp, so each case first tears that down and builds a fresh
// fixture, and no timer state leaks from the case before. The last fixture is left for the
// framework to tear down.
TEST_P(TimerModeTest, TimingTables) {
    for (const auto& c : kModeCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (!Setup(c.mode, c.p1, c.p2)) continue;  // no such mode in this edition
        EXPECT_EQ(Run(c.until, Between(c.triggerFrom, c.triggerTo)), c.expected);
    }
}

struct Interval {
    int from, to;
};

// As ModeCase, but with several trigger pulses and a reset waveform, for retriggering and for
// resets during the timing.
struct WaveCase {
    const char* name;
    int mode, p1, p2;
    std::vector<Interval> trigger, reset;
    int until;
    Changes expected;
};

// In OffDelayRetrigger the second pulse comes at 2000, before the 2 s counted from 1000 are over,
// so the delay counts anew from 3000 and ends at 5010. The ResetFlash cases hold trigger and reset
// together from the start: the contact still comes on for one scan, 10 to 20, before the reset
// takes hold.
const WaveCase kWaveCases[] = {
    {"OffDelayRetrigger", kModeOffDelay, 20, 0, {{0, 1000}, {2000, 3000}}, {}, 6000, {{10, 1}, {5010, 0}}},
    {"OffDelayResetHeld", kModeOffDelay, 20, 0, {{0, 5000}}, {{1000, 9000}}, 8000, {{10, 1}, {1010, 0}}},
    {"SinglePulseNeedsANewTrigger",
     kModeSinglePulse,
     10,
     0,
     {{0, 3000}, {4000, 5000}},
     {},
     7000,
     {{10, 1}, {1010, 0}, {4010, 1}, {5010, 0}}},
    {"DelayedImpulseRestart",
     kModeDelayedImpulse,
     10,
     30,
     {{0, 1000}, {2000, 10000}},
     {},
     9000,
     {{5010, 1}, {6010, 0}}},
    {"TrailingEdge1KeepsItsPulse",
     kModeTrailingEdge1,
     20,
     0,
     {{0, 1000}, {1500, 1600}},
     {},
     5000,
     {{1000, 1}, {3000, 0}}},
    {"TrailingEdge2ReArms",
     kModeTrailingEdge2,
     20,
     0,
     {{0, 1000}, {1500, 1600}},
     {},
     5000,
     {{1000, 1}, {1500, 0}, {1600, 1}, {3600, 0}}},
    {"SignalOffOnRetrigger", kModeSignalOffOn, 20, 0, {{0, 5000}, {6000, 6500}}, {}, 10000, {{2000, 1}, {8490, 0}}},
    {"OnOff2ResetFlash", kModeOnOff2, 20, 10, {{0, 9000}}, {{0, 9000}}, 3000, {{10, 1}, {20, 0}}},
    {"OffOn2NoResetFlash", kModeOffOn2, 20, 10, {{0, 9000}}, {{0, 9000}}, 3000, {}},
    {"LeadingEdge1ResetFlash", kModeLeadingEdge1, 20, 0, {{0, 9000}}, {{0, 9000}}, 3000, {{10, 1}, {20, 0}}},
    {"ImpulseOnOffAfterReset",
     kModeImpulseOnOff,
     10,
     0,
     {{0, 2000}},
     {{0, 1000}},
     4000,
     {{10, 1}, {20, 0}, {2010, 1}, {3000, 0}}},
    {"OnOff1RunsOnAfterTheTrigger",
     kModeOnOff1,
     10,
     10,
     {{0, 10}},
     {{2500, 2510}},
     4000,
     {{10, 1}, {1010, 0}, {2010, 1}, {2510, 0}}},
};

TEST_P(TimerModeTest, WaveformTables) {
    // Takes the intervals by copy, so the returned function doesn't depend on the table entry. An
    // empty list gives an input that stays off.
    auto inside = [](const std::vector<Interval>& intervals) {
        return [intervals](int t) {
            for (const auto& i : intervals)
                if (t >= i.from && t < i.to) return true;
            return false;
        };
    };
    for (const auto& c : kWaveCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (!Setup(c.mode, c.p1, c.p2)) continue;
        EXPECT_EQ(Run(c.until, inside(c.trigger), inside(c.reset)), c.expected);
    }
}

TEST_P(TimerModeTest, OnDelayResetHoldsTheStart) {
    ASSERT_TRUE(Setup(kModeOnDelay, 10, 0));
    // Trigger from 0; reset until 500 ms: the timing starts when the reset drops.
    EXPECT_EQ(Run(2000, Between(0, 3000), Between(0, 500)), (Changes{{1500, 1}}));
    // The elapsed time stops at the preset: 1.5 s have passed since the reset dropped, yet it
    // reads 1.0.
    EXPECT_DOUBLE_EQ(TimerRunState.ElapsedSeconds[0], 1.0);
}

TEST_P(TimerModeTest, OnDelayTimeBaseChangeWaitsForANewEdge) {
    ASSERT_TRUE(Setup(kModeOnDelay, 20, 0));
    Run(500, Between(0, 100000));
    // The flag is raised with the trigger still held. The 4 s that follow would be ample for the 2
    // s preset, but the timer stays idle until the trigger has been off and rises again, at 500 in
    // the last Run, which gives 2500.
    gintTimerBaseChanged[0] = -1;
    EXPECT_EQ(Run(4000, Between(0, 100000)), Changes{});
    EXPECT_EQ(TimerRunState.State[0], 0);
    EXPECT_EQ(gintTimerAwaitEdge[0], -1);
    // A new rising edge starts it again.
    EXPECT_EQ(Run(3000, Between(500, 100000)), (Changes{{2500, 1}}));
}

TEST_P(TimerModeTest, OnDelayLoweredPresetSwitchesOnAtOnce) {
    ASSERT_TRUE(Setup(kModeOnDelay, 50, 0));
    Run(3000, Between(0, 100000));
    gbytTimerParams[0][5] = 1;  // 5.0 s -> 1.0 s
    gbytTimerParams[0][6] = 0;
    gbytTimerParams[0][4] = 0;
    // The digits were edited after Setup had prepared the run, so they are converted again here
    // and the change is flagged. About 3 s have already elapsed, more than the new 1.0 s, so the
    // contact closes in the very first scan.
    ConvertTimerPresets();
    gintTimerPresetChanged[0] = -1;
    EXPECT_EQ(Run(10, Between(0, 100000)), (Changes{{0, 1}}));
}

TEST_P(TimerModeTest, ZeroPresetLastsOneScan) {
    ASSERT_TRUE(Setup(kModeLeadingEdge1, 0, 0));
    // The trigger is on for three scans (0, 10 and 20), but the pulse covers just one.
    EXPECT_EQ(Run(200, Between(0, 30)), (Changes{{10, 1}, {20, 0}}));
}

TEST_P(TimerModeTest, TimerWithoutTriggerCoilStaysIdle) {
    SetCell(0, 9, 128);
    SetCell(0, 10, 128);
    SetCell(0, 11, 128);
    gbytTimerParams[0][2] = 0;
    gbytTimerParams[0][6] = 5;
    ASSERT_TRUE(env->Prepare());
    gbytTimerParams[0][0] |= kFlagUsed;
    // Puts the contacts in the on state after Prepare, so that a scan writing the off state to
    // this idle timer would show up in the last check.
    gintOperandImage[kOperandBaseT] = 1;
    gintOperandImage[kOperandBaseT + 16] = 0;
    for (int i = 0; i < 20; ++i) env->Step(100);
    EXPECT_EQ(TimerRunState.State[0], 0);
    EXPECT_DOUBLE_EQ(TimerRunState.ElapsedSeconds[0], 0);
    EXPECT_EQ(Img(kOperandBaseT), 1) << "its contacts keep their values";
}

// The phase byte is 1 during preset 1 and 2 during preset 2. The first Run ends inside the on
// time, which lasts until 1010; the second goes on to about 1.5 s, inside the off time.
TEST_P(TimerModeTest, PhaseByteOfTwoPresetModes) {
    ASSERT_TRUE(Setup(kModeOnOff1, 10, 10));
    Run(500, Between(0, 100));
    EXPECT_EQ(gbytTimerPhase[0], 1);
    Run(1000, Between(0, 0));
    EXPECT_EQ(gbytTimerPhase[0], 2);
}

// The same code number means different modes in the two editions from 4 upwards, and a code past
// the edition's last mode gives -1.
TEST_P(TimerModeTest, EditionCodes) {
    EXPECT_EQ(TimerModeOfCode(4), telvik() ? kModeOffOn1 : kModeOnOff2);
    EXPECT_EQ(TimerModeOfCode(12), telvik() ? kModeSignalOffOn : kModeImpulseOnOff);
    EXPECT_EQ(TimerModeOfCode(13), telvik() ? kModeImpulseOnOff : -1);
    EXPECT_EQ(TimerModeOfCode(14), -1);
}

INSTANTIATE_EDITIONS(TimerModeTest);

}  // namespace
}  // namespace lumora::testing
