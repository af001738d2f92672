/*
 * Checks the converters that carry block parameters between the program tables and the bytes of
 * the device program image, once per edition. A typical case fills a row in `model`, writes it
 * into `record`, checks single bytes at the offset that `layout()` gives, then reads the record
 * into `back` and compares the rows. The last argument of a writer, or the middle one of a reader,
 * sets the byte order: nonzero puts the high byte of a word first, and `GetImageWord` and
 * `GetImageLong` must be asked with the same order. Values that one side cannot hold must raise
 * `ImageError`.
 */
#include "model/block_params.h"

#include "model/program_image.h"
#include "model/program_model.h"
#include "model/tests/edition_fixture.h"

#include <cstring>
#include <memory>

using namespace lumora;
using lumora::testing::EditionTest;

namespace {

class BlockParamsTest : public EditionTest {
protected:
    // The base `SetUp` has to come first: it resets the global state and selects the edition, so
    // both models are made under the edition being tested.
    void SetUp() override {
        EditionTest::SetUp();
        model = std::make_unique<ProgramModel>();
        NewProgramTables(*model);
        back = std::make_unique<ProgramModel>();
        NewProgramTables(*back);
    }
    const ImageLayout& layout() const { return CurrentImageLayout(); }
    // Fills the row from byte 0 and leaves the bytes after the list as they were, so the list must
    // not be longer than the row.
    static void Set(uint8_t* row, std::initializer_list<uint8_t> values) {
        int i = 0;
        for (uint8_t v : values) row[i++] = v;
    }
    // Reading into a second model shows which bytes a reader replaces and which it leaves alone;
    // reading back into `model` would hide the difference.
    std::unique_ptr<ProgramModel> model, back;
    ProgramImage record;
};

TEST_P(BlockParamsTest, SinglePresetTimerKeepsTheSecondPresetDigitsOnReading) {
    // Bytes 3 to 6 are the digits of preset 1 and bytes 7 to 10 those of preset 2. Mode 0 uses one
    // preset, so 1234 goes out as 0, and the reader must leave the 5678 already in `back`.
    Set(model->gbytTimerParams[0], {3, 0x00, 0, 9, 9, 9, 9, 1, 2, 3, 4});
    TimersToImage(*model, record, 1);
    const int at = layout().timer;
    EXPECT_EQ(record[at], 3);
    EXPECT_EQ(GetImageWord(record, at + 3, true), 9999);
    EXPECT_EQ(GetImageWord(record, at + 5, true), 0);
    Set(back->gbytTimerParams[0], {0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8});
    TimersFromImage(record, 1, *back);
    const uint8_t expected[] = {3, 0, 0, 9, 9, 9, 9, 5, 6, 7, 8};
    EXPECT_EQ(0, std::memcmp(back->gbytTimerParams[0], expected, 11));
}

TEST_P(BlockParamsTest, TwoPresetTimerSwapsPresetsAndBases) {
    // Mode 3: preset 1 = 01:30 in base 1, preset 2 = 02:00 in base 2.
    Set(model->gbytTimerParams[2], {1, 0x21, 3, 0, 1, 3, 0, 0, 2, 0, 0});
    // Mode 4: preset 1 = 12:30 in base 1, preset 2 = 0045 in base 0.
    Set(model->gbytTimerParams[3], {1, 0x01, 4, 1, 2, 3, 0, 0, 0, 4, 5});
    TimersToImage(*model, record, 0);
    // In modes 3 and 4 the image holds preset 2 first, and the two halves of the base byte change
    // places with it: 0x21 becomes 0x12. Bases 1 and 2 pack a pair as high byte and low byte, so
    // 02:00 is 2 * 256 = 512, 01:30 is 256 + 30 = 286 and 12:30 is 3102, while base 0 stores 0045
    // as plain 45.
    const int t2 = layout().timer + 2 * kTimerEntrySize, t3 = layout().timer + 3 * kTimerEntrySize;
    EXPECT_EQ(record[t2 + 1], 0x12);
    EXPECT_EQ(GetImageWord(record, t2 + 3, false), 512);
    EXPECT_EQ(GetImageWord(record, t2 + 5, false), 286);
    EXPECT_EQ(record[t3 + 1], 0x10);
    EXPECT_EQ(GetImageWord(record, t3 + 3, false), 45);
    EXPECT_EQ(GetImageWord(record, t3 + 5, false), 3102);
    TimersFromImage(record, 0, *back);
    EXPECT_EQ(0, std::memcmp(back->gbytTimerParams[2], model->gbytTimerParams[2], 11));
    EXPECT_EQ(0, std::memcmp(back->gbytTimerParams[3], model->gbytTimerParams[3], 11));
}

TEST_P(BlockParamsTest, CounterFlagsMoveBetweenPositions) {
    // Bits 0 and 1 keep their places, the retentive bit moves from 4 to 2 and the point from bit 6
    // to bit 5. So 0x13 is written as 0x07 and 0x53 as 0x27.
    const uint8_t column0 = telvik() ? 0x53 : 0x13;  // used, locked, retentive (and point 2)
    model->gbytCounterParams[1][0] = column0;
    CountersToImage(*model, record, 1);
    const int at = layout().counter + layout().counterEntrySize;
    EXPECT_EQ(record[at], telvik() ? 0x27 : 0x07);
    CountersFromImage(record, 1, *back);
    EXPECT_EQ(back->gbytCounterParams[1][0], column0);
}

TEST_P(BlockParamsTest, CounterPulsesAndUnitsInBothByteOrders) {
    if (!telvik()) GTEST_SKIP() << "Mardun counters have no pulses or units";
    Set(model->gbytCounterParams[0], {1, 9, 9, 9, 9, 9, 6, 5, 5, 3, 5, 0, 0, 1, 0, 0});
    const int at = layout().counter;
    // The pulses 65535 fill both bytes with 0xFF and look alike in either order; the units, 100 =
    // 0x0064, are what tell the two orders apart.
    for (int swap : {1, 0}) {
        ProgramImage r;
        CountersToImage(*model, r, swap);
        EXPECT_EQ(r[at + 5], 0xFF);
        EXPECT_EQ(r[at + 6], 0xFF);
        EXPECT_EQ(r[at + 7], swap ? 0x00 : 0x64);
        EXPECT_EQ(r[at + 8], swap ? 0x64 : 0x00);
        EXPECT_EQ(GetImageLong(r, at + 1, swap != 0), 99999u);
        auto m = std::make_unique<ProgramModel>();
        NewProgramTables(*m);
        CountersFromImage(r, swap, *m);
        EXPECT_EQ(0, std::memcmp(m->gbytCounterParams[0], model->gbytCounterParams[0], 16)) << swap;
    }
    // Five digits can name more than the 16-bit word of the entry holds, so the writer has to
    // refuse the value rather than let it wrap to 0.
    model->gbytCounterParams[0][10] = 6;  // 65536 pulses
    EXPECT_THROW(CountersToImage(*model, record, 0), ImageError);
}

TEST_P(BlockParamsTest, TimeSwitchRoundTrip) {
    Set(model->gbytTimeSwitchParams[5], {0x07, 1, 5, 7, 30, 18, 45});
    TimeSwitchesToImage(*model, record, 1);
    const int at = layout().clock + 5 * kClockEntrySize;
    // Only bits 0 and 1 of the flag byte go into the image, so 0x07 comes back as 0x03 and the
    // round trip is compared with `expected`, not with the source row.
    const uint8_t expected[] = {0x03, 1, 5, 7, 30, 18, 45};
    EXPECT_EQ(0, std::memcmp(&record.bytes[at], expected, 7));
    TimeSwitchesFromImage(record, 1, *back);
    EXPECT_EQ(0, std::memcmp(back->gbytTimeSwitchParams[5], expected, 7)) << "other flag bits are dropped";
    record[at + 2] = 8;
    EXPECT_THROW(TimeSwitchesFromImage(record, 1, *back), ImageError);
}

TEST_P(BlockParamsTest, AnalogBlockWithNegativeReference) {
    if (!telvik()) GTEST_SKIP() << "sign and decimal point are Telvik only";
    // The table keeps the reference as a magnitude, high byte first, with the sign apart as the
    // character code 45 ('-'). The image joins them into one signed word: 0 * 256 + 150 with the
    // minus gives -150.
    Set(model->gbytAnalogParams[0], {0x21, 0, 150, 0x84, 2, 45});
    AnalogToImage(*model, record, 1);
    const int at = layout().analog;
    EXPECT_EQ(record[at], 0x19);
    EXPECT_EQ(record[at + 1], 3);
    EXPECT_EQ(record[at + 2], 1);
    EXPECT_EQ(record[at + 3], 2);
    EXPECT_EQ(static_cast<int16_t>(GetImageWord(record, at + 4, true)), -150);
    AnalogFromImage(record, 1, *back);
    EXPECT_EQ(0, std::memcmp(back->gbytAnalogParams[0], model->gbytAnalogParams[0], 6));

    // The flag byte is 0 here, so the range of the reference is checked for a block that is not in
    // use as well.
    Set(model->gbytAnalogParams[1], {0, 0x80, 1, 0x10, 0, 45});  // -32769
    EXPECT_THROW(AnalogToImage(*model, record, 1), ImageError);
    Set(model->gbytAnalogParams[1], {0, 0x80, 0, 0x10, 0, 45});  // -32768 fits
    EXPECT_NO_THROW(AnalogToImage(*model, record, 1));
}

TEST_P(BlockParamsTest, AnalogUnusedBlockKeepsItsSelectionBits) {
    model->gbytAnalogParams[2][3] = 0x12;  // inputs 2 and 2
    AnalogToImage(*model, record, 0);
    // With the used bit clear the reader gives 0x80 | 0x12 = 0x92; once the entry is marked used,
    // the same selection replaces the byte and the old 0x80 goes.
    back->gbytAnalogParams[2][3] = 0x80;  // used bit clear in the entry: bits ORed in
    AnalogFromImage(record, 0, *back);
    EXPECT_EQ(back->gbytAnalogParams[2][3], 0x92);
    record[layout().analog + 2 * kAnalogEntrySize] = 1;  // used
    AnalogFromImage(record, 0, *back);
    EXPECT_EQ(back->gbytAnalogParams[2][3], 0x12);
}

TEST_P(BlockParamsTest, MardunAnalogReferenceHasNoSign) {
    if (telvik()) GTEST_SKIP() << "Mardun layout";
    Set(model->gbytAnalogParams[0], {1, 0x7F, 0xFF, 0x84, 1});
    AnalogToImage(*model, record, 0);
    EXPECT_EQ(GetImageWord(record, layout().analog + 4, false), 32767);
    AnalogFromImage(record, 0, *back);
    EXPECT_EQ(0, std::memcmp(back->gbytAnalogParams[0], model->gbytAnalogParams[0], 5));
    // 0x8000 would fit an unsigned word, yet it is refused: without a sign the highest reference
    // is still 32767.
    model->gbytAnalogParams[0][1] = 0x80;  // 32768
    EXPECT_THROW(AnalogToImage(*model, record, 0), ImageError);
}

TEST_P(BlockParamsTest, AnalogEntryThatTheTablesCannotHoldIsRefused) {
    AnalogToImage(*model, record, 0);
    // The byte is compared after the throw to show that the entry is checked before the row is
    // changed.
    const uint8_t before = back->gbytAnalogParams[0][3];
    record[layout().analog + 1] = 9;  // input 9 does not exist
    EXPECT_THROW(AnalogFromImage(record, 0, *back), ImageError);
    EXPECT_EQ(back->gbytAnalogParams[0][3], before);
    // The input is made valid again so that only the operator can cause the second refusal.
    record[layout().analog + 1] = 1;
    record[layout().analog + 3] = 6;  // operator
    EXPECT_THROW(AnalogFromImage(record, 0, *back), ImageError);
}

TEST_P(BlockParamsTest, CompareCounters) {
    // Byte 6 packs two counters counted from 0, the first in the low half. The image counts them
    // from 1, so 0x41 is written as 2 and 5. The digits 01234 become one long.
    Set(model->gbytCompareParams[0], {0x47, 0, 1, 2, 3, 4, 0x41});
    ComparesToImage(*model, record, 1);
    const int at = layout().compare;
    EXPECT_EQ(record[at], 0x43) << "bit 2 cleared";
    EXPECT_EQ(record[at + 1], 2);
    EXPECT_EQ(record[at + 2], 5);
    EXPECT_EQ(GetImageLong(record, at + 3, true), 1234u);
    ComparesFromImage(record, 1, *back);
    EXPECT_EQ(back->gbytCompareParams[0][6], 0x41);
    EXPECT_EQ(back->gbytCompareParams[0][0], 0x43);

    record[at] |= kCompareFlagAbsValue;
    ComparesFromImage(record, 1, *back);
    EXPECT_EQ(back->gbytCompareParams[0][6], 0x01) << "fixed value: the second counter comes back 0";

    // A counter number of 0 in the image reads as index 0, the same as number 1, instead of going
    // below zero.
    record[at] = 0;
    record[at + 1] = 0;
    record[at + 2] = 0;
    ComparesFromImage(record, 1, *back);
    EXPECT_EQ(back->gbytCompareParams[0][6], 0);

    // The packed half byte can hold indexes 0 to 15, that is image numbers 1 to 16, so 17 is the
    // first one refused.
    record[at + 2] = 17;
    EXPECT_THROW(ComparesFromImage(record, 1, *back), ImageError);
}

TEST_P(BlockParamsTest, HourMeters) {
    if (!telvik()) GTEST_SKIP() << "Telvik only";
    // The time base sits in bits 2 and 3: 0x09 gives 2 and 0x0D gives 3, which both directions
    // refuse. The flag byte itself is written unchanged.
    Set(model->gbytHourMeterParams[3], {0x09, 0, 0, 1, 2, 5});  // used, time base 2
    HourMetersToImage(*model, record, 0);
    const int at = layout().hourMeter + 3 * kHourMeterEntrySize;
    EXPECT_EQ(record[at], 0x09);
    EXPECT_EQ(GetImageLong(record, at + 1, false), 125u);
    HourMetersFromImage(record, 0, *back);
    EXPECT_EQ(0, std::memcmp(back->gbytHourMeterParams[3], model->gbytHourMeterParams[3], 6));
    model->gbytHourMeterParams[3][0] = 0x0D;  // time base 3
    EXPECT_THROW(HourMetersToImage(*model, record, 0), ImageError);
    record[at] = 0x0D;
    EXPECT_THROW(HourMetersFromImage(record, 0, *back), ImageError);
}

TEST_P(BlockParamsTest, ScalingMinimumValue) {
    if (!telvik()) GTEST_SKIP() << "Telvik only";
    // Byte 1 is the sign of the first value and bytes 2 to 6 its digits, so this is -32768, the
    // lowest signed word. The second value, 00100, follows in the same form from byte 7.
    Set(model->gbytAnalogScaling[1], {2, 45, 3, 2, 7, 6, 8, 0, 0, 0, 1, 0, 0});
    ScalingToImage(*model, record, 1);
    const int at = layout().scaling + kScalingEntrySize;
    EXPECT_EQ(record[at], 2);
    EXPECT_EQ(record[at + 1], 0x80);
    EXPECT_EQ(record[at + 2], 0x00);
    EXPECT_EQ(GetImageWord(record, at + 3, true), 100);
    ScalingFromImage(record, 1, *back);
    EXPECT_EQ(0, std::memcmp(back->gbytAnalogScaling[1], model->gbytAnalogScaling[1], 13));
    model->gbytAnalogScaling[1][6] = 9;  // -32769
    EXPECT_THROW(ScalingToImage(*model, record, 1), ImageError);
}

TEST_P(BlockParamsTest, SoftTextFieldsAndBlanks) {
    std::memset(model->gbytSoftText[0], 32, kSoftTextCells);
    // Code 96 opens a field: its kind comes next, then its number. Kind 1 counts from 1 in the
    // table and from 0 in the image, so 5 is written as 4, while the 5 after kind 7 stays.
    Set(model->gbytSoftText[1], {'A', 96, 1, 5, 3, 96, 7, 5, 3, 'Z'});
    const uint8_t table1[] = {'A', 96, 1, 5, 3, 96, 7, 5, 3, 'Z'};
    SoftTextToImage(*model, record, 0);
    const int at0 = layout().softText, at1 = at0 + kSoftTextCells;
    for (int c = 0; c < kSoftTextCells; ++c) EXPECT_EQ(record[at0 + c], 128) << c;
    const uint8_t image1[] = {'A', 96, 1, 4, 3, 96, 7, 5, 3, 'Z'};
    EXPECT_EQ(0, std::memcmp(&record.bytes[at1], image1, sizeof image1));
    EXPECT_EQ(0, std::memcmp(model->gbytSoftText[1], table1, sizeof table1)) << "the table is left as it was";
    SoftTextFromImage(record, 0, *back);
    EXPECT_EQ(0, std::memcmp(back->gbytSoftText[1], table1, sizeof table1));
    for (int c = 0; c < kSoftTextCells; ++c) EXPECT_EQ(back->gbytSoftText[0][c], 32) << c;
}

TEST_P(BlockParamsTest, SoftTextKind8CarriesANumberOnlyInTelvik) {
    Set(model->gbytSoftText[2], {96, 8, 5, 0});
    SoftTextToImage(*model, record, 0);
    EXPECT_EQ(record[layout().softText + 2 * kSoftTextCells + 2], telvik() ? 4 : 5);
}

TEST_P(BlockParamsTest, SoftTextMarkerInTheLastCellsAndNumber255) {
    model->gbytSoftText[3][35] = 96;
    EXPECT_NO_THROW(SoftTextToImage(*model, record, 0));
    const int at3 = layout().softText + 3 * kSoftTextCells;
    EXPECT_EQ(record[at3 + 35], 96) << "written as the table holds it";
    back->gbytSoftText[0][0] = 'Q';
    // The bad marker is in text 3, yet text 0 must stay untouched too, so the whole record has to
    // be checked before the first text is copied.
    EXPECT_THROW(SoftTextFromImage(record, 0, *back), ImageError);
    EXPECT_EQ(back->gbytSoftText[0][0], 'Q') << "nothing taken from a refused record";
    record[at3 + 35] = 128;
    record[at3] = 96;
    record[at3 + 1] = 1;
    // Reading adds 1 to the number of a kind 1 field, and 255 + 1 does not fit the table's byte.
    record[at3 + 2] = 255;
    EXPECT_THROW(SoftTextFromImage(record, 0, *back), ImageError);
}

TEST_P(BlockParamsTest, TimerEntryWithAModeOrBaseTheEditionLacksIsRefused) {
    TimersToImage(*model, record, 0);
    // Modes count from 0, so the number of modes is itself the first invalid mode. It is set back
    // to 0 below so that base 3 is refused on its own account.
    record[layout().timer + 2] = static_cast<uint8_t>(Series().timerModes);
    EXPECT_THROW(TimersFromImage(record, 0, *back), ImageError);
    record[layout().timer + 2] = 0;
    record[layout().timer + 1] = 3;
    EXPECT_THROW(TimersFromImage(record, 0, *back), ImageError);
}

INSTANTIATE_EDITIONS(BlockParamsTest);

}  // namespace
