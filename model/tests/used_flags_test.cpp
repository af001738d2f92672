#include "model/program_model.h"
#include "model/run_state.h"
#include "model/used_flags.h"
#include "model/tests/edition_fixture.h"

using namespace lumora;
using lumora::testing::EditionTest;

namespace {
class UsedFlagsTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        ResetProgram();
        NewProgram();
    }
    void Contact(int rung, int pos, int16_t kind, int16_t number) {
        gintLadderCells[CellIndex(rung, 3 * pos)] = kind;
        gintLadderCells[CellIndex(rung, 3 * pos + 1)] = number;
    }
    void Coil(int rung, int16_t function, int16_t kind, int16_t number) {
        gintLadderCells[CellIndex(rung, 9)] = function;
        gintLadderCells[CellIndex(rung, 10)] = kind;
        gintLadderCells[CellIndex(rung, 11)] = number;
    }
    static bool Used(const uint8_t* row) { return row[0] & kFlagUsed; }
};
}  // namespace

TEST_P(UsedFlagsTest, CompareCounterMarksTheCountersItCompares) {
    gbytCompareParams[0][6] = 0x42;  // C3 with C5
    gbytCompareParams[1][6] = 0x27;  // C8 with the fixed value
    gbytCompareParams[1][0] |= kCompareFlagAbsValue;
    Contact(0, 0, kKindCompareP, 210);
    Contact(1, 0, 106, 211);
    UpdateBlockUsedFlags();
    EXPECT_TRUE(Used(gbytCompareParams[0]));
    EXPECT_TRUE(Used(gbytCompareParams[1]));
    EXPECT_TRUE(Used(gbytCounterParams[2]));
    EXPECT_TRUE(Used(gbytCounterParams[4]));
    EXPECT_TRUE(Used(gbytCounterParams[7]));
    EXPECT_FALSE(Used(gbytCounterParams[1])) << "the high nibble of a fixed-value compare names no counter";
}

TEST_P(UsedFlagsTest, CoilsOldNumbersAndClearedBits) {
    gbytTimerParams[9][0] = kFlagUsed | kFlagLocked;  // stale bit from a file
    Coil(0, kCoilReset, kKindTimerT, 212);            // T3 only as reset coil
    Coil(1, kCoilDirection, kKindCounterC, 49 + 5);   // C6 by its direction input, old encoding
    Coil(2, kCoilContactor, kKindTextX, 210);
    Contact(3, 2, kKindTimeSwitchNC, 225);
    Contact(4, 1, kKindAnalogA, 60);  // A12 in the old encoding
    UpdateBlockUsedFlags();
    EXPECT_TRUE(Used(gbytTimerParams[2]));
    EXPECT_FALSE(Used(gbytTimerParams[9]));
    EXPECT_TRUE(gbytTimerParams[9][0] & kFlagLocked) << "only bit 0 is recomputed";
    EXPECT_TRUE(Used(gbytCounterParams[5]));
    EXPECT_EQ(gbytSoftTextUsed[0], 1);
    EXPECT_TRUE(Used(gbytTimeSwitchParams[15]));
    EXPECT_TRUE(Used(gbytAnalogParams[11]));
}

TEST_P(UsedFlagsTest, DamagedNumberCellsAreSkipped) {
    Contact(0, 0, kKindTimerT, 300);   // T91
    Contact(0, 1, kKindCompareP, 10);  // index -39
    Coil(0, kCoilContactor, kKindTextX, 400);
    UpdateBlockUsedFlags();
    for (auto& t : gbytTimerParams) EXPECT_FALSE(Used(t));
    for (auto& p : gbytCompareParams) EXPECT_FALSE(Used(p));
}

TEST_P(UsedFlagsTest, PurgeRestoresDefaultsAndKeepsUsedComments) {
    Contact(5, 0, 101 /* K NC */, 212);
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

TEST_P(UsedFlagsTest, TextMessagesNamedByNoCoilAreEmptied) {
    Coil(7, kCoilContactor, kKindTextX, 211);  // X2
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
