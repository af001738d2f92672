/*
 * Drives hour meters through simulated seconds and checks their two times, the contact and the
 * state. Run moves the fake clock on before each scan, so that every scan sees one more second.
 * The first enabled scan of an idle meter only starts it, so n enabled seconds add n - 1. State is
 * 0 when idle, 1 when counting, 2 in reset and 3 in reset all.
 */
#include "simulation/hour_meters.h"
#include "simulation/tests/sim_fixture.h"

namespace lumora::testing {
namespace {

// H1 enabled by I1, reset by I2, reset all by I3 (Telvik build).
class HourMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        PutRung(0, kKindInputI, 1, kCoilEnable, kKindHourMeterH, 1);
        PutRung(1, kKindInputI, 2, kCoilReset, kKindHourMeterH, 1);
        PutRung(2, kKindInputI, 3, kCoilResetAll, kKindHourMeterH, 1);
        PutRung(3, kKindHourMeterH, 1, kCoilContactor, kKindOutputQ, 1);
        Preset(0, 1);  // 00001 x 36 s
    }
    // Byte 0 carries the time base from bit 2 upwards, and bytes 1 to 5 carry the count, highest
    // digit first.
    void Preset(int base, int count) {
        gbytHourMeterParams[0][0] = static_cast<uint8_t>(base << 2);
        for (int i = 4; i >= 0; --i, count /= 10) gbytHourMeterParams[0][1 + i] = static_cast<uint8_t>(count % 10);
    }
    // Scans once per second for `seconds` with the given lines.
    void Run(int seconds, int enable, int reset = 0, int resetAll = 0) {
        gintPanelInputs[0] = static_cast<int16_t>(enable);
        gintPanelInputs[1] = static_cast<int16_t>(reset);
        gintPanelInputs[2] = static_cast<int16_t>(resetAll);
        for (int i = 0; i < seconds; ++i) {
            env.pump.Advance(1'000'000);
            ASSERT_EQ(PcScan(0), kScanDone);
        }
    }
    double MT() const { return HourMeterRunState.MaintenanceSeconds[0]; }
    double OT() const { return HourMeterRunState.OperateSeconds[0]; }
    SimEnvironment env;
};

TEST_F(HourMeterTest, ContactClosesAtThePreset) {
    ASSERT_TRUE(env.Prepare());
    EXPECT_DOUBLE_EQ(HourMeterRunState.PresetSeconds[0], 36);
    Run(1, 1);  // the idle scan starts it
    Run(35, 1);
    EXPECT_DOUBLE_EQ(MT(), 35);
    EXPECT_EQ(Img(kOperandBaseH), 0);
    Run(1, 1);
    EXPECT_DOUBLE_EQ(MT(), 36);
    EXPECT_EQ(Img(kOperandBaseH), 1);
    EXPECT_EQ(Img(kOperandBaseH + 4), 0);
}

// The total is 50 + 0 + 10: each enabled stretch loses its starting scan, and the 100 seconds
// without enable add nothing, not even in the scan that sees it drop.
TEST_F(HourMeterTest, IdleTimeIsNotCounted) {
    Preset(2, 1);
    ASSERT_TRUE(env.Prepare());
    Run(51, 1);
    EXPECT_DOUBLE_EQ(MT(), 50);
    Run(100, 0);
    Run(11, 1);
    EXPECT_DOUBLE_EQ(MT(), 60);
    EXPECT_DOUBLE_EQ(OT(), 60);
}

TEST_F(HourMeterTest, ResetClearsMaintenanceWhileOperateGoesOn) {
    Preset(2, 1);
    ASSERT_TRUE(env.Prepare());
    Run(21, 1);
    Run(1, 1, 1);  // reset seen while running
    EXPECT_EQ(HourMeterRunState.State[0], 2);
    Run(10, 0, 1);  // enable dropped, reset held
    EXPECT_DOUBLE_EQ(MT(), 0);
    EXPECT_EQ(Img(kOperandBaseH), 0);
    // 20 seconds from the first run, 1 from the scan that sees the reset and 10 while it is held.
    EXPECT_DOUBLE_EQ(OT(), 31) << "the operate time counts on in the reset state";
    Run(1, 0);  // reset gone: idle
    EXPECT_EQ(HourMeterRunState.State[0], 0);
    Run(6, 1);
    EXPECT_DOUBLE_EQ(MT(), 5);
}

TEST_F(HourMeterTest, ResetAllWinsAndClearsBoth) {
    Preset(2, 1);
    ASSERT_TRUE(env.Prepare());
    Run(21, 1);
    // A running meter needs two scans: this one enters state 3, and the next one clears both
    // times.
    Run(1, 1, 1, 1);
    EXPECT_EQ(HourMeterRunState.State[0], 3);
    Run(1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(MT(), 0);
    EXPECT_DOUBLE_EQ(OT(), 0);
    // Reset all while idle clears both in the same scan.
    Run(1, 0, 0, 0);
    HourMeterRunState.MaintenanceSeconds[0] = 5;
    HourMeterRunState.OperateSeconds[0] = 7;
    Run(1, 0, 0, 1);
    EXPECT_DOUBLE_EQ(MT(), 0);
    EXPECT_DOUBLE_EQ(OT(), 0);
}

// The limit is 99999 x 36 = 3599964 seconds. Nine of the ten scans would add a second, but only
// two seconds are left.
TEST_F(HourMeterTest, TimesStopAtTheLimitAndCarryOverARunStart) {
    ASSERT_TRUE(env.Prepare());
    HourMeterRunState.MaintenanceSeconds[0] = HourMeterLimit(0) - 2;
    HourMeterRunState.OperateSeconds[0] = HourMeterLimit(0) - 2;
    Run(10, 1);
    EXPECT_DOUBLE_EQ(MT(), 3'599'964);
    EXPECT_DOUBLE_EQ(OT(), 3'599'964);
    ASSERT_TRUE(env.Prepare());
    EXPECT_DOUBLE_EQ(MT(), 3'599'964) << "the times live on from one run to the next";
    EXPECT_EQ(HourMeterRunState.State[0], 0);
}

TEST_F(HourMeterTest, MeterWithoutEnableCoilIsNotEnabled) {
    SetCell(0, 9, 128);
    SetCell(0, 10, 128);
    SetCell(0, 11, 128);
    ASSERT_TRUE(env.Prepare());
    ASSERT_EQ(CoilTables.EH[0], kNoLine);
    Run(5, 1);
    EXPECT_EQ(HourMeterRunState.State[0], 0);
    EXPECT_DOUBLE_EQ(MT(), 0);
}

TEST_F(HourMeterTest, BadTimeBaseSkipsThatMeterOnly) {
    PutRung(4, kKindInputI, 1, kCoilEnable, kKindHourMeterH, 2);
    ASSERT_TRUE(env.Prepare());
    // H2 is enabled by I1 as well, so the same scans meet one meter with the bad base 3 and one
    // that must go on counting.
    gbytHourMeterParams[0][0] |= 3 << 2;
    Run(10, 1);
    EXPECT_DOUBLE_EQ(MT(), 0);
    EXPECT_EQ(HourMeterRunState.State[0], 0);
    EXPECT_EQ(HourMeterRunState.State[1], 1);
    EXPECT_GT(HourMeterRunState.MaintenanceSeconds[1], 0);
}

TEST_F(HourMeterTest, RunClockKeepsHundredthsAfterAYear) {
    // The 64-bit factor keeps the product, about 3.15e13, from overflowing int. At 31.5 million
    // seconds a float moves in steps of 2 seconds, so hundredths need a double.
    env.pump.Advance(int64_t{365} * 24 * 3600 * 1'000'000 + 120'000);
    const double before = RunClockSeconds();
    env.pump.Advance(10'000);
    EXPECT_NEAR(RunClockSeconds() - before, 0.01, 1e-6);
}

}  // namespace
}  // namespace lumora::testing
