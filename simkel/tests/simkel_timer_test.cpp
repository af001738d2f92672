// The timer modes on the run-time clock, scan by scan.
#include <gtest/gtest.h>

#include <filesystem>

#include "simkel/simkel_state.h"
#include "simkel/tests/simkel_testkit.h"

using namespace lumora::simkel;

namespace {
// One timer set-up with its expected output. The checks must be in rising order, at multiples of
// 50 ms and no later than 8000, since the test compares them with its step time for equality.
struct TimerCase {
    const char* name;
    uint8_t mode;
    // The expected times fit 100 ms a count: OffDelay with 20 loses its trigger at 1000 and is
    // still on at 2500 but off at 3500.
    uint16_t p1, p2;
    int triggerOn, triggerOff;  // ms
    std::vector<std::pair<int, bool>> checks;
};

class TimerModes : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerModes, OutputOverTime) {
    const TimerCase& c = GetParam();
    // The process number keeps test processes running at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("simkel-timer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    gHost.dataPath = (dir / (std::string(c.name) + ".LAD")).string();
    gHost.retainedPath = (dir / "RET.LAD").string();
    simkel_test::Program p;
    // Input 1 alone drives the coil of timer 1, so InputByte bit 0 is the trigger.
    p.Rung(0, {{simkel_test::kI, 1}}, 0, simkel_test::kT, 1);
    p.Timer(1, c.mode, c.p1, c.p2);
    simkel_test::WriteFile(gHost.dataPath, simkel_test::DataFile(p));
    InitialiseSimulator();
    gFw.SimulatorMode = 2;
    ReloadProgram();
    ASSERT_EQ(ValidateLadder(), 0);
    gFw.runFlags = 1;
    SyncRunState();
    size_t next = 0;
    for (int t = 0; t <= 8000 && next < c.checks.size(); t += 50) {
        // The input is set before the scan, so the scan at triggerOn already sees it on and the
        // one at triggerOff sees it off.
        gFw.InputByte[0] = (t >= c.triggerOn && t < c.triggerOff) ? 1 : 0;
        // Time is simply assigned, so the 8 seconds pass without waiting.
        gFw.runAccumulator = static_cast<uint32_t>(t);
        RunScan();
        if (t == c.checks[next].first) {
            bool on = gFw.state[36] & kOn;
            EXPECT_EQ(on, c.checks[next].second) << c.name << " at " << t << " ms";
            ++next;
        }
    }
    // A check that the loop stepped over or did not reach would otherwise go unnoticed.
    EXPECT_EQ(next, c.checks.size());
    std::filesystem::remove_all(dir);
}

// Check times lie clear of the switching moments. In DelayedImpulse, 10 and 20 give an output from
// 1000 to 3000, checked at 500, 2000 and 3500. In the last case the check at 2600 falls where a
// timer still cycling would be on again, which shows that it stopped with the trigger at 1500.
INSTANTIATE_TEST_SUITE_P(
    Modes, TimerModes,
    ::testing::Values(
        TimerCase{"OffDelay", 1, 20, 0, 0, 1000, {{500, true}, {2500, true}, {3500, false}}},
        TimerCase{"SinglePulse", 2, 10, 0, 0, 3000, {{500, true}, {1500, false}, {2500, false}}},
        TimerCase{"LeadingEdge2", 8, 30, 0, 0, 500, {{300, true}, {800, false}}},
        TimerCase{"TrailingEdge1", 9, 10, 0, 0, 1000, {{500, false}, {1500, true}, {2500, false}}},
        TimerCase{"TrailingEdge2", 10, 30, 0, 0, 1000, {{500, false}, {1500, true}, {4500, false}}},
        TimerCase{"SignalOffOn", 11, 10, 0, 0, 3000, {{500, false}, {1500, true}, {3500, true}, {4500, false}}},
        TimerCase{"ImpulseOnOff", 12, 5, 0, 0, 2000, {{200, true}, {1000, false}, {2200, true}, {3000, false}}},
        TimerCase{"DelayedImpulse", 6, 10, 20, 0, 8000, {{500, false}, {2000, true}, {3500, false}, {6000, false}}},
        TimerCase{"EqualOnOff2StopsWithTheTrigger",
                  4,
                  10,
                  10,
                  0,
                  1500,
                  {{500, true}, {1300, false}, {1700, false}, {2600, false}}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });
}  // namespace
