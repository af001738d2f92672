// The Parameters printout: the rows of each block kind from their tables (both editions), the
// section pattern, the whole printout on a recording printer, and the set-up outcomes.
#include "editions/series.h"
#include "model/cp1252.h"
#include "model/program_model.h"
#include "model/tests/edition_fixture.h"
#include "platform/message_box.h"
#include "printing/parameters_printout.h"
#include "printing/tests/recording_printer.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::testing;

namespace {

// Stores digit values, not characters: "0125" becomes 0, 1, 2, 5. No end mark is written, so cells
// behind the text keep what they held.
void SetDigits(uint8_t* cells, const char* digits) {
    for (int i = 0; digits[i]; ++i) cells[i] = static_cast<uint8_t>(digits[i] - '0');
}

// A coil of kind and number in rung `rung`, so that the used flags find the block.
void UseBlock(int rung, int16_t kind, int number) {
    // Each rung starts with the same contact, number 1, and only the coil in cells 9 to 11
    // differs. Cell 0 may be overwritten afterwards to use another block as the contact.
    gintLadderCells[CellIndex(rung, 0)] = kKindInputI;
    gintLadderCells[CellIndex(rung, 1)] = kNumberBase;
    gintLadderCells[CellIndex(rung, 2)] = 133;
    gintLadderCells[CellIndex(rung, 5)] = 133;
    gintLadderCells[CellIndex(rung, 8)] = 133;
    gintLadderCells[CellIndex(rung, 9)] = kCoilContactor;
    gintLadderCells[CellIndex(rung, 10)] = kind;
    // Numbers are stored from kNumberBase upwards, so block 1 is kNumberBase itself and block 3 is
    // kNumberBase + 2.
    gintLadderCells[CellIndex(rung, 11)] = static_cast<int16_t>(kNumberBase + number - 1);
}

// The cases run in both editions; telvik() picks the expected texts where they differ. Each case
// starts from a reset program, so parameter cells it doesn't set are those of an empty program.
class ParametersTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        ResetProgram();
    }
};

TEST_P(ParametersTest, TimeSwitchRows) {
    // A block with no days set prints its name and two tabs, without times.
    EXPECT_EQ(TimeSwitchRow(0), "\t\t\tRTC1\t\t");
    uint8_t* p = gbytTimeSwitchParams[1];
    // Cells 1 and 2 hold the day range, 3 and 4 the switch-on hour and minute, 5 and 6 the
    // switch-off time. Single digits are padded, so 8 and 5 give 08 : 05.
    p[1] = 1, p[2] = 5, p[3] = 8, p[4] = 5, p[5] = 17, p[6] = 30;
    EXPECT_EQ(TimeSwitchRow(1), "\t\t\tRTC2\t\tMO - FR\t\tON - 08 : 05\t\tOFF - 17 : 30");
    p = gbytTimeSwitchParams[2];
    // A zero in only the first day cell does not empty the row as it does for RTC1: the days print
    // as two 0x80 characters converted to UTF-8, followed by both times.
    p[1] = 0, p[2] = 3;
    EXPECT_EQ(TimeSwitchRow(2), "\t\t\tRTC3\t\t" + Cp1252ToUtf8("\x80\x80") + "\t\tON - 00 : 00\t\tOFF - 00 : 00");
    gbytTimeSwitchParams[3][1] = 9;  // a day the table cannot hold
    EXPECT_THROW(TimeSwitchRow(3), std::out_of_range);
}

TEST_P(ParametersTest, TimerRows) {
    uint8_t* t = gbytTimerParams[1];
    // Cell 1 holds the time units, the low four bits for preset 1 and the high four for preset 2:
    // 0 is SEC, 1 is MM:SS, 2 is HH:MM. Cell 2 is the mode, 0 for type A, 1 for B, 3 for D.
    t[1] = 0x00, t[2] = 1;
    SetDigits(t + 3, "0125");
    EXPECT_EQ(TimerRow(1), "\t\t\tT2\t\tType - B\t\t\t\t\t012.5\tSEC\t");
    t = gbytTimerParams[0];
    t[1] = 0x10, t[2] = 3;  // preset 1 in seconds, preset 2 in minutes and seconds
    // The unit decides how four digits are read: 1000 in seconds has one decimal and prints 100.0,
    // while 0230 in minutes and seconds prints 02:30.
    SetDigits(t + 3, "1000");
    SetDigits(t + 7, "0230");
    EXPECT_EQ(TimerRow(0), "\t\t\tT1\t\tType - D\t\t100.0\tSEC\t;\t02:30\tMM:SS");
    t = gbytTimerParams[2];
    t[1] = 0x02, t[2] = 0;
    SetDigits(t + 3, "1230");
    EXPECT_EQ(TimerRow(2), "\t\t\tT3\t\tType - A\t\t12:30\tHH:MM\t");
}

TEST_P(ParametersTest, EveryTwoPresetModePrintsItsSecondPreset) {
    // Modes 3 to 7 (Mardun: 3 to 6) time an on and an off phase.
    for (int mode = 0; mode <= (telvik() ? 13 : 12); ++mode) {
        uint8_t* t = gbytTimerParams[4];
        t[1] = 0x20, t[2] = static_cast<uint8_t>(mode);
        SetDigits(t + 3, "0010");
        // The second preset is filled for every mode, so a mode that should leave it out is caught
        // if it prints it. The high half of 0x20 makes its unit HH:MM.
        SetDigits(t + 7, "0105");
        const bool two = mode >= 3 && mode <= (telvik() ? 7 : 6);
        EXPECT_EQ(TimerRow(4).find(";\t01:05\tHH:MM") != std::string::npos, two) << "mode " << mode;
    }
}

TEST_P(ParametersTest, CounterRows) {
    uint8_t* c = gbytCounterParams[0];
    SetDigits(c + 1, "01234");
    if (telvik()) {
        SetDigits(c + 6, "00010");
        SetDigits(c + 11, "00100");
        // The bits from 5 up hold the number of decimals: 2 << 5 turns the digits 01234 into
        // 012.34.
        c[0] = 2 << 5;
        EXPECT_EQ(CounterRow(0),
                  "\t\t\tC1\tSet Point   =\t012.34\t\tNumber of Pulses  =\t00010"
                  "\t\tDesired Display Units  =     00100");
        c[0] = 0;
        // With no decimals the set point has no point at its end, unlike FormatNumberText with 0.
        // The 26 characters compared end with the tab behind the set point.
        EXPECT_EQ(CounterRow(0).substr(0, 26), "\t\t\tC1\tSet Point   =\t01234\t");
    } else {
        c[0] = 2 << 5;  // no decimal point in this edition
        EXPECT_EQ(CounterRow(0), "\t\t\tC1\t\tSet Point\t=\t01234");
    }
}

TEST_P(ParametersTest, AnalogRows) {
    uint8_t* a = gbytAnalogParams[0];
    // The reference value is split into two bytes, high byte first: 1234 is 4 * 256 + 210.
    a[1] = 1234 / 256, a[2] = 1234 % 256;
    a[3] = 8 << 4 | 0 << 1;  // V1 against the reference value
    a[4] = 2;
    if (telvik()) {
        a[5] = 45;
        // One decimal in the bits from 5 up, and the character code 45, a minus sign, in cell 5:
        // 1234 prints as -123.4. With both cells zero a blank takes the place of the sign.
        a[0] = 1 << 5;
        EXPECT_EQ(AnalogRow(0), "\t\t\tA1\t\tFunction\t-\tV1 Base\t>=\t-123.4");
        a[5] = 0, a[0] = 0;
        EXPECT_EQ(AnalogRow(0), "\t\t\tA1\t\tFunction\t-\tV1 Base\t>=\t 1234");
    } else {
        a[1] = 0, a[2] = 77;
        EXPECT_EQ(AnalogRow(0), "\t\t\tA1\t\tFunction\t-\tV1 Base\t>=\t0077");
    }
    a[3] = 9 << 4 | 5 << 1;  // V6 against input code 9: nothing
    a[4] = 5;
    EXPECT_EQ(AnalogRow(0), "\t\t\tA1\t\tFunction\t-\tV6 Ext B\t<>\t");
    // The left operand sits in the bits from 1 up and the right one in the high four bits, both
    // counted from 0, so 2 and 7 are V3 and V8. Without an operator the tabs around it disappear
    // too.
    a[3] = 7 << 4 | 2 << 1;
    a[4] = 9;  // no operator
    EXPECT_EQ(AnalogRow(0), "\t\t\tA1\t\tFunction\t-\tV3 Ext AV8 Ext C");
}

TEST_P(ParametersTest, CompareRows) {
    uint8_t* p = gbytCompareParams[0];
    // The high half of cell 0 is the operator, 4 for "=" and 0 for ">". Cell 6 holds both counters
    // from 0: low half 2 is C3, high half 4 is C5.
    p[0] = 0x41, p[6] = 2 | (4 << 4);
    EXPECT_EQ(CompareRow(0), "\t\t\tP1\t\tFunction\t-\tC3\t=\tC5");
    p[0] = 0x59;  // operator 5 against the fixed value
    // Bit 3 of cell 0 (0x59 against 0x41) selects the fixed value, whose five digits fill cells 1
    // to 5 just before the counter numbers in cell 6.
    SetDigits(p + 1, "00420");
    EXPECT_EQ(CompareRow(0), "\t\t\tP1\t\tFunction\t-\tC3\t<>\t00420");
    p[0] = 0x01;
    EXPECT_EQ(CompareRow(0), "\t\t\tP1\t\tFunction\t-\tC3\t>\tC5");
}

TEST_P(ParametersTest, SoftTextLinesWalkTheirOwnCells) {
    uint8_t* m = gbytSoftText[0];
    std::fill(m, m + kSoftTextCells, uint8_t(32));
    const char* hello = "LEVEL";
    for (int i = 0; hello[i]; ++i) m[i] = static_cast<uint8_t>(hello[i]);
    // A counter field at cell 10 reaches into line 2; line 2 starts at its own first cell.
    m[10] = 96, m[11] = 2, m[12] = 3, m[13] = 1;
    EXPECT_EQ(SoftTextLine(0, 0), "LEVEL     C 03 :- Current Count \t");
    EXPECT_EQ(SoftTextLine(0, 1), "\x03\x01          ");
    // Line 3: a timer preset field of a timer in mode D, then a clock date field.
    gbytTimerParams[1][2] = 3;
    m[24] = 96, m[25] = 1, m[26] = 2, m[27] = 0, m[28] = 0;
    m[29] = 96, m[30] = 7, m[31] = 0, m[32] = 0;
    EXPECT_EQ(SoftTextLine(0, 2), "T 02 :- Preset Off Time\tDate\t");
    // An hour-meter field only in the Telvik edition; any other kind is skipped.
    std::fill(m, m + kSoftTextCells, uint8_t(32));
    // Telvik's field takes five cells and leaves seven blanks. Mardun drops just the marker 96 and
    // prints 8, 1 and 2 as characters, leaving eight blanks.
    m[0] = 96, m[1] = 8, m[2] = 1, m[3] = 2;
    EXPECT_EQ(SoftTextLine(0, 0),
              telvik() ? "H 01 :- Operate Time \t       " : std::string("\x08\x01\x02") + "        ");
}

TEST_P(ParametersTest, HourMeterRowsOnlyInTelvik) {
    // The row text is expected alike in both editions; that Mardun leaves the whole section out is
    // checked in the whole printout below.
    uint8_t* h = gbytHourMeterParams[0];
    SetDigits(h + 1, "12345");
    h[0] = 0 << 2;
    EXPECT_EQ(HourMeterRow(0), "\t\t\tH1\tSet Point   =\t123.45");
    h[0] = 1 << 2;
    EXPECT_EQ(HourMeterRow(0), "\t\t\tH1\tSet Point   =\t1234.5");
    // Here the code counts the other way from the counter's: 0 gives two decimals, 1 gives one and
    // 2 gives none.
    h[0] = 2 << 2;
    EXPECT_EQ(HourMeterRow(0), "\t\t\tH1\tSet Point   =\t12345");
}

TEST_P(ParametersTest, TheWholePrintoutFitsOnePageWithItsFooter) {
    RecordingPlatform platform;
    TestResponder responder;
    UseBlock(0, kKindTimerT, 2);
    UseBlock(1, kKindCounterC, 1);
    UseBlock(2, kKindTextX, 3);
    if (telvik()) UseBlock(3, kKindHourMeterH, 1);
    gbytSoftTextUsed[2] = 1;
    gstrProjectInfo[0] = "Mixer";
    PrintParameters();
    EXPECT_TRUE(responder.shown().empty()) << responder.lastText();
    EXPECT_EQ(platform.printer.orientation, kPortrait);
    EXPECT_EQ(platform.printer.font, "Arial");
    EXPECT_EQ(platform.printer.endDocs, 1);
    ASSERT_EQ(platform.printer.pages.size(), 1u);
    const auto text = platform.printer.AllText();
    // Gives the index of a line, or text.size() when it is missing; sections that must not appear
    // are checked by that value.
    auto at = [&](const std::string& line) { return std::find(text.begin(), text.end(), line) - text.begin(); };
    const auto timers = at("\t\tTimer Block Parameters"), counters = at("\t\tCounter Block Parameters"),
               soft = at("\t\tSoft Text Message Block Parameters"), hours = at("\t\tHour Meter Block Parameters");
    ASSERT_LT(timers, counters);
    ASSERT_LT(counters, soft);
    EXPECT_EQ(text[timers + 3], "\t\t\tTIMER\t\tType  \t\t\tSP ON\t\t\tSP OFF");
    EXPECT_EQ(text[timers + 5].substr(0, 6), "\t\t\tT2\t");
    EXPECT_EQ(text[soft + 3], "\t\t\tX3 - ");
    EXPECT_EQ(at("\t\tTimer Switch Block Parameters"), static_cast<long>(text.size()));
    if (telvik())
        EXPECT_LT(soft, hours);
    else
        EXPECT_EQ(hours, static_cast<long>(text.size()));
    // The page is filled to a count of 65, two of them the counted lines without text, then
    // its footer.
    EXPECT_EQ(text[63], std::string(96, '_'));
    // 63 recorded lines come before the rule at index 63. The footer then runs blank, page, blank,
    // project, which puts the page number at 65 and the project at 67.
    EXPECT_EQ(text[65], "\t\tPage         : 1");
    EXPECT_EQ(text[67], "\t\tProject      : Mixer");
}

TEST_P(ParametersTest, NothingUsedNoPrinterCancelAndFailure) {
    TestResponder responder;
    RecordingPlatform platform;
    // The dialog counter shows the order of the checks: an empty program and a missing printer are
    // both reported before the set-up dialog is opened.
    PrintParameters();  // an empty ladder
    EXPECT_EQ(responder.lastText(), "Nothing to Print! ");
    EXPECT_EQ(responder.shown().back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(platform.dialogs, 0);

    UseBlock(0, kKindTimerT, 1);
    responder.clear();
    platform.printers = 0;
    PrintParameters();
    EXPECT_EQ(responder.lastText(), "No printer is available for printing. Add one from Control Panel.");
    EXPECT_EQ(platform.dialogs, 0);

    responder.clear();
    platform.printers = 1;
    platform.answer = SetupAnswer::Cancelled;
    PrintParameters();
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(platform.dialogs, 1);
    EXPECT_TRUE(platform.printer.pages.empty());

    // A non-empty failure makes the dialog throw before it gives its answer, so the Cancelled left
    // from above plays no part.
    platform.failure = "The file /nowhere/out.pdf cannot be written.";
    PrintParameters();
    EXPECT_EQ(responder.lastText(), platform.failure);
    EXPECT_EQ(responder.shown().back().icon, MsgIcon::Critical);
    EXPECT_EQ(responder.shown().back().title, "Lumora");
    EXPECT_TRUE(platform.printer.pages.empty());
    EXPECT_EQ(platform.printer.endDocs, 0);
}

TEST_P(ParametersTest, AnErrorInASectionEndsTheDocumentAndIsShown) {
    TestResponder responder;
    RecordingPlatform platform;
    UseBlock(0, kKindRelayM, 1);
    // Replaces the input contact that UseBlock wrote; the number in cell 1 stays 1, which makes it
    // RTC1.
    gintLadderCells[CellIndex(0, 0)] = kKindTimeSwitch;  // RTC1 as the first contact
    gbytTimeSwitchParams[0][1] = 12;                     // a damaged day
    PrintParameters();
    // The exception from the row must not leave the print job open: the document is ended once and
    // the error is still shown.
    EXPECT_EQ(platform.printer.endDocs, 1);
    EXPECT_EQ(responder.lastText(), "Subscript out of range");
    EXPECT_EQ(responder.shown().back().icon, MsgIcon::Critical);
}

INSTANTIATE_EDITIONS(ParametersTest);

}  // namespace
