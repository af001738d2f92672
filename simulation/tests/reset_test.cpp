/*
 * Checks how a run is made ready: preset digits become seconds or counts, and a reset puts the
 * operand image, the run state and the coil tables in their starting condition. The tests write
 * parameter bytes and grid cells into global arrays, call a conversion or the reset directly, and
 * read the results from the run-state tables. Old values are planted first where a test must tell
 * an entry that was left alone from one that was written.
 */
#include "model/tests/edition_fixture.h"
#include "simulation/tests/sim_fixture.h"

namespace lumora::testing {
namespace {

class ResetTest : public SimEditionTest {};

// Parameter byte 1 holds both time units, that of preset 1 in its low hex digit and that of preset
// 2 in its high one. Each preset digit takes one byte, the highest digit first, from byte 3 and
// from byte 7. Without p2 the second preset is overwritten with zeros.
void SetTimer(int t, int base, std::array<int, 4> p1, std::array<int, 4> p2 = {0, 0, 0, 0}) {
    gbytTimerParams[t][1] = static_cast<uint8_t>(base);
    for (int i = 0; i < 4; ++i) {
        gbytTimerParams[t][3 + i] = static_cast<uint8_t>(p1[i]);
        gbytTimerParams[t][7 + i] = static_cast<uint8_t>(p2[i]);
    }
}

TEST_P(ResetTest, TimerPresetConversions) {
    // Unit 0 counts tenths of a second, unit 1 reads mm:ss and unit 2 hh:mm, so the digits 9959 in
    // unit 1 give 99 * 60 + 59 = 5999 seconds.
    struct Case {
        int base;
        std::array<int, 4> digits;
        float seconds;
    } cases[] = {
        {0, {0, 0, 0, 1}, 0.1f},   {0, {9, 9, 9, 9}, 999.9f},
        {1, {9, 9, 5, 9}, 5999.f}, {2, {9, 9, 5, 9}, 99 * 3600.f + 59 * 60.f},
        {0, {0, 0, 5, 0}, 5.f},
    };
    for (const auto& c : cases) {
        SetTimer(0, c.base, c.digits);
        ConvertTimerPresets();
        EXPECT_FLOAT_EQ(TimerRunState.PresetSeconds1[0], c.seconds) << c.base;
    }
    // Both presets get the same digits, so only the unit can make them differ: 60 + 30 = 90
    // against 3600 + 30 * 60 = 5400.
    SetTimer(1, 0x21, {0, 1, 3, 0}, {0, 1, 3, 0});  // preset 1 mm:ss, preset 2 hh:mm
    ConvertTimerPresets();
    EXPECT_FLOAT_EQ(TimerRunState.PresetSeconds1[1], 90.f);
    EXPECT_FLOAT_EQ(TimerRunState.PresetSeconds2[1], 5400.f);
    TimerRunState.PresetSeconds1[2] = 7;
    SetTimer(2, 0x03, {1, 1, 1, 1});  // an unknown unit leaves the preset as it was
    ConvertTimerPresets();
    EXPECT_FLOAT_EQ(TimerRunState.PresetSeconds1[2], 7.f);
}

TEST_P(ResetTest, CounterPresetConversion) {
    gbytCounterParams[0][0] = 2 << 5;  // two decimal places (Telvik)
    const uint8_t digits[] = {0, 1, 2, 3, 4};
    std::copy(std::begin(digits), std::end(digits), &gbytCounterParams[0][1]);
    ConvertCounterPresets();
    EXPECT_FLOAT_EQ(CounterRunState.Preset[0], telvik() ? 12.34f : 1234.f);
}

TEST_P(ResetTest, ResetPutsElementsOffAndKeepsRetentiveCounters) {
    // Seven is neither on nor off, so an entry that the reset passes over stays recognisable.
    for (auto& v : gintOperandImage) v = 7;
    gbytCounterParams[0][0] = kCounterFlagRetentive;
    CounterRunState.Value[0] = 7;
    CounterRunState.Count[0] = 7;
    CounterRunState.Value[1] = 3;
    // The reset clears the preset even of a retentive counter, so ConvertCounterPresets has to run
    // after it.
    CounterRunState.Preset[0] = 9;
    TimerRunState.State[4] = 2;
    TimerRunState.PresetSeconds2[4] = 5;
    gintNetworkResults.PreviousOr3[10] = 1;
    ResetSimulation();
    EXPECT_EQ(Img(kOperandBaseI), 0);
    EXPECT_EQ(Img(kOperandBaseI + 8), 1);
    EXPECT_EQ(Img(kOperandBaseC), 0);
    EXPECT_EQ(Img(kOperandBaseC + 16), 1);
    EXPECT_EQ(Img(kOperandBaseM + 63), 0);
    EXPECT_EQ(Img(kOperandBaseM + 127), 1);
    EXPECT_EQ(Img(kOperandBaseP + 31), 1);
    EXPECT_EQ(Img(kOperandJoiningLink), 7) << "entry 255 is left alone";
    EXPECT_EQ(Img(170), 7) << "entries of no element are left alone";
    EXPECT_EQ(Img(kOperandBaseH), telvik() ? 0 : 7);
    EXPECT_FLOAT_EQ(CounterRunState.Value[0], 7.f);
    EXPECT_FLOAT_EQ(CounterRunState.Value[1], 0.f);
    EXPECT_FLOAT_EQ(CounterRunState.Preset[0], 0.f);
    EXPECT_EQ(TimerRunState.State[4], 0);
    EXPECT_FLOAT_EQ(TimerRunState.PresetSeconds2[4], 5.f);
    EXPECT_EQ(gintNetworkResults.PreviousOr3[10], 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CoilTables.TT[i], kNoLine);
}

TEST_P(ResetTest, RetentiveRelaysKeepTheirStateEvenBeyondTheSixtyFourthListEntry) {
    // 70 retentive set coils of M1 first, then one of M9 (the 71st entry), one in the oldest
    // numbering for M10, and a plain coil of M2.
    for (int r = 0; r < 70; ++r) PutCoil(r, kCoilSetRetentive, kKindRelayM, 1);
    PutCoil(70, kCoilSetRetentive, kKindRelayM, 9);
    // Columns 9, 10 and 11 of a rung hold the coil's function, kind and number.
    SetCell(71, 9, kCoilResetRetentive);
    SetCell(71, 10, kKindRelayM);
    SetCell(71, 11, 49 + 9);  // M10 in the oldest numbering
    PutCoil(72, kCoilSet, kKindRelayM, 2);
    for (int m : {0, 1, 8, 9}) {
        gintOperandImage[kOperandBaseM + m] = 1;
        gintOperandImage[kOperandBaseM + 64 + m] = 0;
    }
    uint8_t list[250];
    // The list holds relay indexes, one for each retentive coil in rung order with repeats kept,
    // and 255 ends it. The 70 coils of M1 fill entries 0 to 69, so M9 lands in entry 70 as index
    // 8.
    ListRetentiveAuxRelays(list);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[70], 8);
    EXPECT_EQ(list[71], 9);
    EXPECT_EQ(list[72], 255);
    ResetSimulation();
    // The list is the same in both editions, but only the Telvik reset spares the relays in it.
    const bool keeps = telvik();
    EXPECT_EQ(Img(kOperandBaseM + 0), keeps ? 1 : 0);
    EXPECT_EQ(Img(kOperandBaseM + 8), keeps ? 1 : 0);
    EXPECT_EQ(Img(kOperandBaseM + 9), keeps ? 1 : 0);
    EXPECT_EQ(Img(kOperandBaseM + 1), 0) << "a relay without retentive coils is reset";
    EXPECT_EQ(Img(kOperandBaseM + 64 + 1), 1);
}

INSTANTIATE_EDITIONS(ResetTest);

TEST(HourMeterPresets, Conversion) {
    SimEnvironment env;
    struct Case {
        int base;
        std::array<int, 5> digits;
        double seconds;
    } cases[] = {{0, {0, 0, 1, 5, 0}, 5400},
                 {2, {9, 9, 9, 9, 9}, 359996400},
                 {1, {0, 0, 0, 0, 1}, 360},
                 {0, {0, 0, 0, 0, 1}, 36}};
    // The unit sits from bit 2 up and one count is 36, 360 or 3600 seconds, so 00150 in unit 0 is
    // 150 * 36 = 5400.
    for (const auto& c : cases) {
        gbytHourMeterParams[0][0] = static_cast<uint8_t>(c.base << 2);
        for (int i = 0; i < 5; ++i) gbytHourMeterParams[0][1 + i] = static_cast<uint8_t>(c.digits[i]);
        ConvertHourMeterPresets();
        EXPECT_DOUBLE_EQ(HourMeterRunState.PresetSeconds[0], c.seconds);
    }
    // A time base no dialog writes skips that meter only.
    gbytHourMeterParams[1][0] = 3 << 2;
    HourMeterRunState.PresetSeconds[1] = 11;
    gbytHourMeterParams[2][0] = 0;
    for (int i = 0; i < 5; ++i) gbytHourMeterParams[2][1 + i] = 0;
    // This meter comes after the skipped one, so its 2 * 36 = 72 seconds show that the conversion
    // went on.
    gbytHourMeterParams[2][5] = 2;
    ConvertHourMeterPresets();
    EXPECT_DOUBLE_EQ(HourMeterRunState.PresetSeconds[1], 11);
    EXPECT_DOUBLE_EQ(HourMeterRunState.PresetSeconds[2], 72);
}

}  // namespace
}  // namespace lumora::testing
