/*
 * Runs counter C1 through whole scans and checks its value, its contact and its limits. The
 * fixture wires I1 to count, I2 to reset, I3 to direction and C1's contact to Q1. A test sets the
 * parameter bytes, calls Prepare and then feeds the input lines scan by scan. CounterRunState
 * keeps the pulses in Count and the scaled result in Value, and the two differ as soon as pulses
 * and units do.
 */
#include "model/tests/edition_fixture.h"
#include "simulation/tests/sim_fixture.h"

#include <cmath>

namespace lumora::testing {
namespace {

class CounterTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        env = std::make_unique<SimEnvironment>();
        PutRung(0, kKindInputI, 1, kCoilCount, kKindCounterC, 1);
        PutRung(1, kKindInputI, 2, kCoilReset, kKindCounterC, 1);
        PutRung(2, kKindInputI, 3, kCoilDirection, kKindCounterC, 1);
        PutRung(3, kKindCounterC, 1, kCoilContactor, kKindOutputQ, 1);
    }
    void TearDown() override {
        env.reset();
        EditionTest::TearDown();
    }
    // Writes both numbers as five decimal digits, highest first: 100 pulses become 0, 0, 1, 0, 0
    // in bytes 6 to 10, and the units fill bytes 11 to 15 the same way. The decimal places go into
    // the top three bits of byte 0, whose low five bits are kept.
    void Scaling(int pulses, int units, int dp) {
        uint8_t* p = gbytCounterParams[0];
        for (int i = 4; i >= 0; --i, pulses /= 10, units /= 10) {
            p[6 + i] = static_cast<uint8_t>(pulses % 10);
            p[11 + i] = static_cast<uint8_t>(units % 10);
        }
        p[0] = static_cast<uint8_t>((p[0] & 0x1F) | (dp << 5));
    }
    void Preset(int value) {
        for (int i = 4; i >= 0; --i, value /= 10) gbytCounterParams[0][1 + i] = static_cast<uint8_t>(value % 10);
    }
    // One scan with the count, reset and direction inputs.
    float Scan(int count, int reset = 0, int down = 0) {
        gintPanelInputs[0] = static_cast<int16_t>(count);
        gintPanelInputs[1] = static_cast<int16_t>(reset);
        gintPanelInputs[2] = static_cast<int16_t>(down);
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns one.
        EXPECT_EQ(PcScan(0), kScanDone);
        return CounterRunState.Value[0];
    }
    // A full pulse: the line rises, then falls (each one scan).
    float Pulse(int down = 0) {
        // The rise is counted in the second scan, so the direction line is held steady through all
        // three.
        Scan(1, 0, down);
        Scan(0, 0, down);
        return Scan(0, 0, down);
    }
    std::unique_ptr<SimEnvironment> env;
};

TEST_P(CounterTest, CountsOneScanAfterEachRise) {
    Preset(2);
    ASSERT_TRUE(env->Prepare());
    const int line[] = {0, 1, 1, 0, 1, 0};
    const float value[] = {0, 0, 1, 1, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Scan(line[i]), value[i]) << "scan " << i;
    EXPECT_EQ(Img(kOperandBaseC), 1);
    EXPECT_EQ(Img(kOperandBaseC + 16), 0);
    Scan(0);
    EXPECT_EQ(Img(kOperandBaseQ), 1) << "the counter's contact reaches its rung on the next scan";
}

TEST_P(CounterTest, LineOnInTheFirstScanIsCountedAtTheSecond) {
    ASSERT_TRUE(env->Prepare());
    EXPECT_FLOAT_EQ(Scan(1), 0);
    EXPECT_FLOAT_EQ(Scan(1), 1);
    EXPECT_FLOAT_EQ(Scan(1), 1);
}

TEST_P(CounterTest, ResetWinsAndDownStopsAtZero) {
    Preset(0);
    ASSERT_TRUE(env->Prepare());
    Pulse();
    Pulse();
    EXPECT_FLOAT_EQ(Pulse(1), 1);
    EXPECT_FLOAT_EQ(Pulse(1), 0);
    EXPECT_FLOAT_EQ(Pulse(1), 0) << "a down pulse at 0 is ignored";
    Pulse();
    Scan(1, 1);  // the rise and the reset line in one scan ...
    EXPECT_FLOAT_EQ(Scan(0, 1), 0) << "... the counter is cleared and the rise is lost";
    EXPECT_EQ(Img(kOperandBaseC), 0);
    EXPECT_FLOAT_EQ(Scan(0), 0);
    EXPECT_EQ(Img(kOperandBaseC), 0) << "the counter still sees the previous scan's reset line";
    EXPECT_FLOAT_EQ(Scan(0), 0);
    EXPECT_EQ(Img(kOperandBaseC), 1) << "preset 0: on as soon as the reset has gone";
}

TEST_P(CounterTest, CapAtFiveDigits) {
    ASSERT_TRUE(env->Prepare());
    CounterRunState.Value[0] = 99999;
    CounterRunState.Count[0] = 99999;
    EXPECT_FLOAT_EQ(Pulse(), 99999);
}

TEST_P(CounterTest, RetentiveCounterKeepsItsValueOverARunStart) {
    gbytCounterParams[0][0] |= kCounterFlagRetentive;
    Preset(5);
    ASSERT_TRUE(env->Prepare());
    Pulse();
    Pulse();
    ASSERT_TRUE(env->Prepare());
    EXPECT_FLOAT_EQ(CounterRunState.Value[0], 2);
    EXPECT_EQ(Img(kOperandBaseC), 0);
    gbytCounterParams[0][0] &= static_cast<uint8_t>(~kCounterFlagRetentive);
    ASSERT_TRUE(env->Prepare());
    EXPECT_FLOAT_EQ(CounterRunState.Value[0], 0);
}

INSTANTIATE_EDITIONS(CounterTest);

class ScaledCounterTest : public CounterTest {};

// Value is Count x 3 / 4, cut and not rounded to one place: 0.75 gives 0.7 and 2.25 gives 2.2.
TEST_P(ScaledCounterTest, PulseScalingAndDecimalPlaces) {
    Scaling(4, 3, 1);
    ASSERT_TRUE(env->Prepare());
    const float shown[] = {0.7f, 1.5f, 2.2f, 3.0f};
    for (float v : shown) EXPECT_FLOAT_EQ(Pulse(), v);
    EXPECT_FLOAT_EQ(CounterRunState.Count[0], 4);
}

// The value has five digits in all, so two places end at 999.99 and four at 9.9999. At 1 to 1 the
// pulse after 999 would give 1000, so it stops at 999; with 100 pulses to a unit, 99999 pulses
// give 999.99 exactly. The scan without a pulse turns the planted Count into Value.
TEST_P(ScaledCounterTest, CapsByDecimalPlaces) {
    struct Case {
        int pulses, units, dp;
        float count;
        float stop;
    } cases[] = {{1, 1, 2, 999, 999}, {100, 1, 2, 99999, 999.99f}, {1, 1, 0, 99999, 99999}, {1, 1, 4, 9, 9}};
    for (const auto& c : cases) {
        Scaling(c.pulses, c.units, c.dp);
        ASSERT_TRUE(env->Prepare());
        CounterRunState.Count[0] = c.count;
        Scan(0);
        EXPECT_FLOAT_EQ(CounterRunState.Value[0], c.stop);
        EXPECT_FLOAT_EQ(Pulse(), c.stop) << c.pulses << "/" << c.units << " dp " << c.dp;
        EXPECT_FLOAT_EQ(CounterRunState.Count[0], c.count) << "the pulse that did not fit is undone";
    }
}

// Ten pulses make one unit. After five, Value is still 0, and the down pulse is refused because of
// Value, not Count, so the five remain. Four more make 9, which still shows 0, and the tenth shows
// 1.
TEST_P(ScaledCounterTest, RemainderOfPulsesBelowOneStep) {
    Scaling(10, 1, 0);
    ASSERT_TRUE(env->Prepare());
    for (int i = 0; i < 5; ++i) Pulse();
    EXPECT_FLOAT_EQ(CounterRunState.Value[0], 0);
    EXPECT_FLOAT_EQ(Pulse(1), 0);
    EXPECT_FLOAT_EQ(CounterRunState.Count[0], 5) << "a down pulse at value 0 is refused";
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Pulse(), 0);
    EXPECT_FLOAT_EQ(Pulse(), 1);
}

TEST_P(ScaledCounterTest, ZeroPulsesEndsTheScanWithAMessage) {
    ASSERT_TRUE(env->Prepare());
    // Set after Prepare, so that the running scan is what meets the zero. The input is written
    // directly because Scan expects kScanDone.
    Scaling(0, 1, 0);
    gintPanelInputs[0] = 1;
    EXPECT_EQ(PcScan(0), kScanFailed);
    ASSERT_EQ(env->responder.shown().size(), 1u);
    EXPECT_EQ(env->responder.lastText(), "Counter C1 has a Number of Pulses of 0");
    EXPECT_TRUE(std::isfinite(CounterRunState.Value[0]));
}

// Pulse scaling and decimal places are the Telvik build's.
INSTANTIATE_TEST_SUITE_P(Telvik, ScaledCounterTest, ::testing::Values(Edition::Telvik), EditionName);

}  // namespace
}  // namespace lumora::testing
