/*
 * Checks how the used flags are rebuilt from the ladder grid and what the purges then erase. The
 * tests place contact and coil cells, set parameter bytes and comments by hand, call
 * UpdateBlockUsedFlags and look at bit 0 of the rows. The purge tests call it first as well,
 * because the purges go by those flags.
 */
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/used_flags.h"
#include "model/testing/program_builder.h"
#include "model/tests/edition_fixture.h"

using namespace lumora;
using lumora::testing::EditionTest;
// The number cells are written as they stand (old encodings among them).
using lumora::testing::PutCoilCell;
using lumora::testing::PutContactCell;

namespace {
class UsedFlagsTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        ResetProgram();
        NewProgram();
    }
    static bool Used(const uint8_t* row) { return row[0] & kFlagUsed; }
};
}  // namespace

// Byte 6 packs two counter indexes. In 0x42 the low nibble gives index 2 (C3) and the high nibble
// index 4 (C5); in 0x27 only the low nibble counts, index 7 (C8), as the row compares with a fixed
// value.
TEST_P(UsedFlagsTest, CompareCounterMarksTheCountersItCompares) {
    gbytCompareParams[0][6] = 0x42;  // C3 with C5
    gbytCompareParams[1][6] = 0x27;  // C8 with the fixed value
    gbytCompareParams[1][0] |= kCompareFlagAbsValue;
    PutContactCell(0, 0, kKindCompareP, 210);
    PutContactCell(1, 0, 106, 211);
    UpdateBlockUsedFlags();
    EXPECT_TRUE(Used(gbytCompareParams[0]));
    EXPECT_TRUE(Used(gbytCompareParams[1]));
    EXPECT_TRUE(Used(gbytCounterParams[2]));
    EXPECT_TRUE(Used(gbytCounterParams[4]));
    EXPECT_TRUE(Used(gbytCounterParams[7]));
    EXPECT_FALSE(Used(gbytCounterParams[1])) << "the high nibble of a fixed-value compare names no counter";
}

// Numbers come in two encodings: 212 gives index 2 counted from 210, and 54 gives index 5 counted
// from 49. A coil marks its block whatever its mode, so a reset or direction coil alone is enough.
TEST_P(UsedFlagsTest, CoilsOldNumbersAndClearedBits) {
    gbytTimerParams[9][0] = kFlagUsed | kFlagLocked;        // stale bit from a file
    PutCoilCell(0, kCoilReset, kKindTimerT, 212);           // T3 only as reset coil
    PutCoilCell(1, kCoilDirection, kKindCounterC, 49 + 5);  // C6 by its direction input, old encoding
    PutCoilCell(2, kCoilContactor, kKindTextX, 210);
    PutContactCell(3, 2, kKindTimeSwitchNC, 225);
    PutContactCell(4, 1, kKindAnalogA, 60);  // A12 in the old encoding
    UpdateBlockUsedFlags();
    EXPECT_TRUE(Used(gbytTimerParams[2]));
    EXPECT_FALSE(Used(gbytTimerParams[9]));
    EXPECT_TRUE(gbytTimerParams[9][0] & kFlagLocked) << "only bit 0 is recomputed";
    EXPECT_TRUE(Used(gbytCounterParams[5]));
    EXPECT_EQ(gbytSoftTextUsed[0], 1);
    EXPECT_TRUE(Used(gbytTimeSwitchParams[15]));
    EXPECT_TRUE(Used(gbytAnalogParams[11]));
}

// The numbers give indexes 90, -39 and 190, which lie outside the tables. Without the range checks
// the marking would write outside the arrays.
TEST_P(UsedFlagsTest, DamagedNumberCellsAreSkipped) {
    PutContactCell(0, 0, kKindTimerT, 300);   // T91
    PutContactCell(0, 1, kKindCompareP, 10);  // index -39
    PutCoilCell(0, kCoilContactor, kKindTextX, 400);
    UpdateBlockUsedFlags();
    for (auto& t : gbytTimerParams) EXPECT_FALSE(Used(t));
    for (auto& p : gbytCompareParams) EXPECT_FALSE(Used(p));
}

TEST_P(UsedFlagsTest, PurgeRestoresDefaultsAndKeepsUsedComments) {
    PutContactCell(5, 0, 101 /* K NC */, 212);
    gstrInputCommentsB[2] = "K3 stays";
    gstrInputComments[2] = "I3 goes";
    gstrTimerComments[0] = "unused timer";
    gbytTimerParams[0][3] = 5;
    gbytCounterParams[3][2] = 7;
    gbytAnalogParams[1][1] = 9;
    gbytCompareParams[2][0] = 0x31;  // stale used bit... cleared by UpdateBlockUsedFlags
    CounterRunState.Value[3] = 12;
    UpdateBlockUsedFlags();
    PurgeUnusedBlocks();
    EXPECT_EQ(gstrInputCommentsB[2], "K3 stays");
    EXPECT_TRUE(gstrInputComments[2].empty());
    EXPECT_TRUE(gstrTimerComments[0].empty());
    EXPECT_EQ(gbytTimerParams[0][3], 0);
    EXPECT_EQ(gbytCounterParams[3][2], 0);
    EXPECT_EQ(gbytCounterParams[3][10], telvik() ? 1 : 0);
    EXPECT_EQ(gbytCounterParams[3][15], telvik() ? 1 : 0);
    EXPECT_EQ(CounterRunState.Value[3], 0);
    EXPECT_EQ(gbytAnalogParams[1][1], 0);
    EXPECT_EQ(gbytAnalogParams[1][2], 128);
    EXPECT_EQ(gbytAnalogParams[1][3], 128);
    EXPECT_EQ(gbytCompareParams[2][0], 128);
}

// Number 211 gives index 1, so X2 keeps its text and index 2 loses both text and comment.
TEST_P(UsedFlagsTest, TextMessagesNamedByNoCoilAreEmptied) {
    PutCoilCell(7, kCoilContactor, kKindTextX, 211);  // X2
    gbytSoftText[1][0] = 'A';
    gbytSoftText[2][0] = 'B';
    gstrSoftTextComments[2] = "orphan";
    UpdateBlockUsedFlags();
    PurgeUnusedTextMessages();
    EXPECT_EQ(gbytSoftText[1][0], 'A');
    EXPECT_EQ(gbytSoftText[2][0], 0);
    EXPECT_TRUE(gstrSoftTextComments[2].empty());
    EXPECT_TRUE(IsElementUsed(kKindTextX, 114, 1));
    EXPECT_FALSE(IsElementUsed(kKindTextX, 114, 2));
}

INSTANTIATE_EDITIONS(UsedFlagsTest);
