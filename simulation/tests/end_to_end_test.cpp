// A small program with a timer, a counter and a time switch, written to a project file, read
// back, checked, compiled and run for simulated minutes on the fake clock.
#include "model/project_file.h"
#include "platform/hook_testing.h"
#include "simulation/tests/sim_fixture.h"

#include <gmock/gmock.h>

namespace lumora::testing {
namespace {

FakePump* gClockPump = nullptr;

// The PC's local clock follows the fake clock from Monday 07:59:00 at run time 0.
LocalClockReading FollowFakeClock() {
    const int64_t seconds = (gClockPump->MonotonicMicros() - 1'000'000) / 1'000'000;
    const int64_t minute = 7 * 60 + 59 + seconds / 60;
    return {static_cast<int>(1 + (minute / 1440) % 7), static_cast<int>((minute / 60) % 24),
            static_cast<int>(minute % 60)};
}

void BuildProgram() {
    // Rung 1: I1 triggers T1 (On-Delay, 00:30 as minutes and seconds); rung 2: T1 drives Q1.
    PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
    PutRung(1, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 1);
    gbytTimerParams[0][1] = 1;
    gbytTimerParams[0][2] = 0;
    gbytTimerParams[0][5] = 3;
    // Rung 3: I2 counts C1 (preset 3); rung 4: C1 drives Q2.
    PutRung(2, kKindInputI, 2, kCoilCount, kKindCounterC, 1);
    PutRung(3, kKindCounterC, 1, kCoilContactor, kKindOutputQ, 2);
    gbytCounterParams[0][5] = 3;
    // Rung 5: time switch 1 (Monday, 08:00 to 08:02) drives Q3.
    PutRung(4, kKindTimeSwitch, 1, kCoilContactor, kKindOutputQ, 3);
    const uint8_t clock[] = {0, 1, 1, 8, 0, 8, 2};
    std::copy(std::begin(clock) + 1, std::end(clock), &gbytTimeSwitchParams[0][1]);
}

TEST(EndToEnd, TimerCounterAndTimeSwitchOverSimulatedMinutes) {
    SimEnvironment env;
    BuildProgram();
    const std::string path = (env.folder / "plant.lx4").string();
    ASSERT_TRUE(WriteProgramFile(path));
    NewProgram();
    ASSERT_EQ(gintLadderCells[CellIndex(0, 0)], kEmptyCell);
    ASSERT_TRUE(ReadProgramFile(path)) << env.responder.lastText();
    ASSERT_EQ(gintLadderCells[CellIndex(4, 0)], kKindTimeSwitch);

    CheckProgram();
    ASSERT_TRUE(gErrorRows.empty()) << gErrorRows[0].description;
    gClockPump = &env.pump;
    FakeLocalClock followingClock(FollowFakeClock);
    ASSERT_TRUE(env.Prepare());

    std::vector<std::pair<int, int>> q1, q2, q3;  // (run-time ms, new state)
    int last[3] = {0, 0, 0};
    for (int t = 0; t <= 5 * 60 * 1000; t += 50) {
        gintPanelInputs[0] = (t >= 10'000 && t < 100'000) ? 1 : 0;
        gintPanelInputs[1] = (t == 20'000 || t == 30'000 || t == 40'000) ? 1 : 0;
        ASSERT_EQ(PcScan(0), kScanDone);
        std::vector<std::pair<int, int>>* logs[] = {&q1, &q2, &q3};
        for (int k = 0; k < 3; ++k)
            if (Img(kOperandBaseQ + k) != last[k]) logs[k]->emplace_back(t, last[k] = Img(kOperandBaseQ + k));
        env.pump.Advance(50'000);
    }
    // T1 switches 30 s after the scan that saw I1, its contact reaches Q1 one scan later; Q1
    // goes off two scans after I1 drops (the timer's idle step, then the rung).
    EXPECT_THAT(q1, ::testing::ElementsAre(std::pair{40'050, 1}, std::pair{100'100, 0}));
    // The third pulse is counted one scan after its rise, before that scan's networks, which
    // pass the counter's contact on to Q2 at once.
    EXPECT_THAT(q2, ::testing::ElementsAre(std::pair{40'050, 1}));
    EXPECT_FLOAT_EQ(CounterRunState.Value[0], 3);
    // The time switch is on from 08:00 to 08:02 (60 s to 180 s of the run).
    EXPECT_THAT(q3, ::testing::ElementsAre(std::pair{60'000, 1}, std::pair{180'000, 0}));
    EXPECT_TRUE(env.responder.shown().empty());
    gClockPump = nullptr;
}

}  // namespace
}  // namespace lumora::testing
