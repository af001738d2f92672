/*
 * Edits the ladder grid in place: twelve 16-bit cells to a rung, holding three contact pairs
 * (code, number), each followed by a connection cell, then the coil's mode, kind and number. The
 * targets come from gintCurrentCell or, for a placement, from the selected slot and the palette's
 * choice. Deleting, placing and the rung commands record an undo step, then release blocks or move
 * cells, then refresh the view. A release has to come before its cells are overwritten, because it
 * reads the element from the grid and counts its uses there. RemoveRungCells and InsertRungCells
 * do the bare change, without undo step or refresh.
 */
#include "editor/ladder_ops.h"

#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "strings/string_table.h"

#include <algorithm>
#include <cstring>

namespace lumora {

namespace {

int16_t& At(int index) { return gintLadderCells[index]; }
bool InGrid(int index) { return index >= 0 && index < kLadderCellCount; }

// Bits already in the cell survive, and an index outside the grid is ignored.
void AddBits(int index, int16_t bits) {
    if (InGrid(index)) At(index) = static_cast<int16_t>(At(index) | bits);
}

// A connection cell on the way left: with its up bit only the right bit is added and the
// walk stops; else it joins left and right and the walk goes on.
bool JoinConnection(int index) {
    // Outside the grid the walk ends too, so callers can chain calls on the result.
    if (!InGrid(index)) return false;
    if (At(index) & kWireUp) {
        AddBits(index, kWireRight);
        return false;
    }
    AddBits(index, kWireLeft | kWireRight);
    return true;
}

void ClearMessageTo(int index, uint8_t value) {
    if (index >= 0 && index < kSoftTextCount) std::memset(gbytSoftText[index], value, kSoftTextCells);
}

}  // namespace

// ---- Inversion, delete, link --------------------------------------------------------------

void MakeContactNormallyClosed() {
    const int c = gintCurrentCell[0];
    if (!InGrid(c)) return;
    int16_t& v = At(c);
    // A letter is inverted by adding kInvertedOffset, while the time switch has a code pair of its
    // own. Codes that fit neither case stay as they are.
    if (v >= 'A' && v <= 'Z')
        v = static_cast<int16_t>(v + kInvertedOffset);
    else if (v == kKindTimeSwitch)
        v = kKindTimeSwitchNC;
    RefreshLadderView(0);
}

void MakeContactNormallyOpen() {
    const int c = gintCurrentCell[0];
    if (!InGrid(c)) return;
    int16_t& v = At(c);
    if (v >= 'A' + kInvertedOffset && v <= 'Z' + kInvertedOffset)
        v = static_cast<int16_t>(v - kInvertedOffset);
    else if (v == kKindTimeSwitchNC)
        v = kKindTimeSwitch;
    RefreshLadderView(0);
}

void DeleteCoil() {
    if (gblnRunMode) return;
    const int c = gintCurrentCell[0];
    if (!InGrid(c) || !InGrid(c + 1)) return;
    RecordEditUndoStep();
    // Has to run while the element is still in its cells: it reads code and number from them and
    // counts this use as one.
    ReleaseBlockOnLastUse();
    // A contact or link owns two cells. A coil owns three, its mode standing one cell before the
    // kind, where gintCurrentCell[0] points.
    if (gintMenuColumn == 0) {
        At(c) = kEmptyCell;
        At(c + 1) = kEmptyCell;
    } else {
        if (At(c) == kKindTextX) {
            // Counts the coils that show the same message, this one included, so a count of 1
            // means that no other coil needs the text. The fill with 32 comes after the release,
            // which zeroes the text and would otherwise undo it.
            int count = 0;
            for (int rung = 0; rung < kRungCount; ++rung)
                if (At(rung * kRungCells + kCoilKindColumn) == kKindTextX &&
                    At(rung * kRungCells + kCoilNumberColumn) == At(c + 1))
                    ++count;
            if (count <= 1) ClearMessageTo(At(c + 1) - kNumberBase, 32);
        }
        if (InGrid(c - 1)) At(c - 1) = kEmptyCell;
        At(c) = kEmptyCell;
        At(c + 1) = kEmptyCell;
    }
    RefreshLadderView(-1);
}

// Writes the two link cells only; the connections on either side keep their wires.
void InsertJoiningLink() {
    const int c = gintCurrentCell[0];
    if (!InGrid(c) || !InGrid(c + 1)) return;
    At(c) = kJoiningLink;
    At(c + 1) = kJoiningLink;
    RefreshLadderView(-1);
}

// ---- Placement ----------------------------------------------------------------------------

int16_t DefaultCoilMode(int16_t kind) {
    switch (kind) {
        case kKindTimerT:
            return kCoilTrigger;
        case kKindCounterC:
            return kCoilCount;
        case kKindHourMeterH:
            return kCoilEnable;
        default:
            return kCoilContactor;
    }
}

// Category 11 depends on the edition's hour meters; the other listed categories are allowed in
// every edition.
bool CoilCategoryAllowed(int16_t category) {
    switch (category) {
        case 1:
        case 2:
        case 3:
        case 7:
        case 9:
            return true;
        case 11:
            return Series().hasHourMeters;
        default:
            return false;
    }
}

namespace {

// Releases the element at k before it is overwritten, unless the palette's element already
// stands there in either form: then its block (parameters and comment) stays as it is.
void ReleaseOverwritten(int k) {
    // Comparing the normally open forms makes a contact and its inverted form the same element, so
    // placing one over the other with the same number keeps the block's settings.
    if (NormallyOpenKind(At(k)) == NormallyOpenKind(gintPaletteCode) && At(k + 1) == gintPaletteNumber) return;
    // ReleaseBlockOnLastUse takes its target from gintCurrentCell[0], so the current cell moves to
    // k here and stays there afterwards.
    gintCurrentCell[0] = static_cast<int16_t>(k);
    ReleaseBlockOnLastUse();
}

void PlaceContact() {
    RecordEditUndoStep();
    // A text element can stand only as a coil, so no contact is written for it.
    if (gintPaletteCode == kKindTextX) return;
    // Slots run along the rungs, three to each. With gintTopRung 5, slot 7 gives rung 5 + 7 / 3 =
    // 7 and column (7 % 3) * 3 = 3, which is cell 7 * 12 + 3 = 87.
    const int rung = gintTopRung + gintSelectedSlot / 3;
    const int column = (gintSelectedSlot % 3) * 3;
    const int base = rung * kRungCells;
    const int k = base + column;
    // k + 2 is the connection cell to the right, the farthest cell written for the contact itself.
    if (!InGrid(k + 2)) return;
    ReleaseOverwritten(k);
    At(k) = gintPaletteCode;
    At(k + 1) = gintPaletteNumber;
    AddBits(k + 2, kWireLeft);
    // The wire is drawn leftwards from the new contact. Column 0 needs nothing, as no connection
    // cell lies before it in the rung.
    if (column == 3) {
        JoinConnection(base + 2);
    } else if (column == 6) {
        // A connection with an up wire ends the walk, so a branch that joins the rung above gets
        // no links further left.
        if (!JoinConnection(base + 5)) return;
        // Only an empty middle position is bridged with a link; a contact standing there is left
        // alone and the walk ends at it.
        if (At(base + 4) == kEmptyCell) {
            At(base + 3) = kJoiningLink;
            At(base + 4) = kJoiningLink;
            JoinConnection(base + 2);
        }
    }
}

void PlaceCoil() {
    RecordEditUndoStep();
    if (!CoilCategoryAllowed(gintPaletteCategory)) return;
    const int rung = gintTopRung + gintSelectedSlot;
    const int base = rung * kRungCells;
    const int k = base + kCoilKindColumn;
    if (!InGrid(k + 1)) return;
    ReleaseOverwritten(k);
    At(k) = gintPaletteCode;
    At(k + 1) = gintPaletteNumber;
    // The mode cell is set anew on each placement, so placing the same coil again also brings back
    // the default mode.
    At(k - 1) = DefaultCoilMode(gintPaletteCode);
    if (gintPaletteCode == kKindTextX) {
        const int message = gintPaletteNumber - kNumberBase;
        // A message that is still all zero is filled with 32; one that has any other byte keeps
        // its text. This follows the release, which may just have zeroed the entry.
        if (message >= 0 && message < kSoftTextCount &&
            std::all_of(std::begin(gbytSoftText[message]), std::end(gbytSoftText[message]),
                        [](uint8_t b) { return b == 0; }))
            ClearMessageTo(message, 32);
    }
    // Wires to the left, filling empty contact positions 6 and 3 with joining links.
    if (JoinConnection(base + 8) && At(base + 7) == kEmptyCell) {
        At(base + 6) = kJoiningLink;
        At(base + 7) = kJoiningLink;
        if (JoinConnection(base + 5) && At(base + 4) == kEmptyCell) {
            At(base + 3) = kJoiningLink;
            At(base + 4) = kJoiningLink;
            JoinConnection(base + 2);
        }
    }
    // A coil placed in the bottom visible slot scrolls the view down by one rung, unless it
    // already shows the end of the ladder.
    if (gintSelectedSlot == 9 && gintTopRung < kMaxTopRung) SetTopRung(gintTopRung + 1);
}

}  // namespace

// The refresh and the clearing of the palette choice happen even when nothing was placed, so one
// choice serves for one attempt. The choice is cleared last because the placement reads its code,
// number and category.
void PlaceElementInCell() {
    const bool chosen = gintPaletteRow != kNoPaletteRow;
    if (chosen && gintSelectedColumn == kSelContact && gintSelectedSlot >= 0 && gintSelectedSlot < kContactSlots) {
        PlaceContact();
    } else if (chosen && gintSelectedColumn == kSelCoil && gintSelectedSlot >= 0 && gintSelectedSlot < kCoilSlots) {
        PlaceCoil();
    }
    RefreshLadderView(-1);
    ClearPaletteChoice();
}

// ---- Rungs --------------------------------------------------------------------------------

void DeleteRung() {
    if (gblnRunMode) return;
    RecordEditUndoStep();
    RemoveRungCells();
    RefreshLadderView(-1);
}

// The first cell of rung 250.
constexpr int kLastRungStart = kLadderCellCount - kRungCells;

void RemoveRungCells() {
    const int f = gintCurrentCell[1];
    // The current rung has to be given by its first cell; any other value leaves the grid
    // untouched.
    if (f < 0 || f > kLastRungStart || f % kRungCells != 0) return;
    // The offsets are the three contact positions and the coil kind. Releasing comes before the
    // shift, while the rung's elements are still in place, and leaves gintCurrentCell[0] on the
    // coil.
    for (int offset : {0, 3, 6, 10}) {
        gintCurrentCell[0] = static_cast<int16_t>(f + offset);
        ReleaseBlockOnLastUse();
    }
    // Copies upwards in the grid from low to high index, so each cell is read before it is
    // overwritten; the last rung has no successor and is emptied.
    for (int i = f; i < kLastRungStart; ++i) At(i) = At(i + kRungCells);
    for (int i = kLastRungStart; i < kLadderCellCount; ++i) At(i) = kEmptyCell;
    for (int j = f / kRungCells + 1; j < kRungCount; ++j) gstrRungComments[j - 1] = gstrRungComments[j];
    gstrRungComments[kRungCount - 1].clear();
    // Another rung may have become the first one, and nothing lies above it to connect to, so its
    // three connections lose their up wires.
    for (int c : {2, 5, 8}) At(c) = static_cast<int16_t>(At(c) & ~kWireUp);
}

bool LastRungInUse() {
    // Connection cells count as well, so a lone wire in the last rung is enough to block an
    // insert.
    for (int i = kLastRungStart; i < kLadderCellCount; ++i)
        if (At(i) != kEmptyCell) return true;
    return !gstrRungComments[kRungCount - 1].empty();
}

void InsertRung() {
    if (gblnRunMode) return;
    if (LastRungInUse()) {
        MsgBox(TryLoadText(4224).value_or("Maximum lines has been reached or Data is present at last line."),
               MsgButtons::Ok, MsgIcon::Information, "Lumora");
        return;
    }
    RecordEditUndoStep();
    InsertRungCells();
    RefreshLadderView(-1);
}

// Pushes the last rung's content off the end, so callers check LastRungInUse first, as InsertRung
// does.
void InsertRungCells() {
    const int f = gintCurrentCell[1];
    if (f < 0 || f > kLastRungStart || f % kRungCells != 0) return;
    // Runs from the end backwards: in the other direction the first rung moved would be copied
    // over and over into the ones below.
    for (int i = kLastRungStart - 1; i >= f; --i) At(i + kRungCells) = At(i);
    for (int i = f; i < f + kRungCells; ++i) At(i) = kEmptyCell;
    for (int j = kRungCount - 1; j >= f / kRungCells + 1; --j) gstrRungComments[j] = gstrRungComments[j - 1];
    gstrRungComments[f / kRungCells].clear();
}

// ---- Block release ------------------------------------------------------------------------

bool IsElementUsedMoreThanOnce(int16_t openCode, int16_t closedCode, int16_t numberCell) {
    int count = 0;
    for (int rung = 0; rung < kRungCount; ++rung)
        for (int column : {0, 3, 6, 10}) {
            const int k = rung * kRungCells + column;
            if ((At(k) == openCode || At(k) == closedCode) && At(k + 1) == numberCell) ++count;
        }
    return count > 1;
}

bool ResetReleasedBlock(int16_t code, int n) {
    const bool telvik = IsTelvik();
    auto inRange = [n](int count) { return n >= 0 && n < count; };
    auto clearComment = [n](int16_t kind) {
        const CommentArray comments = CommentsOfKind(kind);
        if (comments.items && n >= 0 && n < comments.count) comments.items[n].clear();
    };
    // Inverted contacts are mapped to their normally open kind first, so both forms reset the same
    // entry.
    switch (NormallyOpenKind(code)) {
        case kKindTimerT:
            if (!inRange(kTimerCount)) return false;
            std::memset(gbytTimerParams[n], 0, kTimerColumns);
            break;
        case kKindCounterC:
            if (!inRange(kCounterCount)) return false;
            std::memset(gbytCounterParams[n], 0, kCounterColumns);
            if (telvik) {
                // In this edition a fresh counter starts from these two ones and not from all
                // zeros.
                gbytCounterParams[n][10] = 1;  // pulses 00001
                gbytCounterParams[n][15] = 1;  // display units 00001
                CounterRunState.Count[n] = 0;
            }
            CounterRunState.Value[n] = 0;
            CounterRunState.Preset[n] = 0;
            break;
        case kKindAnalogA:
            if (!inRange(kAnalogCount)) return false;
            if (telvik) {
                std::memset(gbytAnalogParams[n], 0, 6);
            } else {
                std::memset(gbytAnalogParams[n], 0, 5);
                gbytAnalogParams[n][2] = 128;
            }
            gbytAnalogParams[n][3] = 128;
            break;
        case kKindTimeSwitch:
            if (!inRange(kTimeSwitchCount)) return false;
            std::memset(gbytTimeSwitchParams[n], 0, kTimeSwitchColumns);
            break;
        case kKindTextX:
            if (!inRange(kSoftTextCount)) return false;
            std::memset(gbytSoftText[n], 0, kSoftTextCells);
            gbytSoftTextUsed[n] = 0;
            break;
        case kKindCompareP:
            if (!inRange(kCompareCount)) return false;
            std::memset(gbytCompareParams[n], 0, kCompareColumns);
            gbytCompareParams[n][0] = 128;
            break;
        case kKindHourMeterH:
            // Without this edition nothing is reset, and true keeps the caller from reporting a
            // bad index.
            if (!telvik) return true;
            if (!inRange(kHourMeterCount)) return false;
            std::memset(gbytHourMeterParams[n], 9, kHourMeterColumns);
            gbytHourMeterParams[n][0] = 0;
            HourMeterRunState.State[n] = 0;
            HourMeterRunState.PresetSeconds[n] = 0;
            HourMeterRunState.MaintenanceSeconds[n] = 0;
            HourMeterRunState.OperateSeconds[n] = 0;
            HourMeterRunState.MaintenanceStart[n] = 0;
            HourMeterRunState.OperateStart[n] = 0;
            break;
        // These kinds have no parameter table here; only their comment is cleared below.
        case kKindInputI:
        case kKindInputJ:
        case kKindInputK:
        case kKindInputL:
        case kKindOutputQ:
        case kKindOutputU:
        case kKindOutputV:
        case kKindOutputW:
        case kKindRelayM:
        case kKindKeyZ:
            break;
        default:
            return true;  // no block and no comment
    }
    // For kinds without parameters this is the only index check. A kind without a comment table
    // passes it.
    const CommentArray comments = CommentsOfKind(code);
    if (comments.items && !inRange(comments.count)) return false;
    clearComment(code);
    return true;
}

void ReleaseBlockOnLastUse() {
    const int c = gintCurrentCell[0];
    if (!InGrid(c) || !InGrid(c + 1)) return;
    const int16_t code = At(c), number = At(c + 1);
    if (code == kJoiningLink || code == kEmptyCell) return;
    // The offset gives the open code only as a fallback; the element table replaces both codes
    // whenever it knows the kind.
    int16_t open = static_cast<int16_t>(code - kInvertedOffset), closed = code;
    if (const ElementKind* kind = FindElementKind(code)) {
        open = kind->openCode;
        closed = kind->closedCode;
    }
    if (IsElementUsedMoreThanOnce(open, closed, number)) return;
    // The number cell holds the index plus kNumberBase, so kNumberBase + 3 means entry 3.
    if (!ResetReleasedBlock(code, number - kNumberBase)) {
        MsgBox("The element number " + std::to_string(number) + " is no valid block index.", MsgButtons::Ok);
        return;
    }
    // The reset may have cleared a comment that the palette shows.
    RefillPaletteCommentBoxes();
}

}  // namespace lumora
