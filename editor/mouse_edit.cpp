/*
 * Turns presses on contact, connection and coil cells into selections, placements, wire changes
 * and menu calls, and picks the matching cursor. With a palette element chosen, a left press on a
 * contact or coil marks the slot, places the element through PlaceElementInCell and selects the
 * result; without one it selects, or toggles a joining link. During a run the presses leave the
 * ladder cells alone. The handlers share gintCurrentCell and the selected column and slot with the
 * ladder operations, so these have to be set before an operation is called.
 */
#include "editor/mouse_edit.h"

#include "editions/series.h"
#include "editor/cell_drawing.h"
#include "editor/editor_state.h"
#include "editor/ladder_ops.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/run_state.h"

namespace lumora {

namespace {

bool PaletteChosen() { return gintPaletteRow != kNoPaletteRow; }
// The middle fifth, borders excluded: in a cell 50 pixels wide x has to lie between 20 and 30.
bool MiddleVertical(float x, float w) { return 0.4f * w < x && x < 0.6f * w; }
bool MiddleHorizontal(float y, float h) { return 0.4f * h < y && y < 0.6f * h; }

// The hooks may be unset, in which case the call is skipped.
void BuildMenu() {
    if (gEditorHooks.buildCellMenu) gEditorHooks.buildCellMenu();
}
void Focus(int kind, int slot) {
    if (gEditorHooks.focusCell) gEditorHooks.focusCell(kind, slot);
}

// Element [1] holds the rung's first cell and [0] the contact's own. With gintTopRung 2, slot 4
// gives rung 3, so 36 and 39.
void SetContactCurrent(int slot) {
    gintCurrentCell[1] = static_cast<int16_t>((gintTopRung + slot / 3) * kRungCells);
    gintCurrentCell[0] = static_cast<int16_t>(gintCurrentCell[1] + (slot % 3) * 3);
}
void SetCoilCurrent(int slot) {
    gintCurrentCell[1] = static_cast<int16_t>((gintTopRung + slot) * kRungCells);
    gintCurrentCell[0] = static_cast<int16_t>(gintCurrentCell[1] + kCoilKindColumn);
}

// Paints the slot as selected without the selection's other effects (before a placement).
void MarkPlacementTarget(int kind, int slot) {
    DeselectPresentCell();
    gintSelectedColumn = static_cast<int16_t>(kind);
    gintSelectedSlot = static_cast<int16_t>(slot);
    DrawCell(kind, slot, kSelectionColour);
}

// The blocks have a parameter dialog; a soft-text message only where it stands, as a coil.
bool HasDialogKind(int16_t code, bool coil) {
    const ElementKind* kind = FindElementKind(code);
    return kind && kind->family == ElementFamily::Block && (coil || kind->asContact);
}

// Acts on gintCurrentCell[0], so the slot has to be selected beforehand. Positions that hold a
// real element are left alone, without an undo step.
void JoiningLinkToggle(int slot, float y, float h) {
    // The first contact position has no connection cell to its left in the rung, so it takes no
    // link by mouse.
    if (slot % 3 == 0 || !MiddleHorizontal(y, h)) return;
    const int c = gintCurrentCell[0];
    if (c < 1 || c + 2 >= kLadderCellCount) return;
    if (gintLadderCells[c] == kJoiningLink) {
        RecordEditUndoStep();
        // Only the link goes; the wires in the neighbouring connections stay.
        gintLadderCells[c] = kEmptyCell;
        gintLadderCells[c + 1] = kEmptyCell;
    } else if (gintLadderCells[c] == kEmptyCell) {
        RecordEditUndoStep();
        gintLadderCells[c] = kJoiningLink;
        gintLadderCells[c + 1] = kJoiningLink;
        // A new link is tied to the connections on both sides, c - 1 and c + 2, which the bounds
        // check above keeps inside the grid.
        gintLadderCells[c - 1] = static_cast<int16_t>(gintLadderCells[c - 1] | kWireRight);
        gintLadderCells[c + 2] = static_cast<int16_t>(gintLadderCells[c + 2] | kWireLeft);
    } else {
        return;
    }
    RefreshLadderView(-1);
    DeselectPresentCell();
    SelectCell(gintSelectedColumn, gintSelectedSlot);
}

}  // namespace

// ---- Contacts -----------------------------------------------------------------------------

void ContactMouseDown(int slot, MouseButton button, float, float y, float, float h) {
    SelectRung(-1);
    show_new_contact_selection(slot);
    if (button == MouseButton::Left && !gblnRunMode && !PaletteChosen())
        JoiningLinkToggle(slot, y, h);
    else
        ContactClick(slot, button);
}

// Outside a run this only points the menu at contacts: gintMenuColumn is 0 for them and 1 for
// coils, and DeleteCoil reads it to know which cells to clear.
void ContactPictureClick(int slot) {
    if (gblnRunMode) {
        ContactClick(slot, MouseButton::Left);
        return;
    }
    gintMenuColumn = 0;
    BuildMenu();
}

void ContactLabelMouseDown(int slot, MouseButton button) {
    SelectRung(-1);
    // The flag swallows one press and is cleared by it, so the next press works again.
    if (blnIgnoreNextClick) {
        blnIgnoreNextClick = false;
        return;
    }
    ContactClick(slot, button);
    Focus(kSelContact, slot);
}

void ContactCaptionMouseDown(int slot, MouseButton button) {
    SelectRung(-1);
    ContactClick(slot, button);
    Focus(kSelContact, slot);
}

void ContactClick(int slot, MouseButton button) {
    if (slot < 0 || slot >= kContactSlots) return;
    SetContactCurrent(slot);
    gintMenuColumn = 0;
    BuildMenu();
    if (button == MouseButton::Left) {
        if (gblnRunMode) {
            show_new_contact_selection(slot);
        } else if (!PaletteChosen()) {
            DeselectPresentCell();
            SelectCell(kSelContact, slot);
        } else {
            // Marking sets the target, placing fills it and uses up the palette choice, and
            // selecting then shows the cell with its new content. The current cell was set at the
            // top of the function.
            MarkPlacementTarget(kSelContact, slot);
            PlaceElementInCell();
            SelectCell(gintSelectedColumn, gintSelectedSlot);
        }
    } else if (button == MouseButton::Right) {
        // A right press never places: with a palette element chosen it only marks the slot, and
        // the choice stays for later.
        if (gblnRunMode || !PaletteChosen())
            show_new_contact_selection(slot);
        else
            MarkPlacementTarget(kSelContact, slot);
        SetContactCurrent(slot);
        // The menu is told whether the contact is in the first position of its rung; coils pass
        // false.
        if (gEditorHooks.popupCellMenu) gEditorHooks.popupCellMenu(slot % 3 == 0);
    }
}

// ---- Connections ----------------------------------------------------------------------------

void ConnectionMouseUp(int slot, MouseButton, float x, float y, float w, float h) {
    if (slot < 0 || slot >= kContactSlots) return;
    SelectRung(-1);
    if (blnIgnoreNextClick) {
        // A swallowed press still moves the selection outside a run, but changes no wire.
        blnIgnoreNextClick = false;
        if (!gblnRunMode) {
            show_new_connect_selection(slot);
            if (gEditorHooks.hideCellMenu) gEditorHooks.hideCellMenu();
        }
        return;
    }
    if (gblnRunMode) return;
    if (gEditorHooks.hideCellMenu) gEditorHooks.hideCellMenu();
    show_new_connect_selection(slot);
    const int c = gintCurrentCell[0];
    if (c < 0 || c >= kLadderCellCount) return;
    int16_t* cells = gintLadderCells;
    // The position in the cell decides which wire is meant. With w and h both 50, a press at (10,
    // 25) flips the left wire, (25, 40) the down wire, and (5, 5) near a corner does nothing. The
    // exact centre counts as vertical, since x is tested first.
    if (!MiddleVertical(x, w)) {
        if (!MiddleHorizontal(y, h)) return;
        RecordEditUndoStep();
        cells[c] = static_cast<int16_t>(cells[c] ^ (x >= 0.5f * w ? kWireRight : kWireLeft));
    } else if (y >= 0.5f * h) {
        // Slots 27 to 29 are the bottom visible rung; with the view at its end no rung lies below
        // to connect to.
        if (slot > 26 && gintTopRung == kMaxTopRung) return;
        RecordEditUndoStep();
        // A vertical wire is stored twice, as the down bit here and the up bit twelve cells on, in
        // the same column of the next rung. Both are set from this cell's old bit, so the two
        // halves agree afterwards even if they differed before.
        const bool down = (cells[c] & kWireDown) != 0;
        cells[c] = static_cast<int16_t>(down ? cells[c] & ~kWireDown : cells[c] | kWireDown);
        if (c + 12 < kLadderCellCount)
            cells[c + 12] = static_cast<int16_t>(down ? cells[c + 12] & ~kWireUp : cells[c + 12] | kWireUp);
    } else {
        // The first rung of the ladder has nothing above it, so it takes no up wire.
        if (slot < 3 && gintTopRung == 0) return;
        RecordEditUndoStep();
        cells[c] = static_cast<int16_t>(cells[c] ^ kWireUp);
        if (c - 12 >= 0) cells[c - 12] = static_cast<int16_t>(cells[c - 12] ^ kWireDown);
    }
    RefreshLadderView(-1);
    SelectCell(gintSelectedColumn, gintSelectedSlot);
}

// ---- Coils ----------------------------------------------------------------------------------

void CoilMouseDown(int slot, MouseButton button) {
    SelectRung(-1);
    CoilClick(slot, button);
}

void CoilPictureClick(int slot) {
    if (gblnRunMode) {
        CoilClick(slot, MouseButton::Left);
        return;
    }
    gintMenuColumn = 1;
    BuildMenu();
}

void CoilLabelMouseDown(int slot, MouseButton button) {
    SelectRung(-1);
    if (blnIgnoreNextClick) {
        blnIgnoreNextClick = false;
        return;
    }
    CoilClick(slot, button);
    Focus(kSelCoil, slot);
}

void CoilClick(int slot, MouseButton button) {
    if (slot < 0 || slot >= kCoilSlots) return;
    gintMenuColumn = 1;
    BuildMenu();
    if (button == MouseButton::Left) {
        if (gblnRunMode || !PaletteChosen()) {
            show_new_coil_selection(slot);
        } else {
            MarkPlacementTarget(kSelCoil, slot);
            // Placing needs the current cell on this coil already, unlike a plain selection, where
            // it is set below.
            SetCoilCurrent(slot);
            PlaceElementInCell();
            SelectCell(gintSelectedColumn, gintSelectedSlot);
        }
        SetCoilCurrent(slot);
        // The first build ran before the current cell was set to this coil, so the menu is built
        // once more.
        BuildMenu();
    } else if (button == MouseButton::Right) {
        if (gblnRunMode || !PaletteChosen())
            show_new_coil_selection(slot);
        else
            MarkPlacementTarget(kSelCoil, slot);
        SetCoilCurrent(slot);
        BuildMenu();
        if (gEditorHooks.popupCellMenu) gEditorHooks.popupCellMenu(false);
    }
}

void CaptionDoubleClick() { OpenElementProperties(); }

// ---- Cursors --------------------------------------------------------------------------------

std::string CursorKey(CursorKind kind) {
    switch (kind) {
        case CursorKind::Arrow:
            return "Arrow";
        case CursorKind::ArrowContact:
            return "Arrow Contact";
        case CursorKind::ArrowCoil:
            return "Arrow Coil";
        case CursorKind::ArrowNotAllowed:
            return "Arrow Not Allowed";
        case CursorKind::HorizontalLine:
            return "Horizontal Line";
        case CursorKind::VerticalLine:
            return "Vertical Line";
        case CursorKind::Properties:
            return "Properties";
    }
    // Reached only by a value outside the enumeration.
    return "Arrow";
}

// Follows the test in JoiningLinkToggle: the line cursor appears in the middle band of the second
// and third positions, when they hold nothing or a link. A slot without a valid cell counts as
// empty.
CursorKind ContactCursor(int slot, float, float y, float, float h) {
    if (gblnRunMode) return CursorKind::Arrow;
    const int k = ContactCellOfSlot(slot);
    const int16_t code = k >= 0 && k < kLadderCellCount ? gintLadderCells[k] : kEmptyCell;
    const bool labelHidden = code == kEmptyCell || code == kJoiningLink;
    if (MiddleHorizontal(y, h) && slot % 3 != 0 && labelHidden)
        return PaletteChosen() ? CursorKind::ArrowContact : CursorKind::HorizontalLine;
    return PaletteChosen() ? CursorKind::ArrowContact : CursorKind::Arrow;
}

CursorKind ConnectionCursor(float x, float y, float w, float h) {
    if (gblnRunMode) return CursorKind::Arrow;
    // The width is tested first, as in ConnectionMouseUp, so the centre shows the vertical line. A
    // palette element cannot be put on a connection, hence the refusal sign across the whole cell.
    if (MiddleVertical(x, w)) return PaletteChosen() ? CursorKind::ArrowNotAllowed : CursorKind::VerticalLine;
    if (PaletteChosen()) return CursorKind::ArrowNotAllowed;
    if (MiddleHorizontal(y, h)) return CursorKind::HorizontalLine;
    return CursorKind::Arrow;
}

CursorKind CoilCursor() { return PaletteChosen() ? CursorKind::ArrowCoil : CursorKind::Arrow; }

CursorKind CaptionCursor(bool coil, int slot) {
    // A pending placement takes precedence over the hint that the block has properties.
    if (PaletteChosen()) return coil ? CursorKind::ArrowCoil : CursorKind::ArrowContact;
    const int k = coil ? CoilBaseOfSlot(slot) + kCoilKindColumn : ContactCellOfSlot(slot);
    if (k < 0 || k >= kLadderCellCount) return CursorKind::Arrow;
    // The coil flag matters for kinds that are blocks only as coils: these offer their dialog
    // there and not in a contact position.
    return HasDialogKind(gintLadderCells[k], coil) ? CursorKind::Properties : CursorKind::Arrow;
}

}  // namespace lumora
