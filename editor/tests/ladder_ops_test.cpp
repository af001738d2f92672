/*
 * Checks what placing, inverting, deleting and inserting do to the grid, the undo count, and the
 * parameters, comments and run values that belong to an element. A case sets the palette choice
 * with Choose and the target with AimContact, AimCoil or Current, which write the editor's globals
 * directly, then calls the operation and reads the globals back. An element's block is released
 * when its last use goes, so several cases turn on how uses are counted. Rungs and block tables
 * count from 0: T3 is entry 2.
 */
#include "editor/ladder_ops.h"

#include "editor/cell_drawing.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor_fixture.h"
#include "model/run_state.h"

#include <algorithm>

namespace lumora {
namespace {

using testing::Cell;
using testing::EditorEditionTest;
using testing::EditorTest;
using testing::gUndoSteps;
using testing::PutCoil;
using testing::PutContact;

// Chooses an element in the palette and aims it at a visible cell, as a click would.
void Choose(int16_t category, int16_t code, int number) {
    gintPaletteCategory = category;
    // The palette shows 16 numbers to a page, so number 20 is row 3, and its cell value is
    // kNumberBase + 19.
    gintPaletteRow = static_cast<int16_t>((number - 1) % 16);
    gintPaletteCode = code;
    gintPaletteNumber = static_cast<int16_t>(kNumberBase + number - 1);
}
// Slots run row by row with three contacts to a rung: slot 5 is the second visible rung, column 6.
// Entry 1 of gintCurrentCell is the rung's first cell, entry 0 the target itself.
void AimContact(int slot) {
    gintSelectedColumn = kSelContact;
    gintSelectedSlot = static_cast<int16_t>(slot);
    gintCurrentCell[1] = static_cast<int16_t>((gintTopRung + slot / 3) * 12);
    gintCurrentCell[0] = static_cast<int16_t>(gintCurrentCell[1] + (slot % 3) * 3);
}
// A coil has one slot per rung and is addressed by its kind cell, column 10; the mode lies before
// it and the number after.
void AimCoil(int slot) {
    gintSelectedColumn = kSelCoil;
    gintSelectedSlot = static_cast<int16_t>(slot);
    gintCurrentCell[1] = static_cast<int16_t>((gintTopRung + slot) * 12);
    gintCurrentCell[0] = static_cast<int16_t>(gintCurrentCell[1] + 10);
    gintMenuColumn = 1;
}
// Addresses a cell by rung and column whatever the view shows, and leaves the selected column and
// slot alone. That is enough for deleting, inserting and releasing.
void Current(int rung, int column) {
    gintCurrentCell[1] = static_cast<int16_t>(rung * 12);
    gintCurrentCell[0] = static_cast<int16_t>(rung * 12 + column);
    gintMenuColumn = column == 10 ? 1 : 0;
}

TEST_F(EditorTest, ContactInTheThirdPositionOfAnEmptyRungBringsItsLinks) {
    Choose(0, kKindInputI, 1);
    AimContact(2);
    PlaceElementInCell();
    // The contact goes to columns 6 and 7. Columns 2 to 5 before it become links (133), and the
    // connection after it gets its left bit (129). The first contact position stays empty, because
    // the link starts at the connection in column 2.
    const int16_t expected[12] = {128, 128, 133, 133, 133, 133, 73, 210, 129, 128, 128, 128};
    for (int c = 0; c < 12; ++c) EXPECT_EQ(Cell(0, c), expected[c]) << "column " << c;
    EXPECT_EQ(gUndoSteps, 1);
    EXPECT_EQ(gintPaletteRow, kNoPaletteRow);  // one choice places one element
}

TEST_F(EditorTest, ContactInTheSecondPositionJoinsTheConnectionBefore) {
    Choose(0, kKindInputI, 2);
    AimContact(1);
    PlaceElementInCell();
    // The connection before the contact is joined on both sides, 128 + 1 + 4, and the one after it
    // on its left.
    EXPECT_EQ(Cell(0, 2), 133);
    EXPECT_EQ(Cell(0, 3), 73);
    EXPECT_EQ(Cell(0, 4), 211);
    EXPECT_EQ(Cell(0, 5), 129);
    EXPECT_EQ(Cell(0, 0), 128);
}

TEST_F(EditorTest, CoilOnAnEmptyRungFillsTheRungWithLinks) {
    Choose(3, kKindOutputQ, 1);
    AimCoil(0);
    PlaceElementInCell();
    // The walk goes left from column 8 and turns cells into 133 down to column 2, where it ends;
    // columns 0 and 1 are left empty.
    const int16_t expected[12] = {128, 128, 133, 133, 133, 133, 133, 133, 133, 148, 81, 210};
    for (int c = 0; c < 12; ++c) EXPECT_EQ(Cell(0, c), expected[c]) << "column " << c;
}

TEST_F(EditorTest, AnUpBitOnTheWayLeftStopsTheCoilWalk) {
    // The up bit means this connection is already fed from the rung above. The walk adds the right
    // bit here and ends, so columns 2 to 4 stay as they were.
    Cell(0, 5) = 128 + kWireUp;
    Choose(1, kKindTimerT, 3);
    AimCoil(0);
    PlaceElementInCell();
    EXPECT_EQ(Cell(0, 9), 84);  // trigger input by default
    EXPECT_EQ(Cell(0, 8), 133);
    EXPECT_EQ(Cell(0, 6), 133);
    EXPECT_EQ(Cell(0, 5), 128 + kWireUp + kWireRight);
    EXPECT_EQ(Cell(0, 3), 128);  // the walk stopped
    EXPECT_EQ(Cell(0, 2), 128);
}

TEST_F(EditorTest, AnElementInTheWayStopsTheWalkAfterItsConnection) {
    // The contact fills columns 6 and 7, so the walk links column 8 and goes no further; column 5
    // beyond the contact keeps 128.
    PutContact(0, 2, kKindInputI, 1);
    Choose(2, kKindCounterC, 1);
    AimCoil(0);
    PlaceElementInCell();
    EXPECT_EQ(Cell(0, 9), 67);
    EXPECT_EQ(Cell(0, 8), 133);
    EXPECT_EQ(Cell(0, 5), 128);
    EXPECT_EQ(Cell(0, 6), 73);
}

// T3 replaces itself, so its settings and comment must survive, but the coil mode falls back from
// reset to the timer's default, trigger.
TEST_F(EditorTest, PlacingTheSameElementAgainKeepsItsBlockAndResetsTheCoilMode) {
    PutCoil(0, kCoilReset, kKindTimerT, 3);
    gbytTimerParams[2][2] = 7;
    gstrTimerComments[2] = "pump delay";
    Choose(1, kKindTimerT, 3);
    AimCoil(0);
    PlaceElementInCell();
    EXPECT_EQ(Cell(0, 9), kCoilTrigger);
    EXPECT_EQ(gbytTimerParams[2][2], 7);
    EXPECT_EQ(gstrTimerComments[2], "pump delay");
}

// The open and the closed form share one block, so changing one into the other must not count as
// the last use going.
TEST_F(EditorTest, PlacingTheOtherFormOfABlockKeepsItsParametersAndComment) {
    PutContact(0, 0, kKindTimerT + kInvertedOffset, 3);  // t3, normally closed
    gbytTimerParams[2][2] = 5;
    gstrTimerComments[2] = "door";
    Choose(1, kKindTimerT, 3);
    AimContact(0);
    PlaceElementInCell();
    EXPECT_EQ(Cell(0, 0), kKindTimerT);
    EXPECT_EQ(gbytTimerParams[2][2], 5);
    EXPECT_EQ(gstrTimerComments[2], "door");
}

// T3 had no other use, so overwriting it clears its parameters and comment.
TEST_F(EditorTest, OverwritingAnotherElementReleasesItsBlock) {
    PutContact(0, 0, kKindTimerT, 3);
    gbytTimerParams[2][2] = 5;
    gstrTimerComments[2] = "door";
    Choose(2, kKindCounterC, 1);
    AimContact(0);
    PlaceElementInCell();
    EXPECT_EQ(Cell(0, 0), kKindCounterC);
    EXPECT_EQ(gbytTimerParams[2][2], 0);
    EXPECT_EQ(gstrTimerComments[2], "");
}

TEST_F(EditorTest, RefusedPlacementsStillTakeTheirUndoStepAndClearTheChoice) {
    // X elements exist as coils here but not as contacts. The undo step is taken even though the
    // cell stays empty.
    Choose(9, kKindTextX, 1);
    AimContact(0);
    PlaceElementInCell();
    EXPECT_EQ(Cell(0, 0), 128);
    EXPECT_EQ(gUndoSteps, 1);
    EXPECT_EQ(gintPaletteRow, kNoPaletteRow);

    Choose(0, kKindInputI, 1);  // an input cannot be a coil
    AimCoil(0);
    PlaceElementInCell();
    EXPECT_EQ(Cell(0, 10), 128);
    EXPECT_EQ(gUndoSteps, 2);

    Choose(0, kKindInputI, 1);  // a connection cell takes nothing and no undo step
    gintSelectedColumn = kSelConnection;
    PlaceElementInCell();
    EXPECT_EQ(gUndoSteps, 2);
    EXPECT_EQ(gintPaletteRow, kNoPaletteRow);
}

// X5's message is still untouched and becomes 32s throughout. X6 already has a letter, so it is
// left as it is, and its second byte stays 0 instead of turning into a space.
TEST_F(EditorTest, ASoftTextCoilFillsAnUnwrittenMessageWithSpaces) {
    Choose(9, kKindTextX, 5);
    AimCoil(0);
    PlaceElementInCell();
    EXPECT_EQ(Cell(0, 9), kCoilContactor);
    EXPECT_TRUE(std::all_of(std::begin(gbytSoftText[4]), std::end(gbytSoftText[4]), [](uint8_t b) { return b == 32; }));
    gbytSoftText[5][0] = 'A';
    Choose(9, kKindTextX, 6);
    AimCoil(1);
    PlaceElementInCell();
    EXPECT_EQ(gbytSoftText[5][0], 'A');
    EXPECT_EQ(gbytSoftText[5][1], 0);
}

TEST_F(EditorTest, ACoilInTheBottomRowScrollsOneRungDown) {
    Choose(3, kKindOutputQ, 2);
    // Row 9 is the last visible one. The view moves on to top rung 1, yet the coil still lands in
    // rung index 9, the one aimed at before the scroll.
    AimCoil(9);
    PlaceElementInCell();
    EXPECT_EQ(gintTopRung, 1);
    EXPECT_EQ(Cell(9, 10), kKindOutputQ);
}

// The refusal in the Mardun build leaves the kind cell at 128; in Telvik the coil starts in enable
// mode.
TEST_P(EditorEditionTest, HourMeterCoilsOnlyWhereTheEditionHasThem) {
    Choose(11, kKindHourMeterH, 1);
    AimCoil(0);
    PlaceElementInCell();
    if (telvik()) {
        EXPECT_EQ(Cell(0, 10), kKindHourMeterH);
        EXPECT_EQ(Cell(0, 9), kCoilEnable);
    } else {
        EXPECT_EQ(Cell(0, 10), 128);
    }
}

TEST_F(EditorTest, InversionsTurnLettersAndTimeSwitchesOnly) {
    struct Case {
        int16_t from, closed, open;
    } cases[] = {{73, 99, 73}, {146, 156, 146}, {90, 116, 90}, {128, 128, 128}, {133, 133, 133}};
    for (const auto& c : cases) {
        Cell(0, 0) = c.from;
        Current(0, 0);
        MakeContactNormallyClosed();
        EXPECT_EQ(Cell(0, 0), c.closed) << c.from;
        MakeContactNormallyOpen();
        EXPECT_EQ(Cell(0, 0), c.open) << c.from;
    }
    EXPECT_EQ(gUndoSteps, 0);  // the caller records the step
}

// Releasing a soft text fills its message with spaces, not zeros, and clears its used flag along
// with the comment.
TEST_F(EditorTest, DeletingTheOnlySoftTextCoilLeavesSpacesAndNoComment) {
    PutCoil(3, kCoilContactor, kKindTextX, 5);
    gbytSoftText[4][0] = 'H';
    gbytSoftTextUsed[4] = 1;
    gstrSoftTextComments[4] = "alarm text";
    Current(3, 10);
    DeleteCoil();
    EXPECT_EQ(Cell(3, 9), 128);
    EXPECT_EQ(Cell(3, 10), 128);
    EXPECT_EQ(Cell(3, 11), 128);
    EXPECT_TRUE(std::all_of(std::begin(gbytSoftText[4]), std::end(gbytSoftText[4]), [](uint8_t b) { return b == 32; }));
    EXPECT_EQ(gbytSoftTextUsed[4], 0);
    EXPECT_EQ(gstrSoftTextComments[4], "");
    EXPECT_EQ(gUndoSteps, 1);
}

TEST_F(EditorTest, DeletingAContactLeavesItsWires) {
    PutContact(0, 1, kKindInputI, 2);
    Cell(0, 2) = 133;
    Cell(0, 5) = 129;
    // Despite its name, DeleteCoil also deletes a contact when the current cell is one. It empties
    // the kind and number and leaves the connections on both sides.
    Current(0, 3);
    DeleteCoil();
    EXPECT_EQ(Cell(0, 3), 128);
    EXPECT_EQ(Cell(0, 4), 128);
    EXPECT_EQ(Cell(0, 2), 133);
    EXPECT_EQ(Cell(0, 5), 129);
}

TEST_F(EditorTest, EditsAreRefusedWhileASimulationRuns) {
    PutContact(0, 0, kKindInputI, 1);
    // An occupied last rung would make InsertRung show a box, so the empty box list proves that
    // run mode is checked first.
    PutContact(249, 0, kKindInputI, 2);
    gblnRunMode = true;
    Current(0, 0);
    DeleteCoil();
    DeleteRung();
    InsertRung();
    EXPECT_EQ(Cell(0, 0), kKindInputI);
    EXPECT_EQ(gUndoSteps, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(EditorTest, DeletingRungOneLeavesTheNextRungWithoutUpBits) {
    PutContact(0, 0, kKindInputI, 1);
    // This rung moves up to become the first, where no rung lies above to connect to. Its up bits
    // have to go, while the right bit stays.
    Cell(1, 2) = 128 + kWireUp + kWireRight;
    Cell(1, 5) = 128 + kWireUp;
    gstrRungComments[0] = "first";
    gstrRungComments[1] = "second";
    Current(0, 0);
    DeleteRung();
    EXPECT_EQ(Cell(0, 2), 128 + kWireRight);
    EXPECT_EQ(Cell(0, 5), 128);
    EXPECT_EQ(gstrRungComments[0], "second");
    EXPECT_EQ(gstrRungComments[249], "");
    EXPECT_EQ(gUndoSteps, 1);
}

TEST_F(EditorTest, DeletingRung250EmptiesItAndItsComment) {
    PutCoil(249, kCoilContactor, kKindOutputQ, 1);
    gstrRungComments[249] = "last";
    Current(249, 10);
    // No rung follows that could move up into this place, so the cells and the comment have to be
    // emptied explicitly.
    DeleteRung();
    for (int c = 0; c < 12; ++c) EXPECT_EQ(Cell(249, c), 128);
    EXPECT_EQ(gstrRungComments[249], "");
}

TEST_F(EditorTest, AnElementTwiceInTheRemovedRungKeepsItsBlockOnlyIfUsedElsewhere) {
    PutContact(4, 0, kKindTimerT, 2);
    PutCoil(4, kCoilTrigger, kKindTimerT, 2);
    gbytTimerParams[1][2] = 3;
    Current(4, 0);
    // The contact and the coil of T2 are both in this rung. Each is counted while the other is
    // still there, so neither looks like the last use and the parameters stay.
    RemoveRungCells();
    EXPECT_EQ(gbytTimerParams[1][2], 3);  // both counts were made before the rung went
}

TEST_F(EditorTest, InsertingMovesRungsAndCommentsDown) {
    PutContact(2, 0, kKindInputI, 3);
    gstrRungComments[2] = "third";
    // The current cell may be in whichever column; the new rung goes in above the rung that holds
    // it.
    Current(2, 3);
    InsertRung();
    EXPECT_EQ(Cell(2, 0), 128);
    EXPECT_EQ(Cell(3, 0), kKindInputI);
    EXPECT_EQ(gstrRungComments[2], "");
    EXPECT_EQ(gstrRungComments[3], "third");
    EXPECT_EQ(gUndoSteps, 1);
}

TEST_F(EditorTest, InsertingIsRefusedWhenTheLastRungHoldsAnything) {
    struct Case {
        const char* what;
        // Captureless lambdas convert to this plain function pointer, so each case can bring its
        // own setup.
        void (*fill)();
    } cases[] = {
        {"a wire bit", [] { Cell(249, 2) = 129; }},
        {"an element", [] { PutContact(249, 1, kKindInputI, 1); }},
        {"only a comment", [] { gstrRungComments[249] = "keep me"; }},
    };
    for (const auto& c : cases) {
        testing::FreshEditor();
        // The boxes outlive FreshEditor, and the size check below expects this round's box alone.
        boxes.clear();
        c.fill();
        // Rung 1 would move down if the insert went ahead, so this cell shows whether anything was
        // shifted.
        Cell(0, 0) = kKindInputI;
        Current(0, 0);
        InsertRung();
        EXPECT_EQ(Cell(0, 0), kKindInputI) << c.what;
        EXPECT_EQ(gUndoSteps, 0) << c.what;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Information);
        EXPECT_EQ(boxes.shown()[0].title, "Lumora");
    }
    // Holds because the comment case is the last in the table; the earlier rounds were wiped by
    // FreshEditor.
    EXPECT_EQ(gstrRungComments[249], "keep me");
}

TEST_F(EditorTest, InsertingAtRung250EmptiesIt) {
    Current(249, 0);
    // With the last rung current nothing moves into it, and the comment of the rung above must not
    // be copied down.
    gstrRungComments[248] = "249";
    InsertRung();
    EXPECT_EQ(gUndoSteps, 1);
    EXPECT_EQ(gstrRungComments[249], "");
    EXPECT_EQ(gstrRungComments[248], "249");
}

// ---- Block release --------------------------------------------------------------------------

TEST_F(EditorTest, ATimerUsedTwiceKeepsItsBlockUntilItsLastUseGoes) {
    PutContact(0, 0, kKindTimerT, 3);
    // The normally closed contact is a second use of the same T3, so the first deletion leaves the
    // block and the second clears it.
    PutContact(1, 0, kKindTimerT + kInvertedOffset, 3);
    gbytTimerParams[2][3] = 9;
    gstrTimerComments[2] = "t3";
    Current(0, 0);
    DeleteCoil();
    EXPECT_EQ(gbytTimerParams[2][3], 9);
    EXPECT_EQ(gstrTimerComments[2], "t3");
    Current(1, 0);
    DeleteCoil();
    EXPECT_EQ(gbytTimerParams[2][3], 0);
    EXPECT_EQ(gstrTimerComments[2], "");
}

TEST_F(EditorTest, ACoilAndAContactOfTheSameCounterAreTwoUses) {
    PutContact(0, 0, kKindCounterC, 1);
    PutCoil(1, kCoilCount, kKindCounterC, 1);
    // The arguments are the open kind, its closed form (67 + 26 = 93) and the number cell value.
    // 211 is counter 2, which the grid does not hold.
    EXPECT_TRUE(IsElementUsedMoreThanOnce(67, 93, 210));
    EXPECT_FALSE(IsElementUsedMoreThanOnce(67, 93, 211));
}

TEST_P(EditorEditionTest, ReleasedBlocksGoBackToTheirNewProgramValues) {
    // Filled with 7s so that a parameter the release fails to reset stands out.
    std::fill(&gbytCounterParams[0][0], &gbytCounterParams[0][0] + kCounterColumns, uint8_t{7});
    CounterRunState.Value[0] = 5;
    CounterRunState.Preset[0] = 5;
    PutContact(0, 0, kKindCounterC, 1);
    Current(0, 0);
    // The contact is still in the grid during this call, so one counted use means the last one.
    ReleaseBlockOnLastUse();
    for (int c = 0; c < 6; ++c) EXPECT_EQ(gbytCounterParams[0][c], 0) << c;
    if (telvik()) {
        EXPECT_EQ(gbytCounterParams[0][10], 1);  // pulses 00001
        EXPECT_EQ(gbytCounterParams[0][15], 1);  // units 00001
        EXPECT_EQ(gbytCounterParams[0][9], 0);
    }
    EXPECT_EQ(CounterRunState.Value[0], 0);
    EXPECT_EQ(CounterRunState.Preset[0], 0);

    std::fill(&gbytAnalogParams[1][0], &gbytAnalogParams[1][0] + kAnalogColumns, uint8_t{7});
    PutContact(0, 1, kKindAnalogA, 2);
    Current(0, 3);
    ReleaseBlockOnLastUse();
    EXPECT_EQ(gbytAnalogParams[1][3], 128);
    // Resting values differ by column and edition: column 3 goes to 128 in both, column 2 only in
    // the Mardun build.
    EXPECT_EQ(gbytAnalogParams[1][2], telvik() ? 0 : 128);
    EXPECT_EQ(gbytAnalogParams[1][0], 0);

    gbytCompareParams[2][0] = 3;
    PutContact(0, 2, kKindCompareP, 3);
    Current(0, 6);
    ReleaseBlockOnLastUse();
    EXPECT_EQ(gbytCompareParams[2][0], 128);
}

TEST_F(EditorTest, AReleasedHourMeterReadsPreset99999) {
    gbytHourMeterParams[1][0] = 3;
    HourMeterRunState.OperateSeconds[1] = 12;
    PutCoil(0, kCoilEnable, kKindHourMeterH, 2);
    Current(0, 10);
    ReleaseBlockOnLastUse();
    EXPECT_EQ(gbytHourMeterParams[1][0], 0);
    // The preset is held as six digits, 0 9 9 9 9 9, so a reset hour meter reads 99999 and not 0.
    for (int c = 1; c < 6; ++c) EXPECT_EQ(gbytHourMeterParams[1][c], 9);
    EXPECT_EQ(HourMeterRunState.OperateSeconds[1], 0);
}

// The palette view holds its own copy of the comments, so releasing an element has to refill it,
// or the old text would stay on show.
TEST_F(EditorTest, ReleasingAnInputEmptiesItsCommentAndRefillsThePalette) {
    gstrInputComments[1] = "start button";
    ShowPaletteCategory(0);
    EXPECT_EQ(gPaletteView.comment[1], "start button");
    PutContact(0, 0, kKindInputI, 2);
    Current(0, 0);
    DeleteCoil();
    EXPECT_EQ(gstrInputComments[1], "");
    EXPECT_EQ(gPaletteView.comment[1], "");
}

TEST_F(EditorTest, ReleasingARelayRefillsTheShownRelayPage) {
    gintPalettePage = 1;
    ShowPaletteCategory(7);
    gstrMarkerComments[19] = "M20 note";
    gstrMarkerComments[20] = "M21 note";
    // The comments were written after the page was shown, so it is refilled first. Page 1 starts
    // at M17, which puts M20 (entry 19) in row 3 and M21 in row 4.
    RefillPaletteCommentBoxes();
    EXPECT_EQ(gPaletteView.comment[3], "M20 note");
    PutContact(0, 0, kKindRelayM, 20);
    Current(0, 0);
    ReleaseBlockOnLastUse();
    EXPECT_EQ(gPaletteView.comment[3], "");
    EXPECT_EQ(gPaletteView.comment[4], "M21 note");
}

TEST_F(EditorTest, LinksAndEmptyCellsReleaseNothing) {
    gstrTimerComments[0] = "kept";
    // 133 in the kind and number columns is a link passing through, not an element, so it must not
    // be looked up in a block table.
    Cell(0, 0) = 133;
    Cell(0, 1) = 133;
    Current(0, 0);
    ReleaseBlockOnLastUse();
    Current(0, 3);
    ReleaseBlockOnLastUse();
    EXPECT_EQ(gstrTimerComments[0], "kept");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(EditorTest, ANumberOutsideTheTableIsReportedAndChangesNothing) {
    Cell(0, 0) = kKindAnalogA;
    // Number 13 gives entry 12, one past the last valid entry, 11. The release has to report it
    // and leave that neighbour untouched.
    Cell(0, 1) = kNumberBase + 12;  // A13 does not exist
    gstrAnalogComments[11] = "A12";
    Current(0, 0);
    ReleaseBlockOnLastUse();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(gstrAnalogComments[11], "A12");
}

// The hour meter (72, and 98 normally closed) is an element of the Telvik build only: in the
// Mardun build a stray hour-meter code is no kind, so its release pairs it with nothing, and the
// drawing gives it no symbol. The time switch is 146 and 156 in both; 146 + 26 is no code.
TEST_P(EditorEditionTest, TheHourMeterIsAKindOfTheTelvikBuildOnly) {
    EXPECT_EQ(IsContactSymbolKind(kKindHourMeterH, false), telvik());
    EXPECT_EQ(IsContactSymbolKind(98, true), telvik());
    EXPECT_TRUE(IsContactSymbolKind(kKindTimeSwitch, false));
    EXPECT_TRUE(IsContactSymbolKind(kKindTimeSwitchNC, true));
    // 146 + 26 = 172, and the time switch's closed form is 156.
    EXPECT_FALSE(IsContactSymbolKind(kKindTimeSwitch + kInvertedOffset, true));

    // H1 as a normally-open and a normally-closed contact: two uses of one hour meter in the
    // Telvik build, so deleting one keeps the block; in the Mardun build there is no block to
    // release, and nothing else is touched.
    gstrHourMeterComments[0] = "hours";
    gstrInputComments[0] = "kept";
    PutContact(0, 0, kKindHourMeterH, 1);
    PutContact(1, 0, 98, 1);
    Current(0, 0);
    DeleteCoil();
    EXPECT_EQ(gstrHourMeterComments[0], "hours");
    EXPECT_EQ(gstrInputComments[0], "kept");
    EXPECT_TRUE(boxes.shown().empty());

    // A released time switch pairs 146 with 156.
    gstrClockComments[2] = "weekdays";
    // The first deletion finds 156 as another use of clock 3 and keeps the comment; the second
    // finds none and clears it.
    PutContact(2, 0, kKindTimeSwitch, 3);
    PutContact(3, 0, kKindTimeSwitchNC, 3);
    Current(2, 0);
    DeleteCoil();
    EXPECT_EQ(gstrClockComments[2], "weekdays");
    Current(3, 0);
    DeleteCoil();
    EXPECT_EQ(gstrClockComments[2], "");
}

INSTANTIATE_EDITIONS(EditorEditionTest);

}  // namespace
}  // namespace lumora
