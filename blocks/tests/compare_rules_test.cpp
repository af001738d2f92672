// The compare-counter dialog's rules: the operand codec both ways and the live lines.
#include "blocks/compare_rules.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

// Checks how a compare block's seven bytes turn into dialog fields and back, and how the live
// lines read the same bytes. The flags byte holds the operator in its high nibble, 0x08 for the
// absolute value and the two low bits; five digit bytes and a selection byte follow. In the list
// of second operands index 0 is the absolute value and index n is counter n, so f1 = 0 and f2 = 1
// both name C1. The live-line test also depends on the global edition and counter state.
TEST(CompareCodec, NewProgramBlockIsC1AgainstC1) {
    const uint8_t row[7] = {128, 0, 0, 0, 0, 0, 0};
    const CompareFields f = DecodeCompare(row);
    EXPECT_EQ(f.f1, 0);
    EXPECT_EQ(f.op, 0);  // operator field 8 shows as ">"
    EXPECT_EQ(f.f2, 1);
    EXPECT_TRUE(SameCounter(f));
}

// First case: 3 * 16 + 0x08 + 0x02 for locked gives 0x3A. Second case: list index 8 is C8, stored
// as 7, so the selection is 7 * 16 + 4.
TEST(CompareCodec, RoundTrips) {
    const struct {
        CompareFields fields;
        uint8_t flags, selection;
        uint8_t digits[5];
    } cases[] = {
        {{2, 3, 0, 12345, true}, 0x3A, 2, {1, 2, 3, 4, 5}},
        {{4, 5, 8, 777, false}, 0x50, 7 * 16 + 4, {0, 0, 0, 0, 0}},  // a counter as F2 stores no reference
        {{15, 0, 0, 99999, false}, 0x08, 15, {9, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        // The row starts with all flag bits set, so a bit that the editing mode fails to clear
        // would show.
        uint8_t row[7] = {0xFF, 9, 9, 9, 9, 9, 0xFF};
        EncodeCompare(c.fields, true, row);
        EXPECT_EQ(row[kCompareFlags], c.flags);
        EXPECT_EQ(row[kCompareSelection], c.selection);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(row[kCompareReference + i], c.digits[i]);
        const CompareFields back = DecodeCompare(row);
        EXPECT_EQ(back.f1, c.fields.f1);
        EXPECT_EQ(back.f2, c.fields.f2);
        EXPECT_EQ(back.op, c.fields.op);
        EXPECT_EQ(back.locked, c.fields.locked);
        if (c.fields.f2 == 0) {
            EXPECT_EQ(back.reference, c.fields.reference);
        }
    }
}

TEST(CompareCodec, RunningKeepsTheLowBitsAndAbsValueReadsTheLowNibble) {
    uint8_t row[7] = {0x03, 0, 0, 0, 0, 0, 0};
    EncodeCompare({1, 2, 0, 5, false}, false, row);
    EXPECT_EQ(row[kCompareFlags], 0x2B);  // used and locked kept, absolute value, operator 2
    // A damaged selection byte of 16 or more still names a counter of the list.
    const uint8_t damaged[7] = {0x08, 0, 0, 1, 2, 0, 0x35};
    // Only the low nibble of 0x35 names the first counter, 5. The high nibble is ignored because
    // 0x08 selects the absolute value.
    const CompareFields f = DecodeCompare(damaged);
    EXPECT_EQ(f.f1, 5);
    EXPECT_EQ(f.f2, 0);
    EXPECT_EQ(f.reference, 120);
    const uint8_t big[7] = {0xF0, 12, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodeCompare(big).reference, 90000);  // digits above 9 read as 9
    // An operator field of 15 is out of range and falls back to 0, like the 8 of a new block.
    EXPECT_EQ(DecodeCompare(big).op, 0);
}

TEST(CompareCodec, ReferenceBox) {
    EXPECT_EQ(ReferenceText(0), "0");
    EXPECT_EQ(ReferenceText(120), "120");
    EXPECT_EQ(ReferenceOfText(""), 0);
    EXPECT_EQ(ReferenceOfText("00120"), 120);
    EXPECT_EQ(ReferenceOfText("x"), 0);
}

TEST(CompareLiveLines, CounterAndAbsoluteValue) {
    SelectEdition(Edition::Telvik);
    ResetProgram();
    gbytCounterParams[2][0] = 2 << 5;
    CounterRunState.Value[2] = 1.5f;
    EXPECT_EQ(CompareCounterLine(2), "C3 :- 001.50");
    // The live line keeps all five digits, 00120, whereas ReferenceText drops leading zeros.
    const uint8_t abs[7] = {0x08, 0, 0, 1, 2, 0, 2};
    EXPECT_EQ(CompareSecondLine(abs), "AbsVsl :-  00120");
    const uint8_t two[7] = {0x00, 0, 0, 0, 0, 0, 0x20};
    EXPECT_EQ(CompareSecondLine(two), "C3 :- 001.50");
    SelectEdition(Edition::Mardun);
    // The counter still has two decimal places in its flags, but Mardun shows whole numbers.
    CounterRunState.Value[2] = 42;
    EXPECT_EQ(CompareCounterLine(2), "C3 :- 00042");
    // The edition is global, so it is set back for the tests that follow.
    SelectEdition(Edition::Telvik);
}

}  // namespace
}  // namespace lumora
