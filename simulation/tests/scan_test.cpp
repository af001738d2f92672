/*
 * Runs single scans over small ladder programs and compares the operand image with the expected
 * contact states. A test usually builds its rungs, calls Prepare to reset and compile, sets inputs
 * or the clock, and then calls PcScan. The image is global and carries over from scan to scan, so
 * the rows of a step table depend on the rows before them. Image entries set by hand must come
 * after Prepare, because its reset would overwrite them.
 */
#include "model/tests/edition_fixture.h"
#include "platform/hook_testing.h"
#include "simulation/tests/sim_fixture.h"

namespace lumora::testing {
namespace {

class ScanTest : public SimEditionTest {};

// Nothing is compiled here, so the coil tables are emptied by hand before the scan reads them.
TEST_P(ScanTest, ProgramWithoutRungsKeepsEverythingOff) {
    ResetSimulation();
    ClearCoilTables();
    gintOperandImage[kOperandBaseQ] = 1;
    EXPECT_EQ(PcScan(0), kScanDone);
    EXPECT_EQ(Img(kOperandBaseQ), 0) << "an output without a coil is forced off";
    EXPECT_EQ(Img(kOperandBaseTimeSwitch), 0);
    EXPECT_EQ(Img(kOperandBaseA + 12), 1);
    EXPECT_EQ(Img(kOperandJoiningLink), 1);
}

TEST_P(ScanTest, InputReachesADirectCoilInTheSameScanAndItsContactOneScanLater) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindRelayM, 1);
    // Rung 1 lies below rung 0 and still sees M1 as it was before this scan's coils were written,
    // so each relay in a chain adds one scan of delay.
    PutRung(1, kKindRelayM, 1, kCoilContactor, kKindOutputQ, 1);
    ASSERT_TRUE(env->Prepare());
    gintPanelInputs[0] = 1;
    ASSERT_EQ(PcScan(0), kScanDone);
    EXPECT_EQ(Img(kOperandBaseM), 1);
    EXPECT_EQ(Img(kOperandBaseQ), 0);
    ASSERT_EQ(PcScan(0), kScanDone);
    EXPECT_EQ(Img(kOperandBaseQ), 1);
}

TEST_P(ScanTest, CoilRuleSetResetDirectAndPulse) {
    // Q1: set by I1, reset by I2. Q2: pulse coil on I3. M1: set only by I4; M2 no coil.
    PutRung(0, kKindInputI, 1, kCoilSet, kKindOutputQ, 1);
    PutRung(1, kKindInputI, 2, kCoilReset, kKindOutputQ, 1);
    PutRung(2, kKindInputI, 3, kCoilLevel, kKindOutputQ, 2);
    PutRung(3, kKindInputI, 4, kCoilSet, kKindRelayM, 1);
    ASSERT_TRUE(env->Prepare());
    // An auxiliary relay without a coil keeps its state, unlike an output, which is forced off.
    // Both entries of M2 are set, the normal one and the inverted one 64 further on, so that they
    // agree.
    gintOperandImage[kOperandBaseM + 1] = 1;  // M2 has no coil: kept
    gintOperandImage[kOperandBaseM + 65] = 0;
    struct Step {
        int i1, i2, i3, i4;
        int q1, q2, m1;
    } steps[] = {
        {1, 1, 1, 0, 0, 1, 0},  // set and reset both on: off; first scan with the pulse line on toggles
        {1, 0, 1, 0, 1, 1, 0},  // set on: on; pulse held: no second toggle
        {0, 0, 0, 1, 1, 1, 1},  // latched
        {0, 1, 1, 0, 0, 0, 1},  // reset wins; pulse rises again: toggles back
        {0, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 1, 1},
    };
    // The rows must run in order. The pulse coil toggles only when its line rises, so Q2 holds
    // through the third row, where I3 is off, and toggles back in the fourth. M1 stays on from the
    // third row because no rung resets it.
    for (const auto& s : steps) {
        gintPanelInputs[0] = static_cast<int16_t>(s.i1);
        gintPanelInputs[1] = static_cast<int16_t>(s.i2);
        gintPanelInputs[2] = static_cast<int16_t>(s.i3);
        gintPanelInputs[3] = static_cast<int16_t>(s.i4);
        ASSERT_EQ(PcScan(0), kScanDone);
        EXPECT_EQ(Img(kOperandBaseQ), s.q1);
        EXPECT_EQ(Img(kOperandBaseQ + 4), 1 - s.q1);
        EXPECT_EQ(Img(kOperandBaseQ + 1), s.q2);
        EXPECT_EQ(Img(kOperandBaseQ + 5), 1 - s.q2);
        EXPECT_EQ(Img(kOperandBaseM), s.m1);
        EXPECT_EQ(Img(kOperandBaseM + 1), 1);
    }
}

TEST_P(ScanTest, MonitoringModeLeavesTheInputsAlone) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    ASSERT_TRUE(env->Prepare());
    // The panel says off while the image says on. Q1 can only come on if a scan with argument 1
    // does not copy the panel inputs into the image.
    gintPanelInputs[0] = 0;
    gintOperandImage[kOperandBaseI] = 1;
    gintOperandImage[kOperandBaseI + 8] = 0;
    ASSERT_EQ(PcScan(1), kScanDone);
    EXPECT_EQ(Img(kOperandBaseQ), 1);
}

// Time switch 1 on rung 0 drives Q1.
void TimeSwitchProgram(int from, int to, int onH, int onM, int offH, int offM) {
    PutRung(0, kKindTimeSwitch, 1, kCoilContactor, kKindOutputQ, 1);
    // Bytes 1 and 2 are the first and last day, with Monday as 1 and Sunday as 7; then come the on
    // time and the off time, each as hour and minute.
    uint8_t* p = gbytTimeSwitchParams[0];
    p[1] = static_cast<uint8_t>(from);
    p[2] = static_cast<uint8_t>(to);
    p[3] = static_cast<uint8_t>(onH);
    p[4] = static_cast<uint8_t>(onM);
    p[5] = static_cast<uint8_t>(offH);
    p[6] = static_cast<uint8_t>(offM);
}

struct ClockCase {
    int day, hour, minute, on;
};

// Sets the shared fake clock for each case, scans once and checks the switch with its inverted
// entry 16 further on. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectSwitch(const std::vector<ClockCase>& cases) {
    for (const auto& c : cases) {
        SimEnvironment::clock = {c.day, c.hour, c.minute};
        ASSERT_EQ(PcScan(0), kScanDone);
        EXPECT_EQ(Img(kOperandBaseTimeSwitch), c.on) << "day " << c.day << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(Img(kOperandBaseTimeSwitch + 16), 1 - c.on);
    }
}

TEST_P(ScanTest, TimeSwitchAcrossMidnight) {
    TimeSwitchProgram(1, 5, 22, 0, 6, 0);  // Monday to Friday, 22:00 to 06:00
    ASSERT_TRUE(env->Prepare());
    // The on minute belongs to the interval and the off minute does not. An interval belongs to
    // the day it starts on: Saturday 05:59 is still on from Friday evening, while Monday 05:00 is
    // off because Sunday is not in the range.
    ExpectSwitch({{5, 21, 59, 0},
                  {5, 22, 0, 1},
                  {6, 5, 59, 1},
                  {6, 6, 0, 0},
                  {7, 3, 0, 0},
                  {7, 23, 0, 0},
                  {1, 5, 0, 0},
                  {1, 21, 59, 0},
                  {1, 22, 0, 1},
                  {2, 5, 59, 1},
                  {2, 6, 0, 0}});
}

TEST_P(ScanTest, TimeSwitchAcrossTheWeeksEnd) {
    TimeSwitchProgram(6, 1, 8, 0, 9, 0);  // Saturday to Monday
    ASSERT_TRUE(env->Prepare());
    // A first day later than the last day wraps round the week, so 6 to 1 covers Saturday, Sunday
    // and Monday, and Tuesday and Friday stay off.
    ExpectSwitch({{6, 8, 30, 1}, {7, 8, 0, 1}, {1, 8, 59, 1}, {1, 9, 0, 0}, {2, 8, 30, 0}, {5, 8, 30, 0}});
}

TEST_P(ScanTest, TimeSwitchSpecialIntervals) {
    TimeSwitchProgram(3, 3, 8, 0, 0, 0);  // Wednesday 08:00 to midnight
    ASSERT_TRUE(env->Prepare());
    // An off time of 00:00 means the midnight that ends the day, so 23:59 is still on.
    ExpectSwitch({{3, 7, 59, 0}, {3, 8, 0, 1}, {3, 23, 59, 1}, {4, 0, 0, 0}});
    // From here on the parameter bytes change without a new Prepare, so the scan has to take the
    // times and days from them directly.
    gbytTimeSwitchParams[0][5] = 8;  // on 08:00, off 08:00: a whole day
    ExpectSwitch({{3, 8, 0, 1}, {4, 7, 59, 1}, {4, 8, 0, 0}, {3, 7, 59, 0}});
    gbytTimeSwitchParams[0][3] = 0;  // 00:00 .. 08:00
    ExpectSwitch({{3, 0, 0, 1}, {3, 7, 59, 1}, {3, 8, 0, 0}});
    gbytTimeSwitchParams[0][1] = 0;  // only the last day set: that one day
    ExpectSwitch({{3, 1, 0, 1}, {2, 1, 0, 0}});
    gbytTimeSwitchParams[0][2] = 0;  // no day at all: never on
    ExpectSwitch({{3, 1, 0, 0}});
}

TEST_P(ScanTest, CompareCounterAbsoluteReferenceZeroGreaterOrEqualIsOnFromTheFirstScan) {
    PutContact(0, 0, kKindCompareP, 1);
    PutLink(0, 1);
    PutLink(0, 2);
    for (int s = 0; s < 3; ++s) PutWire(0, s, 133);
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    PutRung(1, kKindInputI, 1, kCoilCount, kKindCounterC, 1);
    // Operator 2 is greater or equal. I1 is never ticked, so C1 stays at 0, and 0 >= 0 holds in
    // the first scan.
    gbytCompareParams[0][0] = kCompareFlagAbsValue | (2 << 4);
    gbytCompareParams[0][6] = 0;
    ASSERT_TRUE(env->Prepare());
    ASSERT_EQ(PcScan(0), kScanDone);
    EXPECT_EQ(Img(kOperandBaseP), 1);
    EXPECT_EQ(Img(kOperandBaseP + 16), 0);
}

TEST_P(ScanTest, CompareCounterOperatorsAgainstCounterValues) {
    PutRung(0, kKindInputI, 1, kCoilCount, kKindCounterC, 1);
    PutRung(1, kKindInputI, 2, kCoilCount, kKindCounterC, 2);
    PutContact(2, 0, kKindCompareP, 1);
    PutLink(2, 1);
    PutLink(2, 2);
    for (int s = 0; s < 3; ++s) PutWire(2, s, 133);
    PutCoil(2, kCoilContactor, kKindOutputQ, 1);
    ASSERT_TRUE(env->Prepare());
    // The low four bits pick the counter that is tested and the high four the one it is tested
    // against, both as indexes from 0.
    gbytCompareParams[0][6] = 0 | (1 << 4);  // C1 against C2
    struct Case {
        int op;
        float c1, c2;
        int on;
    } cases[] = {{0, 3, 2, 1}, {0, 2, 2, 0}, {1, 1, 2, 1}, {2, 2, 2, 1},
                 {3, 3, 2, 0}, {4, 2, 2, 1}, {5, 2, 2, 0}, {5, 1, 2, 1}};
    // Operator 0 is greater, 1 less, 2 greater or equal, 4 equal and 5 not equal. The pairs of
    // equal values separate the strict operators from the others: 2 against 2 is off for 0 and on
    // for 2.
    for (const auto& c : cases) {
        // The assignment replaces the whole byte, so the used flag has to be written again along
        // with the operator.
        gbytCompareParams[0][0] = static_cast<uint8_t>(kFlagUsed | (c.op << 4));
        CounterRunState.Count[0] = CounterRunState.Value[0] = c.c1;
        CounterRunState.Count[1] = CounterRunState.Value[1] = c.c2;
        ASSERT_EQ(PcScan(1), kScanDone);
        EXPECT_EQ(Img(kOperandBaseP), c.on) << "operator " << c.op << " " << c.c1 << " " << c.c2;
    }
}

TEST_P(ScanTest, CorruptCoilTableEndsTheScanWithAMessage) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    ASSERT_TRUE(env->Prepare());
    // Compiling fills this table, so the bad entry goes in after Prepare. The scan must report a
    // group number it cannot use and stop.
    CoilTables.QD[0] = 300;
    EXPECT_EQ(PcScan(0), kScanFailed);
    ASSERT_FALSE(env->responder.shown().empty());
    EXPECT_EQ(env->responder.shown().back().icon, MsgIcon::Critical);
}

TEST_P(ScanTest, DeviceScreenHookDecidesTheResult) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    ASSERT_TRUE(env->Prepare());
    static int lamps = 0;
    // The static keeps its value from one edition's run to the next, so it is set back to zero
    // here.
    lamps = 0;
    SoleListener(gSimulationHooks.showSimulatedOutputs, [] { ++lamps; });
    SoleListener(gSimulationHooks.evaluateSoftTextScreen, [] { return false; });
    EXPECT_EQ(PcScan(0), kScanFailed);
    SoleListener(gSimulationHooks.evaluateSoftTextScreen, [] { return true; });
    EXPECT_EQ(PcScan(0), kScanDone);
    // The outputs are shown in both scans, also in the one the screen hook fails, and that failure
    // brings no message box.
    EXPECT_EQ(lamps, 2);
    EXPECT_TRUE(env->responder.shown().empty());
}

INSTANTIATE_EDITIONS(ScanTest);

// ---- Analog compare ----------------------------------------------------------------------

class AnalogTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        env = std::make_unique<SimEnvironment>();
        gintModel = 1;
        PutRung(0, kKindAnalogA, 1, kCoilContactor, kKindOutputQ, 1);
    }
    void TearDown() override {
        env.reset();
        EditionTest::TearDown();
    }
    // A1 compares V1 against the reference with an operator.
    void Reference(int value, int op) {
        // The reference is stored high byte first: 500 becomes 1 and 244, as 1 * 256 + 244 = 500.
        // In byte 3 the low four bits select V1 and an 8 in the high four selects this fixed
        // reference in place of another input.
        uint8_t* p = gbytAnalogParams[0];
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value & 0xFF);
        p[3] = 0 | (8 << 4);
        p[4] = static_cast<uint8_t>(op);
    }
    // Returns A1 after one scan with V1 at the raw value, and checks that exactly one of A1 and
    // its inverted entry is on. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    int Scan(int raw) {
        gintAnalogInputs[0] = static_cast<int16_t>(raw);
        EXPECT_EQ(PcScan(0), kScanDone);
        EXPECT_EQ(Img(kOperandBaseA) + Img(kOperandBaseA + 12), 1);
        return Img(kOperandBaseA);
    }
    std::unique_ptr<SimEnvironment> env;
};

TEST_P(AnalogTest, GreaterThanWithHysteresis) {
    Reference(500, 0);
    ASSERT_TRUE(env->Prepare());
    // Telvik: scale 0..1000, step 1, hysteresis 5. Mardun: raw counts, no band but the ends.
    if (telvik()) {
        // A1 comes on above 500 and goes off only at 500 - 5 = 495. At 499 it stays off, because
        // inside the band the last state holds.
        const std::pair<int, int> walk[] = {{400, 0}, {500, 0}, {501, 1}, {498, 1},
                                            {496, 1}, {495, 0}, {499, 0}, {501, 1}};
        for (auto [raw, on] : walk) EXPECT_EQ(Scan(raw), on) << raw;
    } else {
        // At 500 the block keeps the state it had, so it is still on after 501 and goes off at
        // 499.
        const std::pair<int, int> walk[] = {{400, 0}, {501, 1}, {500, 1}, {499, 0}, {501, 1}};
        for (auto [raw, on] : walk) EXPECT_EQ(Scan(raw), on) << raw;
    }
}

TEST_P(AnalogTest, OtherModelsKeepTheBlockOff) {
    Reference(0, 0);
    // With the model used by the other tests, 900 against a reference of 0 would switch A1 on.
    gintModel = 0;
    gintAnalogInputs[0] = 900;
    ASSERT_TRUE(env->Prepare());
    ASSERT_EQ(PcScan(0), kScanDone);
    EXPECT_EQ(Img(kOperandBaseA), 0);
    EXPECT_EQ(Img(kOperandBaseA + 12), 1);
}

TEST_P(AnalogTest, EqualAndNotEqualBands) {
    Reference(500, 4);
    ASSERT_TRUE(env->Prepare());
    if (telvik()) {
        // Equal comes on at 500 and holds up to 505. After 506 has switched it off, 503 does not
        // bring it back; only 500 does.
        const std::pair<int, int> equal[] = {{500, 1}, {504, 1}, {505, 1}, {506, 0}, {503, 0}, {500, 1}};
        for (auto [raw, on] : equal) EXPECT_EQ(Scan(raw), on) << "equal " << raw;
        gbytAnalogParams[0][4] = 5;
        // The band works the other way round here: 503 stays off after 500, and 502 stays on after
        // 506.
        const std::pair<int, int> notEqual[] = {{500, 0}, {503, 0}, {506, 1}, {502, 1}, {500, 0}};
        for (auto [raw, on] : notEqual) EXPECT_EQ(Scan(raw), on) << "not equal " << raw;
    } else {
        const std::pair<int, int> equal[] = {{500, 1}, {501, 1}, {502, 0}, {499, 0}, {500, 1}};
        for (auto [raw, on] : equal) EXPECT_EQ(Scan(raw), on) << "equal " << raw;
    }
}

class MardunAnalogTest : public AnalogTest {};

TEST_P(MardunAnalogTest, EndsSwitchOff) {
    gbytAnalogParams[0][3] = 0 | (1 << 4);  // V1 against V2
    gbytAnalogParams[0][4] = 0;
    ASSERT_TRUE(env->Prepare());
    gintOperandImage[kOperandBaseA] = 1;
    gintOperandImage[kOperandBaseA + 12] = 0;
    struct Case {
        int v1, v2, on;
    } cases[] = {{500, 500, 1}, {0, 0, 0}, {600, 500, 1}, {1023, 1023, 0}};
    for (const auto& c : cases) {
        gintAnalogInputs[1] = static_cast<int16_t>(c.v2);
        EXPECT_EQ(Scan(c.v1), c.on) << c.v1 << " " << c.v2;
    }
}

INSTANTIATE_EDITIONS(AnalogTest);
// The raw-count rule of the ends is the Mardun build's.
INSTANTIATE_TEST_SUITE_P(Mardun, MardunAnalogTest, ::testing::Values(Edition::Mardun), EditionName);

TEST(AnalogTelvik, DecimalPlacesAndNegativeReference) {
    SimEnvironment env;
    gintModel = 3;
    PutRung(0, kKindAnalogA, 1, kCoilContactor, kKindOutputQ, 1);
    // V1 scaled -100.0 .. 100.0 (Min -1000, Max 1000, one decimal place); reference -25.0.
    uint8_t* s = gbytAnalogScaling[0];
    const uint8_t scaling[] = {1, 0, 0, 1, 0, 0, 0, 45, 0, 1, 0, 0, 0};
    std::copy(std::begin(scaling), std::end(scaling), s);
    uint8_t* p = gbytAnalogParams[0];
    p[0] = 1 << 5;  // the reference has one decimal place
    p[1] = 0;
    p[2] = 250;
    p[3] = 8 << 4;
    p[4] = 1;   // less than
    p[5] = 45;  // negative
    ASSERT_TRUE(env.Prepare());
    // raw 370 -> -26.0 < -25.0: on; 378 -> -24.4: inside the band of 1.0, held; 380 -> -24.0: off.
    const std::pair<int, int> walk[] = {{370, 1}, {378, 1}, {380, 0}, {376, 0}, {374, 1}};
    // The band of 1.0 lies above the reference, because the operator is less than. Once the block
    // is off, 376 gives -24.8 and leaves it off, and 374 gives -25.2 and switches it on.
    for (auto [raw, on] : walk) {
        gintAnalogInputs[0] = static_cast<int16_t>(raw);
        ASSERT_EQ(PcScan(0), kScanDone);
        EXPECT_EQ(Img(kOperandBaseA), on) << raw;
    }
}

}  // namespace
}  // namespace lumora::testing
