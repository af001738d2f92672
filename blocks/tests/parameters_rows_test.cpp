// The Parameters window's rows: which blocks each tab lists, the fill's texts of every block
// kind in both editions, the row labels, and the live cells from the run tables.
#include "blocks/parameters_rows.h"

#include "blocks/analog_rules.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/tests/edition_fixture.h"
#include "simulation/run_tables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lumora {
namespace {

using testing::EditionTest;

// Fills the global block tables by hand and compares the resulting rows with the texts the window
// should show, once per edition. The fill gives one row per used block and leaves the live columns
// empty; the live cells come from a separate call that reads coil links, network results, the
// operand image and the run states. SetUp therefore has to clear the run tables as well as the
// program, or values from an earlier test would show up as live texts.
class ParamRowsTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        ResetProgram();
        NewProgram();
        // 255 everywhere: no coils.
        auto* links = reinterpret_cast<int16_t*>(&CoilTables);
        // Going over the whole structure as 16-bit values reaches every coil table in it, so no
        // stale link points at a line.
        for (size_t i = 0; i < sizeof CoilTables / sizeof(int16_t); ++i) links[i] = kNoLine;
        std::memset(&gintNetworkResults, 0, sizeof gintNetworkResults);
        std::memset(gintOperandImage, 0, sizeof gintOperandImage);
        context.dayName = [](int day) { return std::string("D") + std::to_string(day); };
    }
    // An index past the last row gives an empty list, so a missing row fails the comparison
    // instead of reading out of bounds.
    std::vector<std::string> Row(ParamTab tab, int index = 0) {
        const auto rows = ParamRows(tab, context);
        if (index >= static_cast<int>(rows.size())) return {};
        return rows[static_cast<size_t>(index)].cells;
    }
    std::string Live(ParamTab tab, int n, int column) {
        for (const auto& c : ParamLiveCells(tab, n, ".", &fault))
            if (c.column == column) return c.text;
        return "<none>";
    }
    ParamFillContext context;
    std::string fault;
};

TEST_P(ParamRowsTest, OnlyUsedBlocksAreListedInOrder) {
    for (int tab = 0; tab < ParamTabCount(); ++tab) EXPECT_TRUE(ParamRows(ParamTab(tab), context).empty());
    // Block 15 is marked before block 2 to show that rows follow the block index, not the order of
    // use.
    gbytTimerParams[15][0] = kFlagUsed;
    gbytTimerParams[2][0] = kFlagUsed;
    const auto rows = ParamRows(ParamTab::Timers, context);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0], "T 3");
    EXPECT_EQ(rows[1].cells[0], "T 16");
    EXPECT_EQ(rows[1].cells.size(), 10u);
    // A used time switch without days is left out; one with a first day only shows "--" after it.
    gbytTimeSwitchParams[4][0] = kFlagUsed;
    gbytTimeSwitchParams[9][0] = kFlagUsed;
    gbytTimeSwitchParams[9][1] = 3;
    gbytTimeSwitchParams[9][3] = 6;
    gbytTimeSwitchParams[9][4] = 5;
    gbytTimeSwitchParams[9][5] = 18;
    const auto clocks = ParamRows(ParamTab::TimeSwitches, context);
    ASSERT_EQ(clocks.size(), 1u);
    // The bytes from index 3 on are hour and minute of the on time, then of the off time: 6, 5, 18
    // and an untouched 0 give "06 : 05" and "18 : 00".
    EXPECT_EQ(clocks[0].cells, (std::vector<std::string>{"RTC 10", "D3", "--", "06 : 05", "18 : 00", "", "No", ""}));
    EXPECT_EQ(ParamTabCount(), telvik() ? 6 : 5);
    EXPECT_EQ(ParamBlockCount(ParamTab::HourMeters), telvik() ? 4 : 0);
}

TEST_P(ParamRowsTest, TimerTexts) {
    uint8_t* t = gbytTimerParams[0];
    t[0] = kFlagUsed | kFlagLocked;
    // The low nibble is the base of the first preset and the high nibble that of the second. So
    // the digits 0 1 2 5 read 012.5 s, and 0 5 3 0 read 05:30 m:s.
    t[1] = 0x10;  // preset 1 seconds, preset 2 minutes:seconds
    const uint8_t p1[4] = {0, 1, 2, 5}, p2[4] = {0, 5, 3, 0};
    std::memcpy(t + 3, p1, 4);
    std::memcpy(t + 7, p2, 4);
    gstrTimerComments[0] = "pump";
    // The mode number picks the letter, 0 for A up to 8 for I. A mode that doesn't use the second
    // preset shows "--", though its digits are stored; for mode 7 this depends on the edition,
    // marked here by nullptr.
    const struct {
        int mode;
        const char* letter;
        const char* off;
    } modes[] = {{0, "A", "--"},        {2, "C", "--"},    {3, "D", "05:30 m:s"},
                 {6, "G", "05:30 m:s"}, {7, "H", nullptr}, {8, "I", "--"}};
    for (const auto& m : modes) {
        t[2] = static_cast<uint8_t>(m.mode);
        const auto row = Row(ParamTab::Timers);
        EXPECT_EQ(row[3], m.letter);
        EXPECT_EQ(row[4], "012.5 s");
        const char* off = m.off ? m.off : (telvik() ? "05:30 m:s" : "--");
        EXPECT_EQ(row[5], off) << "mode " << m.mode;
        EXPECT_EQ(row[8], "Yes");
        EXPECT_EQ(row[9], "pump");
        // These columns belong to the live refresh, so the fill must leave them empty.
        for (int live : {1, 2, 6, 7}) EXPECT_EQ(row[static_cast<size_t>(live)], "");
    }
    const uint8_t half[4] = {0, 0, 0, 5}, hm[4] = {1, 2, 3, 0};
    EXPECT_EQ(TimerPresetText(half, 0, ","), "000,5 s");
    EXPECT_EQ(TimerPresetText(hm, 1, "."), "12:30 m:s");
    EXPECT_EQ(TimerPresetText(hm, 2, "."), "12:30 h:m");
}

TEST_P(ParamRowsTest, CounterTexts) {
    uint8_t* k = gbytCounterParams[1];
    k[0] = kFlagUsed | kCounterFlagRetentive;
    const uint8_t digits[5] = {0, 1, 2, 3, 4};
    std::memcpy(k + 1, digits, 5);
    const struct {
        int decimals;
        const char* telvik;
    } cases[] = {{0, "01234"}, {1, "0123.4"}, {2, "012.34"}, {4, "0.1234"}};
    for (const auto& c : cases) {
        // The decimal places sit in the top three bits beside the other flags, so the byte is
        // rebuilt whole each time. Mardun ignores them and shows 01234 in all cases.
        k[0] = static_cast<uint8_t>((c.decimals << 5) | kFlagUsed | kCounterFlagRetentive);
        const auto row = Row(ParamTab::Counters);
        EXPECT_EQ(row[0], "C 2");
        EXPECT_EQ(row[4], telvik() ? c.telvik : "01234");
        EXPECT_EQ(row[7], "No");
        EXPECT_EQ(row[8], "Yes");
    }
}

TEST_P(ParamRowsTest, AnalogAndCompareTexts) {
    uint8_t* a = gbytAnalogParams[11];
    a[0] = kFlagUsed;
    a[3] = 1 * 2 + 8 * 16;  // V2 against the reference
    a[4] = 3;
    gstrAnalogComments[11] = "level";
    EXPECT_EQ(Row(ParamTab::Analogs),
              (std::vector<std::string>{"A 12", "V2", "<=", "Vref", "", "", "", "No", "level"}));
    // 7 * 2 + 4 * 16 = 78: V8 against V5. A high nibble below 8 names a channel, so no reference
    // appears.
    a[3] = 7 * 2 + 4 * 16;
    a[4] = 5;
    const auto row = Row(ParamTab::Analogs);
    EXPECT_EQ(row[1], "V8");
    EXPECT_EQ(row[2], "<>");
    EXPECT_EQ(row[3], "V5");

    uint8_t* p = gbytCompareParams[0];
    p[0] = 128 | kFlagUsed;  // operator field 8, as a new program leaves it: ">"
    // The low nibble 2 is C3 and the high nibble 4 is C5. Unlike the analog selection, the first
    // operand isn't doubled.
    p[6] = 2 + 16 * 4;
    EXPECT_EQ(Row(ParamTab::Compares), (std::vector<std::string>{"P 1", "C3", ">", "C5", "", "", "", "NO", ""}));
    // The high nibble 3 is "<=". With the absolute value flag set, the counter still stored in the
    // high nibble of the selection byte is ignored.
    p[0] = (3 << 4) | kCompareFlagAbsValue | kFlagUsed | kFlagLocked;
    const auto abs = Row(ParamTab::Compares);
    EXPECT_EQ(abs[2], "<=");
    EXPECT_EQ(abs[3], "Abs.Value");
    EXPECT_EQ(abs[7], "YES");
}

TEST_P(ParamRowsTest, HourMeterTexts) {
    if (!telvik()) {
        // Even a meter marked as used must not appear in Mardun, which has no hour meters.
        gbytHourMeterParams[0][0] = kFlagUsed;
        EXPECT_TRUE(ParamRows(ParamTab::HourMeters, context).empty());
        return;
    }
    const uint8_t digits[5] = {1, 2, 3, 4, 5};
    // Meters 1 and 3 are used and 2 is not, so the second row must be labelled E 3: row position
    // and block number differ.
    for (int m : {0, 2}) {
        gbytHourMeterParams[m][0] = kFlagUsed;
        std::memcpy(gbytHourMeterParams[m] + 1, digits, 5);
    }
    gstrHourMeterComments[2] = "motor";
    const char* presets[3] = {"123.45", "1234.5", "12345"};
    for (int base = 0; base < 3; ++base) {
        // The time base lies in bits 2 and 3 of the flags; the digits stay the same and only the
        // point moves.
        gbytHourMeterParams[2][0] = static_cast<uint8_t>(kFlagUsed | (base << 2));
        const auto rows = ParamRows(ParamTab::HourMeters, context);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].cells[0], "E 3");
        EXPECT_EQ(rows[1].cells[4], presets[base]);
        EXPECT_EQ(rows[1].cells[9], "motor");
    }
}

// Turns a row label back into a block index, the opposite of the fill. A number beyond the kind's
// blocks, such as A 13, or a label without a number gives -1.
TEST_P(ParamRowsTest, LabelsNameTheirBlocks) {
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::Timers, "T 16"), 15);
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::TimeSwitches, "RTC 10"), 9);
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::Analogs, "A 13"), -1);
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::Timers, ""), -1);
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::Counters, "C x"), -1);
}

TEST_P(ParamRowsTest, LiveCoilsOutputsAndTimes) {
    uint8_t* t = gbytTimerParams[4];
    t[0] = kFlagUsed;
    t[1] = 0x10;
    t[2] = 4;  // a two-preset mode
    CoilTables.TT[4] = 7;
    gintNetworkResults.Or3[7] = 1;
    gintOperandImage[72 + 4] = 1;
    TimerRunState.ElapsedSeconds[4] = 12.34;
    // The phase chooses which preset's base formats the elapsed time: phase 1 uses seconds and
    // phase 2 minutes, so 65.2 shows as 01:05 m:s.
    gbytTimerPhase[4] = 1;
    EXPECT_EQ(Live(ParamTab::Timers, 4, 1), "Y");
    EXPECT_EQ(Live(ParamTab::Timers, 4, 2), "<none>");  // no reset coil: left alone
    EXPECT_EQ(Live(ParamTab::Timers, 4, 6), "012.3 s");
    EXPECT_EQ(Live(ParamTab::Timers, 4, 7), "Yes");
    gbytTimerPhase[4] = 2;
    TimerRunState.ElapsedSeconds[4] = 65.2;
    EXPECT_EQ(Live(ParamTab::Timers, 4, 6), "01:05 m:s");
    // Mode 0 has no second preset, and the refresh must say so too, since the mode can differ from
    // the one shown before.
    t[2] = 0;
    EXPECT_EQ(Live(ParamTab::Timers, 4, 5), "--");
    // A damaged link is an error of the refresh, not a cell.
    CoilTables.RT[4] = 300;
    EXPECT_THROW(ParamLiveCells(ParamTab::Timers, 4, ".", &fault), std::exception);

    // The direction coil gives "D" while its line is on and "U" while it is off.
    CoilTables.DC[0] = 7;
    EXPECT_EQ(Live(ParamTab::Counters, 0, 3), "D");
    gintNetworkResults.Or3[7] = 0;
    EXPECT_EQ(Live(ParamTab::Counters, 0, 3), "U");
    CounterRunState.Value[0] = telvik() ? 1.5f : 42.0f;
    gbytCounterParams[0][0] = 2 << 5;
    EXPECT_EQ(Live(ParamTab::Counters, 0, 5), telvik() ? "001.50" : "00042");
    // Time switch outputs start at 136 in the operand image, so 136 + 9 is RTC 10.
    gintOperandImage[136 + 9] = 1;
    EXPECT_EQ(Live(ParamTab::TimeSwitches, 9, 5), "Yes");
}

TEST(ParamTimes, ElapsedAndMeterSteps) {
    const struct {
        double t;
        int base;
        const char* text;
    } elapsed[] = {{7.5, 0, "007.5 s"},      {75.4, 1, "01:15 m:s"},   {119.4, 1, "01:59 m:s"},
                   {119.6, 1, "02:00 m:s"},  {120.0, 1, "02:00 m:s"},  {3725, 2, "01:02 h:m"},
                   {3599.4, 2, "00:59 h:m"}, {3599.9, 2, "01:00 h:m"}, {6000, 1, "100:00 m:s"}};
    // The time is rounded to whole seconds before it is split; 119.6 thus gives 02:00 and not
    // 01:60. Minutes and hours are cut, not rounded: 3599.4 seconds are still 00:59 h:m.
    for (const auto& e : elapsed) EXPECT_EQ(TimerElapsedText(e.t, e.base, "."), e.text) << e.t;
    EXPECT_EQ(MeterStepsText(3'599'964, 0, "."), "999.99");
    EXPECT_EQ(MeterStepsText(35'999'640, 1, "."), "9999.9");
    // Full counts only: 7199 seconds are one second short of two hours and show as 1.
    EXPECT_EQ(MeterStepsText(7'199, 2, "."), "00001");
    EXPECT_EQ(MeterStepsText(99'999'999, 0, "."), "999.99");  // capped at 99999 counts
    EXPECT_EQ(MeterStepsText(35.6, 0, "."), "000.01");        // to the nearest second first
}

TEST_P(ParamRowsTest, LiveAnalogAndCompareValues) {
    uint8_t* a = gbytAnalogParams[0];
    a[0] = kFlagUsed | (2 << 5);
    // 1234 is split as 4 * 256 + 210, with 45 in byte 5 as the minus sign. Mardun ignores the sign
    // and the places and shows 1234.
    a[1] = 1234 / 256;
    a[2] = 1234 % 256;
    a[3] = 1 * 2 + 8 * 16;
    a[5] = 45;
    gintAnalogInputs[1] = 523;
    // Gives channel V2 one decimal place, so the input 523 shows as 0052.3.
    if (telvik()) gbytAnalogScaling[1][0] = 1;
    gintOperandImage[256] = 1;
    EXPECT_EQ(Live(ParamTab::Analogs, 0, 4), telvik() ? "0052.3" : "0523");
    EXPECT_EQ(Live(ParamTab::Analogs, 0, 5), telvik() ? "-012.34" : "1234");
    EXPECT_EQ(Live(ParamTab::Analogs, 0, 6), "Yes");
    a[3] = 1 * 2 + 0 * 16;  // V2 against V1
    gintAnalogInputs[0] = 12;
    // Against a channel, the cell uses that channel's own scaling; the two places of the block
    // apply to its reference only.
    EXPECT_EQ(Live(ParamTab::Analogs, 0, 5), telvik() ? "00012" : "0012");
    EXPECT_TRUE(fault.empty());

    uint8_t* p = gbytCompareParams[3];
    p[0] = kCompareFlagAbsValue | kFlagUsed;
    const uint8_t digits[5] = {0, 0, 5, 0, 0};
    std::memcpy(p + 1, digits, 5);
    // The live reference drops its leading zeros in Telvik and keeps all five digits in Mardun.
    EXPECT_EQ(Live(ParamTab::Compares, 3, 5), telvik() ? "500" : "00500");
    EXPECT_EQ(Live(ParamTab::Compares, 3, 3), "Abs.Value");
}

INSTANTIATE_EDITIONS(ParamRowsTest);

}  // namespace
}  // namespace lumora
