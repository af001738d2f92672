/*
 * Tests how the selection moves through the ladder grid with GoToCell, keys, the wheel and the
 * rung number buttons, and how the view follows. A cell has two addresses: its index in the grid,
 * rung * 12 + column, and a kind with a slot counted from the top visible row. Scrolling changes
 * the slot but not the index, so the tests check gintTopRung, gintCurrentCell and gintSelectedSlot
 * against each other. The grid has 250 rungs with ten in view, which makes 240 the highest top
 * rung.
 */
#include "editor/selection.h"
#include "platform/hook_testing.h"

#include "editor/cell_drawing.h"
#include "editor/view_refresh.h"
#include "editor_fixture.h"

namespace lumora {
namespace {

using testing::Cell;
using testing::EditorEditionTest;
using testing::EditorTest;
using testing::PutContact;

TEST_F(EditorTest, GoToCellRefusesIndicesOutsideTheGrid) {
    // The highest index accepted in these tests is 2998, column 10 of rung index 249. A refused
    // index changes neither the scroll nor the selection.
    EXPECT_FALSE(GoToCell(2999));
    EXPECT_FALSE(GoToCell(-1));
    EXPECT_EQ(gintTopRung, 0);
    EXPECT_EQ(gintSelectedColumn, kSelNone);
}

TEST_F(EditorTest, GoToCellScrollsOnlyWhenTheRungIsOutOfView) {
    // The last row traced: 2944 is 245 * 12 + 4, so rung index 245 and column 4, the second cell
    // of position 1. Top rung 245 is past the limit and becomes 240, which puts the rung in row 5
    // and the contact in slot 5 * 3 + 1 = 16.
    struct Case {
        int cell;
        int top;
        int kind;
        int slot;
    } cases[] = {
        {2998, 240, kSelCoil, 9},      // rungs 241..250 shown
        {130, 10, kSelCoil, 0},        // rung index 10 comes to the top
        {14, 0, kSelConnection, 3},    // in view: no scroll
        {2944, 240, kSelContact, 16},  // rung index 245, column 4
    };
    for (const auto& c : cases) {
        SetTopRung(0);
        EXPECT_TRUE(GoToCell(c.cell)) << c.cell;
        EXPECT_EQ(gintTopRung, c.top) << c.cell;
        EXPECT_EQ(gintSelectedColumn, c.kind) << c.cell;
        EXPECT_EQ(gintSelectedSlot, c.slot) << c.cell;
        EXPECT_EQ(CellBackColour(c.kind, c.slot), kSelectionColour) << c.cell;
        EXPECT_EQ(gbytRememberedCellKind, c.kind + 1) << c.cell;
    }
}

TEST_F(EditorTest, ACellInViewNeverScrolls) {
    SetTopRung(100);
    EXPECT_TRUE(GoToCell(109 * 12 + 6));
    EXPECT_EQ(gintTopRung, 100);
    EXPECT_EQ(gintSelectedSlot, 29);
}

TEST_F(EditorTest, RememberKeepsThePreviousMemoryWhenNothingIsSelected) {
    GoToCell(12 * 3 + 10);
    EXPECT_EQ(gbytRememberedCellKind, 3);
    DrawSelectedCell();
    // The remembered kind is the selection kind plus one, so 1 stands for a contact. The values
    // differ from the coil just visited; had DrawSelectedCell left it selected, the next call
    // would write 3 back.
    gbytRememberedCellKind = 1;
    gintRememberedCellSlot = 4;
    RememberSelectedCell();
    EXPECT_EQ(gbytRememberedCellKind, 1);
    EXPECT_EQ(gintRememberedCellSlot, 4);
    ReselectRememberedCell();
    EXPECT_EQ(gintSelectedColumn, kSelContact);
    EXPECT_EQ(gintSelectedSlot, 4);
    EXPECT_EQ(gintCurrentCell[0], 12 + 3);
}

TEST_F(EditorTest, ARefreshLeavesNoCellInTheSelectionColour) {
    GoToCell(0);
    RefreshLadderView(0);
    for (int p = 0; p < 30; ++p) {
        EXPECT_NE(gLadderView.contactBack[p], kSelectionColour);
        EXPECT_NE(gLadderView.connectBack[p], kSelectionColour);
    }
    for (int q = 0; q < 10; ++q) EXPECT_EQ(gLadderView.coilBack[q], kCoilBackColour);
}

TEST_F(EditorTest, CountUsedRungs) {
    EXPECT_EQ(CountUsedRungs(), 0);
    gstrRungComments[10] = "a comment alone";
    EXPECT_EQ(CountUsedRungs(), 0);
    Cell(249, 5) = 129;
    // The result reaches up to the last used rung and is not a tally: one wire at index 249 gives
    // 250.
    EXPECT_EQ(CountUsedRungs(), 250);
}

TEST_F(EditorTest, DownOnTheBottomRowScrollsAndKeepsTheCell) {
    SetTopRung(0);
    // Slot 28 is row 9, position 1. The first Down has no visible row below, so it scrolls by one
    // and the same cell moves to row 8, slot 25. Only the second Down moves on by twelve cells.
    SelectCell(kSelContact, 28);
    const int16_t cell = gintCurrentCell[0];
    EXPECT_TRUE(LadderWindowKeyDown(kKeyDown, 0));
    EXPECT_EQ(gintTopRung, 1);
    EXPECT_EQ(gintCurrentCell[0], cell);
    EXPECT_EQ(gintSelectedSlot, 25);  // the same cell one row higher
    LadderWindowKeyDown(kKeyDown, 0);
    EXPECT_EQ(gintCurrentCell[0], cell + 12);

    SetTopRung(240);
    SelectCell(kSelCoil, 9);
    LadderWindowKeyDown(kKeyDown, 0);
    EXPECT_EQ(gintTopRung, 240);
    EXPECT_EQ(gintSelectedSlot, 9);
}

TEST_F(EditorTest, PageKeysWorkWithoutASelection) {
    SetTopRung(235);
    LadderWindowKeyDown(kKeyPageDown, 0);
    // A page is ten rungs, cut at the ends: 235 + 10 stops at 240, and 7 - 10 stops at 0.
    EXPECT_EQ(gintTopRung, 240);
    SetTopRung(7);
    LadderWindowKeyDown(kKeyPageUp, 0);
    EXPECT_EQ(gintTopRung, 0);
    LadderWindowKeyDown(kKeyEnd, kCtrlMask);
    EXPECT_EQ(gintTopRung, 240);
    EXPECT_FALSE(LadderWindowKeyDown(kKeyHome, 0));
    EXPECT_EQ(gintTopRung, 240);
    LadderWindowKeyDown(kKeyHome, kCtrlMask);
    EXPECT_EQ(gintTopRung, 0);
    EXPECT_FALSE(LadderWindowKeyDown(kKeyDown, 0));  // arrows need a selection
}

TEST_F(EditorTest, ArrowKeysKeepTheKindOfTheSelection) {
    SelectCell(kSelCoil, 4);
    EXPECT_FALSE(LadderWindowKeyDown(kKeyLeft, 0));
    EXPECT_FALSE(LadderWindowKeyDown(kKeyRight, 0));
    EXPECT_EQ(gintSelectedSlot, 4);
    DeselectPresentCell();
    SelectCell(kSelConnection, 2);
    LadderWindowKeyDown(kKeyRight, 0);
    EXPECT_EQ(gintSelectedColumn, kSelConnection);
    // Slots run on across rows, so Right from the last connection of row 0 lands on the first of
    // row 1.
    EXPECT_EQ(gintSelectedSlot, 3);
    LadderWindowKeyDown(kKeyLeft, 0);
    LadderWindowKeyDown(kKeyLeft, 0);
    EXPECT_EQ(gintSelectedSlot, 1);
}

TEST_F(EditorTest, NoWindowKeyActsWhileACommentBoxHasTheFocus) {
    SelectCell(kSelContact, 0);
    gblnCommentEditing = true;
    EXPECT_FALSE(LadderWindowKeyDown(kKeyDown, 0));
    EXPECT_FALSE(LadderWindowKeyDown(kKeyPageDown, 0));
    EXPECT_EQ(gintSelectedSlot, 0);
    EXPECT_EQ(gintTopRung, 0);
}

TEST_F(EditorTest, OneRungPerWheelMessageWithinTheRange) {
    for (int i = 0; i < 240; ++i) MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(gintTopRung, 240);
    MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(gintTopRung, 240);
    MouseWheel(0, 7, 0, 0);  // a small delta is one message too
    EXPECT_EQ(gintTopRung, 239);
    SetTopRung(0);
    MouseWheel(0, 120, 0, 0);
    EXPECT_EQ(gintTopRung, 0);
}

TEST_F(EditorTest, ScrollingTheSelectedRungOutOfViewAndBack) {
    SelectCell(kSelContact, 1);
    SetTopRung(5);
    for (int p = 0; p < 30; ++p) EXPECT_NE(gLadderView.contactBack[p], kSelectionColour);
    // The index survives while its rung is out of view, which lets the cell be coloured again when
    // the rung comes back.
    EXPECT_EQ(gintCurrentCell[0], 3);
    EXPECT_TRUE(blnIgnoreNextClick);
    ScrollerTimerTick();
    EXPECT_FALSE(blnIgnoreNextClick);
    SetTopRung(0);
    EXPECT_EQ(gLadderView.contactBack[1], kSelectionColour);
}

TEST_F(EditorTest, NumberButtonMarksTheRungAndMakesColumnZeroCurrent) {
    SetTopRung(35);
    NumberButtonMouseUp(2, false, true);
    // Row 2 under top rung 35 is rung index 37, and 37 * 12 = 444.
    EXPECT_EQ(gintCurrentCell[0], 444);
    EXPECT_EQ(intMarkedRung, 2);
    EXPECT_TRUE(gLadderView.numberPressed[2]);
    for (int c = 6; c < 9; ++c) EXPECT_EQ(gLadderView.contactBack[c], kSelectionColour);
    EXPECT_EQ(gLadderView.coilBack[2], kSelectionColour);
    RefreshLadderView(0);
    EXPECT_TRUE(gLadderView.numberPressed[2]);  // a redraw keeps the button pressed
    SelectRung(2);
    SelectRung(-1);
    EXPECT_FALSE(gLadderView.numberPressed[2]);
    EXPECT_EQ(gLadderView.coilBack[2], kCoilBackColour);
    EXPECT_EQ(intMarkedRung, -1);
}

TEST_F(EditorTest, ARightClickOnAnUnpressedNumberMarksNothing) {
    bool popped = false;
    static bool* flag;
    flag = &popped;
    SoleListener(gEditorHooks.popupCellMenu, [](bool) { *flag = true; });
    NumberButtonMouseUp(4, true, false);
    EXPECT_EQ(intMarkedRung, -1);
    EXPECT_FALSE(popped);
}

TEST_P(EditorEditionTest, HelpTopicFollowsTheElement) {
    struct Case {
        int16_t code;
        int telvik, mardun;
    } cases[] = {{81, 50, 50}, {128, 10, 360}, {72, 21, 360}, {156, 90, 90}, {114, 119, 119}, {133, 10, 360}};
    // Codes 128 and 133, empty and link, share one topic per edition. Code 72, the hour meter,
    // joins them in the edition that has no such element.
    for (const auto& c : cases)
        EXPECT_EQ(TopicNumber(HelpTopicOfCode(c.code)), telvik() ? c.telvik : c.mardun) << c.code;
}

TEST_F(EditorTest, ConnectionDeleteEmptiesOnlyThatCell) {
    Cell(0, 8) = 128 + kWireDown;
    Cell(1, 8) = 128 + kWireUp + kWireRight;
    SelectCell(kSelConnection, 5);
    ConnectionKeyDown(kKeyDelete, 0);
    EXPECT_EQ(Cell(1, 8), 128);
    // A mouse toggle changes both halves of a vertical wire, but Delete works on one cell, so the
    // down bit above stays.
    EXPECT_EQ(Cell(0, 8), 128 + kWireDown);
    EXPECT_EQ(testing::gUndoSteps, 1);
}

TEST_F(EditorTest, ShiftDeleteOnACoilRemovesTheRungCtrlShiftDeleteOnlyTheElement) {
    PutContact(0, 0, kKindInputI, 1);
    Cell(0, 9) = 148;
    Cell(0, 10) = kKindOutputQ;
    Cell(0, 11) = 210;
    Cell(1, 0) = kKindInputI;
    Cell(1, 1) = 211;
    SelectCell(kSelCoil, 0);
    CellKeyDown(kKeyDelete, kShiftMask | kCtrlMask);
    EXPECT_EQ(Cell(0, 10), 128);
    EXPECT_EQ(Cell(0, 0), kKindInputI);
    CellKeyDown(kKeyDelete, kShiftMask);
    // Rung 0 held 210 here, so 211 can only have come from the rung below.
    EXPECT_EQ(Cell(0, 1), 211);  // rung 2 moved up
}

INSTANTIATE_EDITIONS(EditorEditionTest);

}  // namespace
}  // namespace lumora
