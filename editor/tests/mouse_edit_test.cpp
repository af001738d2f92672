/*
 * Drives the ladder editor's mouse handlers with presses at chosen points of a 97 by 49 cell, then
 * reads back the grid, the undo count and the selection. Slots count the visible cells three to a
 * row, so slot 4 is row 1, position 1, and SetTopRung decides which rung row 0 shows. A rung takes
 * twelve grid columns: contacts start at 0, 3 and 6, connections sit at 2, 5 and 8. Selection, run
 * mode, palette choice and the ignore-next-click flag are globals, so the order of calls inside a
 * test matters.
 */
#include "editor/mouse_edit.h"
#include "platform/hook_testing.h"

#include "editor/palette.h"
#include "editor/selection.h"
#include "editor_fixture.h"

namespace lumora {
namespace {

using testing::Cell;
using testing::EditorTest;
using testing::gUndoSteps;
using testing::PutContact;

constexpr float W = 97, H = 49;
constexpr float kMidX = W / 2, kMidY = H / 2;

TEST_F(EditorTest, APressInTheMiddleOfAnEmptyPositionTogglesAJoiningLink) {
    Cell(0, 2) = 128;
    Cell(0, 5) = 128;
    ContactMouseDown(1, MouseButton::Left, kMidX, kMidY, W, H);
    // A link fills both cells of the position with 133, which is 128 + 1 + 4, and also sets the
    // wire bit facing it in the connection on either side, all as one undo step.
    EXPECT_EQ(Cell(0, 3), 133);
    EXPECT_EQ(Cell(0, 4), 133);
    EXPECT_EQ(Cell(0, 2), 128 + kWireRight);
    EXPECT_EQ(Cell(0, 5), 128 + kWireLeft);
    EXPECT_EQ(gUndoSteps, 1);
    EXPECT_EQ(gintSelectedSlot, 1);
    ContactMouseDown(1, MouseButton::Left, kMidX, kMidY, W, H);
    EXPECT_EQ(Cell(0, 3), 128);
    EXPECT_EQ(Cell(0, 2), 128 + kWireRight);  // the wires stay
    EXPECT_EQ(gUndoSteps, 2);
}

TEST_F(EditorTest, NoLinkInTheFirstPositionOutsideTheBandOrOverAnElement) {
    ContactMouseDown(0, MouseButton::Left, kMidX, kMidY, W, H);
    EXPECT_EQ(Cell(0, 0), 128);
    // Slot 2 is position 2 of rung 0, so only y = 5, outside the middle band, keeps the link away.
    ContactMouseDown(2, MouseButton::Left, kMidX, 5, W, H);
    EXPECT_EQ(Cell(0, 6), 128);
    PutContact(1, 1, kKindInputI, 1);
    ContactMouseDown(4, MouseButton::Left, kMidX, kMidY, W, H);
    EXPECT_EQ(Cell(1, 3), kKindInputI);
    // None of the three refused presses costs an undo step, yet the last one still moves the
    // selection to slot 4.
    EXPECT_EQ(gUndoSteps, 0);
    EXPECT_EQ(gintSelectedColumn, kSelContact);
    EXPECT_EQ(gintSelectedSlot, 4);
}

TEST_F(EditorTest, WireTogglesByZone) {
    // Horizontal band: right half toggles the right bit, left half the left bit.
    ConnectionMouseUp(0, MouseButton::Left, 80, kMidY, W, H);
    EXPECT_EQ(Cell(0, 2), 128 + kWireRight);
    ConnectionMouseUp(0, MouseButton::Right, 10, kMidY, W, H);
    EXPECT_EQ(Cell(0, 2), 128 + kWireRight + kWireLeft);
    ConnectionMouseUp(0, MouseButton::Left, 80, kMidY, W, H);
    EXPECT_EQ(Cell(0, 2), 128 + kWireLeft);
    // Outside both bands: nothing.
    ConnectionMouseUp(0, MouseButton::Left, 5, 5, W, H);
    EXPECT_EQ(Cell(0, 2), 128 + kWireLeft);
    EXPECT_EQ(gUndoSteps, 3);
    // Vertical band, lower half: down here and up in the rung below, both ways.
    ConnectionMouseUp(1, MouseButton::Left, kMidX, 40, W, H);
    // A vertical wire lives in two cells, and both bits change together. With only one set, the
    // two rungs would disagree about the same wire.
    EXPECT_EQ(Cell(0, 5), 128 + kWireDown);
    EXPECT_EQ(Cell(1, 5), 128 + kWireUp);
    ConnectionMouseUp(1, MouseButton::Left, kMidX, 40, W, H);
    EXPECT_EQ(Cell(0, 5), 128);
    EXPECT_EQ(Cell(1, 5), 128);
    // Upper half: up here and down in the rung above.
    ConnectionMouseUp(4, MouseButton::Left, kMidX, 5, W, H);
    EXPECT_EQ(Cell(1, 5), 128 + kWireUp);
    EXPECT_EQ(Cell(0, 5), 128 + kWireDown);
    EXPECT_EQ(gintSelectedColumn, kSelConnection);
    // Slot 4 is rung 1, position 1, so its connection is column 5 and the linear index is 1 * 12 +
    // 5 = 17.
    EXPECT_EQ(gintCurrentCell[0], 12 + 5);
}

TEST_F(EditorTest, NoWireAboveTheFirstRungOrBelowTheLast) {
    ConnectionMouseUp(0, MouseButton::Left, kMidX, 5, W, H);
    EXPECT_EQ(Cell(0, 2), 128);
    SetTopRung(240);
    // With rung 240 on top, slot 29 is row 9, position 2: rung index 249, column 8. Its lower half
    // has no rung below to take the matching up bit.
    ConnectionMouseUp(29, MouseButton::Left, kMidX, 40, W, H);
    EXPECT_EQ(Cell(249, 8), 128);
    EXPECT_EQ(gUndoSteps, 0);
}

TEST_F(EditorTest, TheReleaseAfterAScrollOnlySelects) {
    SetTopRung(3);
    EXPECT_TRUE(blnIgnoreNextClick);
    // This release uses up the flag that SetTopRung raised. It selects the cell but leaves the
    // wire alone; the same release further down toggles it.
    ConnectionMouseUp(0, MouseButton::Left, 80, kMidY, W, H);
    EXPECT_FALSE(blnIgnoreNextClick);
    EXPECT_EQ(Cell(3, 2), 128);
    EXPECT_EQ(gintSelectedColumn, kSelConnection);
    ConnectionMouseUp(0, MouseButton::Left, 80, kMidY, W, H);
    EXPECT_EQ(Cell(3, 2), 128 + kWireRight);
}

TEST_F(EditorTest, DuringASimulationPressesOnlySelect) {
    gblnRunMode = true;
    ContactMouseDown(1, MouseButton::Left, kMidX, kMidY, W, H);
    ConnectionMouseUp(1, MouseButton::Left, 80, kMidY, W, H);
    EXPECT_EQ(Cell(0, 3), 128);
    EXPECT_EQ(Cell(0, 5), 128);
    EXPECT_EQ(gUndoSteps, 0);
    // Both calls name slot 1, so the kind tells them apart: it is still the contact, which means
    // the connection release did not move the selection.
    EXPECT_EQ(gintSelectedColumn, kSelContact);
    EXPECT_EQ(gintSelectedSlot, 1);
}

TEST_F(EditorTest, ARightPressWithAChoiceSelectsWithoutPlacing) {
    static bool popped = false, linkItemOff = false;
    SoleListener(gEditorHooks.popupCellMenu, [](bool disable) {
        popped = true;
        linkItemOff = disable;
    });
    ShowPaletteCategory(0);
    ChoosePaletteRow(0);
    ContactMouseDown(3, MouseButton::Right, kMidX, kMidY, W, H);
    EXPECT_EQ(Cell(1, 0), 128);
    EXPECT_TRUE(popped);
    EXPECT_TRUE(linkItemOff);      // first position of its rung
    EXPECT_EQ(gintPaletteRow, 0);  // the choice stays
    ContactMouseDown(3, MouseButton::Left, kMidX, kMidY, W, H);
    EXPECT_EQ(Cell(1, 0), kKindInputI);
    EXPECT_EQ(gintPaletteRow, kNoPaletteRow);
}

TEST_F(EditorTest, CursorsShowWhatAPressWouldDo) {
    PutContact(0, 0, kKindTimerT, 1);
    EXPECT_EQ(ContactCursor(1, kMidX, kMidY, W, H), CursorKind::HorizontalLine);
    EXPECT_EQ(ContactCursor(0, kMidX, kMidY, W, H), CursorKind::Arrow);  // first position: no link
    EXPECT_EQ(ContactCursor(1, kMidX, 5, W, H), CursorKind::Arrow);
    EXPECT_EQ(ConnectionCursor(kMidX, 5, W, H), CursorKind::VerticalLine);
    EXPECT_EQ(ConnectionCursor(10, kMidY, W, H), CursorKind::HorizontalLine);
    EXPECT_EQ(ConnectionCursor(10, 5, W, H), CursorKind::Arrow);
    EXPECT_EQ(CoilCursor(), CursorKind::Arrow);
    EXPECT_EQ(CaptionCursor(false, 0), CursorKind::Properties);  // a timer has a dialog
    EXPECT_EQ(CaptionCursor(false, 1), CursorKind::Arrow);
    ShowPaletteCategory(1);
    ChoosePaletteRow(2);
    EXPECT_EQ(ContactCursor(1, kMidX, kMidY, W, H), CursorKind::ArrowContact);
    EXPECT_EQ(ConnectionCursor(kMidX, 5, W, H), CursorKind::ArrowNotAllowed);
    EXPECT_EQ(ConnectionCursor(10, kMidY, W, H), CursorKind::ArrowNotAllowed);
    EXPECT_EQ(CoilCursor(), CursorKind::ArrowCoil);
    EXPECT_EQ(CaptionCursor(true, 0), CursorKind::ArrowCoil);
    EXPECT_EQ(CursorKey(CursorKind::ArrowNotAllowed), "Arrow Not Allowed");
    // Run mode wins over the pending choice: the point that gave ArrowContact above now gives the
    // plain arrow.
    gblnRunMode = true;
    EXPECT_EQ(ContactCursor(1, kMidX, kMidY, W, H), CursorKind::Arrow);
}

TEST_F(EditorTest, ALabelPressAfterAScrollOnlyClearsTheFlag) {
    PutContact(2, 0, kKindInputI, 1);
    SetTopRung(2);
    DeselectPresentCell();
    gintSelectedColumn = kSelNone;
    // Unlike the connection release, a label press that meets the flag does not select either. The
    // next one does, at 2 * 12 + 0 = 24.
    ContactLabelMouseDown(0, MouseButton::Left);
    EXPECT_FALSE(blnIgnoreNextClick);
    EXPECT_EQ(gintSelectedColumn, kSelNone);
    ContactLabelMouseDown(0, MouseButton::Left);
    EXPECT_EQ(gintSelectedColumn, kSelContact);
    EXPECT_EQ(gintCurrentCell[0], 24);
}

}  // namespace
}  // namespace lumora
