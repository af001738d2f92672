// The device's own ladder editor on the eight front keys, and the run ladder view's keys.
#include <cstring>

#include "simkel/simkel_state.h"

namespace lumora::simkel {

namespace {
// Bit 0 of runFlags is the whole answer; the bool return drops the other flags.
bool Running() { return gFw.runFlags & 1; }
// Takes the rung from gFw.cursorRung at the moment of the call, so the same At(col) means another
// cell once CursorUp or CursorDown has run. Cells of a rung: 0, 3 and 6 hold contact kinds with
// their numbers in 1, 4 and 7; 2, 5 and 8 are connections; 9, 10 and 11 hold the coil's function,
// kind and number.
uint8_t& At(int col) { return gFw.prog[gFw.cursorRung * 12 + col]; }
uint8_t AtRung(int rung, int col) { return gFw.prog[rung * 12 + col]; }
// 128 is an empty cell; 129 to 143 are wire pieces, 128 plus a bit for each side they reach: 1
// left, 2 up, 4 right, 8 down. So 133 (128 + 1 + 4) is a straight horizontal wire.
bool Open(uint8_t v) { return v >= 128 && v <= 143; }
bool IsElement(uint8_t v) { return v < 128; }
bool RungEmpty(int r) {
    for (int c = 0; c < 12; ++c)
        if (AtRung(r, c) != 128) return false;
    return true;
}
// Edit mode 0 moves, 1 changes an element, 2 draws wires. Moving stops at the kind cells 0, 3, 6
// and 10; changing also stops at the numbers and the coil function, but not at a connection.
bool Stop(int mode, int col) {
    static const bool move[12] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0};
    static const bool change[12] = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1};
    if (col < 0 || col > 11) return false;
    return mode == 1 ? change[col] : move[col];
}
void SyncRow() { gFw.cursorRow = static_cast<uint8_t>(gFw.cursorRung - gFw.topRung); }
// Both column fields must agree once a key is done: CursorRight and CursorLeft start from
// logicalCol, while the edit functions read cursorCol.
void SetCol(int col) {
    gFw.cursorCol = static_cast<uint8_t>(col);
    gFw.logicalCol = static_cast<uint8_t>(col);
}
}  // namespace

// Four rungs are in view, so the top follows once the cursor is four below it: from rung 3 with
// top 0 the cursor goes to 4, the top to 1 and the row stays 3. Past rung 249 it wraps to 0,
// except while drawing, since a wire can't run from the last rung to the first.
static void CursorDown() {
    if (gFw.cursorRung >= 249) {
        if (gFw.editMode == 2) return;
        gFw.cursorRung = 0;
        gFw.topRung = 0;
    } else {
        ++gFw.cursorRung;
        if (gFw.cursorRung - gFw.topRung >= 4) ++gFw.topRung;
        if (gFw.topRung > 246) gFw.topRung = 246;
    }
    SyncRow();
}

// Wraps from rung 0 to 249 in move mode only, with 246 as top so that 249 is the fourth row.
// CursorLeft therefore sets mode 0 before it calls this.
static void CursorUp() {
    if (gFw.cursorRung == 0) {
        if (gFw.editMode != 0) return;
        gFw.cursorRung = 249;
        gFw.topRung = 246;
    } else {
        --gFw.cursorRung;
        if (gFw.cursorRung < gFw.topRung) gFw.topRung = gFw.cursorRung;
    }
    SyncRow();
}

// Steps logicalCol until a column counts as a stop. Change mode survives from a kind to its
// number, but a connection column drops it: from column 1 the step to 2 sets mode 0, column 3 is
// then a stop, and the user is moving again. The limit is read afresh on each pass because the
// mode can change on the way.
static void CursorRight() {
    for (int guard = 0; guard < 24; ++guard) {
        int limit = gFw.editMode == 0 ? 11 : 12;
        int col = gFw.logicalCol + 1;
        if (col >= limit) {
            gFw.editMode = 0;
            SetCol(0);
            CursorDown();
            return;
        }
        gFw.logicalCol = static_cast<uint8_t>(col);
        if (!Stop(gFw.editMode, col)) gFw.editMode = 0;
        if (Stop(gFw.editMode, col)) break;
    }
    gFw.cursorCol = gFw.logicalCol;
}

// Mirror of CursorRight. From column 0 it goes to the rung above and sets column 11, which is no
// stop in move mode, so the loop goes on to the coil at 10.
static void CursorLeft() {
    for (int guard = 0; guard < 24; ++guard) {
        int col = gFw.logicalCol - 1;
        if (col < 0) {
            gFw.editMode = 0;
            CursorUp();
            col = 11;
        }
        gFw.logicalCol = static_cast<uint8_t>(col);
        if (!Stop(gFw.editMode, col)) gFw.editMode = 0;
        if (Stop(gFw.editMode, col)) break;
    }
    gFw.cursorCol = gFw.logicalCol;
}

// Starts from gFw.currentKind, not from the cell, so EditorAlt has to load that field when change
// mode begins. A kind's Positions is 1 for contact only, 2 for coil only and 4 for both. For a
// coil, going up from row 0 passes the contact rows and lands on row 10, 'T'. If no row fits, the
// full circle ends on the starting row.
static void CycleKind(bool up, uint8_t positionBits) {
    const int rows = KindRowCount();
    int k = gFw.currentKind < rows ? gFw.currentKind : 0;
    for (int i = 0; i < rows; ++i) {
        k = up ? (k >= rows - 1 ? 0 : k + 1) : (k <= 0 ? rows - 1 : k - 1);
        if (ElementKindTable[static_cast<size_t>(k)].Positions & positionBits) break;
    }
    gFw.currentKind = static_cast<uint8_t>(k);
}

static void EditorUpDown(bool up) {
    const int col = gFw.cursorCol;
    if (gFw.editMode == 0) {
        up ? CursorUp() : CursorDown();
        return;
    }
    if (gFw.editMode == 1) {
        if (col == 0 || col == 3 || col == 6) {
            // A new kind may have fewer elements than the old one, so the number goes back to 1,
            // which exists for each kind in the table.
            CycleKind(up, 1 | 4);
            At(col) = gFw.currentKind;
            At(col + 1) = 1;
        } else if (col == 10) {
            CycleKind(up, 2 | 4);
            At(10) = gFw.currentKind;
            At(11) = 1;
            // Coil functions differ by kind too; 0 is valid for each kind that CycleKind offers
            // here.
            At(9) = 0;
        } else if (col == 1 || col == 4 || col == 7 || col == 11) {
            uint8_t kind = At(col - 1);
            // An empty or wire cell is 128 or more and would index past the table.
            if (kind >= KindRowCount()) return;
            int count = ElementKindTable[kind].Count;
            int n = At(col);
            // Numbers run from 1 to Count and wrap: with Count 4, up from 4 gives 1 and down from
            // 1 gives 4.
            n = up ? (n + 1 > count ? 1 : n + 1) : (n - 1 < 1 ? count : n - 1);
            At(col) = static_cast<uint8_t>(n);
        } else if (col == 9) {
            uint8_t kind = At(10);
            if (kind >= KindRowCount()) return;
            int fns = ElementKindTable[kind].CoilFunctions;
            if (fns == 0) return;
            // Functions count from 0. A stored value outside this kind's range, such as 128 for an
            // empty cell, is taken as 0 before stepping.
            int f = At(9) < fns ? At(9) : 0;
            f = up ? (f + 1 >= fns ? 0 : f + 1) : (f == 0 ? fns - 1 : f - 1);
            At(9) = static_cast<uint8_t>(f);
        }
        return;
    }
    // draw mode
    if (up) {
        // The end rungs are refused before a wire bit is set; otherwise a stub would point out of
        // the grid.
        if (gFw.cursorRung == 0) return;
        // A vertical wire needs both ends: the up bit here, then, after the cursor has moved, the
        // down bit in the rung above. The At(col) below the branches is already that other rung.
        // Going up from an empty cell leaves 130 here and 136 above.
        At(col) |= 130;
        CursorUp();
    } else {
        if (gFw.cursorRung >= 249) return;
        At(col) |= 136;
        CursorDown();
    }
    At(col) |= up ? 136 : 130;
    // The cell reached also joins whatever stands directly left or right of it, so a branch
    // connects to its neighbours without another key.
    if (col > 0 && At(col - 1) != 128) At(col) |= 129;
    if (col < 11 && At(col + 1) != 128) At(col) |= 132;
    gFw.logicalCol = static_cast<uint8_t>(col);
}

static void EditorSideways(bool right) {
    if (gFw.editMode != 2) {
        right ? CursorRight() : CursorLeft();
        return;
    }
    const int col = gFw.cursorCol;
    if (!right) {
        // Column 2 is the leftmost connection; left of it is just the first contact, so drawing
        // ends there.
        if (col <= 2) {
            gFw.editMode = 0;
            SetCol(0);
            return;
        }
        At(col) |= 129;
        // The two cells between connections are a contact position. If free, it becomes a straight
        // link and drawing goes on: from column 5, cells 4 and 3 become 133 and cell 2 gets 133
        // when cell 1 is occupied, else 132. If a contact stands there, the wire ends at it and
        // the cursor goes to its kind cell (5 - 2 = 3).
        if (Open(At(col - 1)) && Open(At(col - 2))) {
            At(col - 1) |= 133;
            At(col - 2) |= 133;
            int next = col - 3;
            At(next) |= (next > 0 && At(next - 1) != 128) ? 133 : 132;
            SetCol(next);
        } else {
            gFw.editMode = 0;
            SetCol(col - 2);
        }
        return;
    }
    // Column 8 is the last connection, so the next stop is the coil kind at 10.
    if (col >= 8) {
        gFw.editMode = 0;
        SetCol(10);
        return;
    }
    At(col) |= 132;
    // Same rule to the right: from column 2, cells 3 and 4 become links and drawing goes on at 5.
    // An occupied position ends drawing with the cursor on its kind cell, col + 1.
    if (Open(At(col + 1)) && Open(At(col + 2))) {
        At(col + 1) |= 133;
        At(col + 2) |= 133;
        int next = col + 3;
        At(next) |= (next < 11 && At(next + 1) != 128) ? 133 : 129;
        SetCol(next);
    } else {
        gFw.editMode = 0;
        SetCol(col + 1);
    }
}

static void OpenBlockFromLadder(uint8_t kind, uint8_t number) {
    if (kind >= KindRowCount()) return;
    // A normally closed contact shares its block with the normally open one, so the screen is
    // opened for the open kind whichever of the two was used.
    const uint8_t normallyOpen = OpenKindOf(kind);
    const uint8_t blockKind = ElementKindTable[normallyOpen].BlockKind;
    // Zero marks kinds with no block behind them, such as plain inputs; they leave the editor as
    // it is.
    if (blockKind == 0 || (blockKind > kCompareScreen && blockKind != kHourMeterScreen)) return;
    gFw.editorSaved = true;
    // The cursor is noted before the screen changes. EditorAlt moves it on right after this call,
    // so these fields keep the place the block was opened from.
    gFw.savedRung = gFw.cursorRung;
    gFw.savedTop = gFw.topRung;
    gFw.savedCol = gFw.cursorCol;
    gFw.paramType = blockKind;
    gFw.shownKind = normallyOpen;
    gFw.kindValue = normallyOpen;
    gFw.blockNumber = number;
    gFw.numberValue = number;
    gFw.returnScreen = scrLadderEditor;
    gFw.fromList = false;
    gFw.screenOpen = false;
    gFw.editing = false;
    MakeCurrent(scrParamHost);
}

static void EditorAlt() {
    if (gFw.current == scrRunLadderView) {
        // Z key mode can be left at any time but entered only while the program runs.
        if (gFw.zKeyMode) {
            gFw.zKeyMode = false;
        } else if (Running()) {
            gFw.zKeyMode = true;
            gFw.zReturn = scrRunLadderView;
        }
        return;
    }
    const int col = gFw.cursorCol;
    if (gFw.editMode == 0) {
        if (col != 0 && col != 3 && col != 6 && col != 10) return;
        gFw.currentKind = 0;
        // An empty coil position starts as Q with function 0, as kind 0 is contact only.
        if (col == 10 && At(10) == 128) {
            gFw.currentKind = gFw.rows.Q;
            At(9) = 0;
        }
        if (Open(At(col))) {
            At(col) = gFw.currentKind;
            At(col + 1) = 1;
        } else {
            // An occupied cell keeps its element; its kind is loaded so that CycleKind steps on
            // from it.
            gFw.currentKind = At(col);
        }
        // Wires the element back to the nearest element on its left. With a contact in column 0
        // and a new coil at 10, cells 8 to 3 become 133, then the loop stops at connection 2,
        // which also gets 133. With nothing in column 0, connection 2 keeps just its right side,
        // 132 on an empty rung.
        if (col != 0) {
            int c = col == 10 ? 8 : col - 1;
            for (;;) {
                if (c == 2 || !(Open(At(c - 1)) && Open(At(c - 2)))) {
                    if (IsElement(At(c - 2)) && c - 2 >= 0) {
                        At(c) |= 133;
                    } else {
                        At(c) = static_cast<uint8_t>((At(c) & ~1) | 132);
                    }
                    break;
                }
                At(c) |= 133;
                At(c - 1) |= 133;
                At(c - 2) |= 133;
                c -= 3;
            }
        }
        gFw.editMode = 1;
        return;
    }
    if (gFw.editMode == 1) {
        if (col == 1 || col == 4 || col == 7) {
            // The use marks are renewed first because the program may have changed since they were
            // last set.
            MarkUsedBlocks();
            uint8_t kind = At(col - 1);
            uint8_t number = At(col);
            if (EntryOf(kind, number) >= 0) OpenBlockFromLadder(kind, number);
        }
        // Runs after a block screen was opened as well; the saved position is by then already
        // taken.
        CursorRight();
    }
}

static void EditorOk() {
    const int col = gFw.cursorCol;
    if (col == 0) {
        // Inserting pushes rung 249 out of the grid, so it has to be empty. The message also comes
        // in change mode, where nothing would be inserted.
        if (!RungEmpty(249)) {
            ShowText("LINE\rOVERFLOW");
            gFw.keepMessage = true;
            return;
        }
        if (gFw.editMode == 0) {
            // Rungs from the cursor up to 248 move down by one and the gap is blanked. At rung 247
            // two rungs (24 bytes) move; at 249 none do, and the rung is just cleared. The ranges
            // overlap, hence memmove.
            std::memmove(gFw.prog + (gFw.cursorRung + 1) * 12, gFw.prog + gFw.cursorRung * 12,
                         static_cast<size_t>((249 - gFw.cursorRung) * 12));
            std::memset(gFw.prog + gFw.cursorRung * 12, 128, 12);
        }
        return;
    }
    if ((col == 3 || col == 6 || col == 10) && gFw.editMode == 0) {
        gFw.editMode = 2;
        // Drawing starts in the connection left of the cursor: 3 gives 2, 6 gives 5, and the coil
        // at 10 gives 8 because its function lies between. Elements already on either side are
        // joined at once.
        int c = col == 10 ? 8 : col - 1;
        bool left = IsElement(At(c - 2));
        bool right = IsElement(At(col));
        if (left && right)
            At(c) |= 133;
        else if (left)
            At(c) |= 129;
        else if (right)
            At(c) |= 132;
        SetCol(c);
        return;
    }
    if ((col == 2 || col == 5 || col == 8) && gFw.editMode == 2) {
        gFw.editMode = 0;
        // From connection 8 the next kind cell is 10, past the function in 9.
        SetCol(col == 8 ? 10 : col + 1);
    }
}

// Removes the pieces at the cursor and follows each of the four directions. A neighbour first
// loses the side facing back; if just the opposite side is left, it was a plain run and is emptied
// too. The walk ends at an element, an empty cell or a junction. To the right, 133 becomes 132 and
// then 128, whereas 135 becomes 134 and stays, since it still leads up.
static void EraseWires(int col) {
    uint8_t& here = At(col);
    // to the right
    if (here & 4) {
        here = static_cast<uint8_t>(here & ~4);
        for (int c = col + 1; c <= 8; ++c) {
            uint8_t& v = At(c);
            if (!Open(v) || v == 128) break;
            v = static_cast<uint8_t>(v & ~1);
            if (v == 132)
                v = 128;
            else
                break;
        }
    }
    if (here & 1) {
        here = static_cast<uint8_t>((here & ~1) | 128);
        for (int c = col - 1; c >= 2; --c) {
            uint8_t& v = At(c);
            if (!Open(v) || v == 128) break;
            v = static_cast<uint8_t>(v & ~4);
            if (v == 129)
                v = 128;
            else
                break;
        }
    }
    // Upward, a straight vertical piece 138 loses its down bit, leaving 130, and is emptied; a
    // piece with another side keeps it and ends the walk.
    if (here & 2) {
        here = static_cast<uint8_t>(here & ~2);
        for (int r = gFw.cursorRung - 1; r >= 0; --r) {
            uint8_t& v = gFw.prog[r * 12 + col];
            if (!Open(v)) break;
            v = static_cast<uint8_t>(v & ~8);
            if (v == 130)
                v = static_cast<uint8_t>(v & ~2);
            else
                break;
            if (r > 0) gFw.prog[(r - 1) * 12 + col] &= static_cast<uint8_t>(~8);
            if (r > 0 && gFw.prog[(r - 1) * 12 + col] < 128) break;
        }
    }
    if (here & 8) {
        here = static_cast<uint8_t>(here & ~8);
        for (int r = gFw.cursorRung + 1; r < kRungs; ++r) {
            uint8_t& v = gFw.prog[r * 12 + col];
            if (!Open(v)) break;
            v = static_cast<uint8_t>(v & ~2);
            if (v == 136)
                v = static_cast<uint8_t>(v & ~8);
            else
                break;
            if (r + 1 < kRungs) gFw.prog[(r + 1) * 12 + col] &= static_cast<uint8_t>(~2);
            if (r + 1 < kRungs && gFw.prog[(r + 1) * 12 + col] < 128) break;
        }
    }
    if (here < 128) here = 128;
}

static void EditorDelete() {
    const int col = gFw.cursorCol;
    if (gFw.editMode == 0) {
        // On an empty rung the key closes the gap: the rungs below move up by one and rung 249 is
        // blanked, so no copy of it stays behind.
        if (col == 0 && RungEmpty(gFw.cursorRung)) {
            std::memmove(gFw.prog + gFw.cursorRung * 12, gFw.prog + (gFw.cursorRung + 1) * 12,
                         static_cast<size_t>((249 - gFw.cursorRung) * 12));
            std::memset(gFw.prog + 249 * 12, 128, 12);
            return;
        }
        if (col != 0 && col != 3 && col != 6 && col != 10) return;
        At(col) = 128;
        At(col + 1) = 128;
        if (col == 10) At(9) = 128;
        // The connections beside a deleted element must lose the side that led to it, or
        // ValidateLadder would still see a wire there. Deleting column 3 turns 133 in cell 2 into
        // 129 and 133 in cell 5 into 132. Column 0 has no connection on its left and the coil none
        // on its right.
        int leftConn = col == 10 ? 8 : col - 1;
        if (col != 0 && At(leftConn) != 128) {
            At(leftConn) = static_cast<uint8_t>(At(leftConn) & ~4);
        }
        if (col != 10 && At(col + 2) != 128) At(col + 2) = static_cast<uint8_t>(At(col + 2) & ~1);
        return;
    }
    if (gFw.editMode == 2) EraseWires(col);
}

// Shows the rung counted from 1 with leading zeros, so rung 0 reads 001 and rung 249 reads 250.
// Each digit's seven bits go low bit first into IconRow from 5, 13 and 20; the tens have a table
// of their own.
void ShowCursorRungNumber() {
    static const uint8_t outer[10] = {125, 48, 110, 122, 51, 91, 31, 112, 127, 115};
    static const uint8_t tens[10] = {119, 65, 59, 107, 77, 110, 124, 67, 127, 79};
    unsigned n = gFw.cursorRung + 1u;
    std::memset(gFw.IconRow, 0, sizeof gFw.IconRow);
    for (int k = 0; k < 7; ++k) {
        gFw.IconRow[5 + k] = (outer[n / 100 % 10] >> k) & 1;
        gFw.IconRow[13 + k] = (tens[n / 10 % 10] >> k) & 1;
        gFw.IconRow[20 + k] = (outer[n % 10] >> k) & 1;
    }
}

void ClearLadderCursor() {
    std::memset(gFw.IconRow, 0, sizeof gFw.IconRow);
    gFw.cursorRung = 0;
    gFw.topRung = 0;
}

void LeaveEditor() {
    // The parent is looked up from the current screen before the switch; ladderEditorOpen below
    // compares gFw.current after it.
    MakeCurrent(gScreens[gFw.current].parent);
    gFw.editMode = 0;
    gFw.logicalCol = 0;
    gFw.cursorCol = 0;
    gFw.item = gFw.cursorRow = Running() ? 3 : 0;
    gFw.ladderViewOpen = false;
    gFw.ladderEditorOpen = gFw.current == scrCheckResult;
    gFw.blinkPhase = 0;
    ClearLadderCursor();
}

// Returns true if the key was taken. keyHandled is set before the dispatch, so later handlers that
// test it leave the same press alone.
bool LadderEditKey(uint8_t code) {
    if (gFw.keyHandled || code < kEditZ3 || code > kEditDown) return false;
    gFw.keyHandled = true;
    switch (code) {
        case kEditZ3:
            EditorSideways(true);
            break;
        case kEditEsc:
            LeaveEditor();
            break;
        case kEditUp:
            EditorUpDown(true);
            break;
        case kEditDel:
            EditorDelete();
            break;
        case kEditAlt:
            EditorAlt();
            break;
        case kEditZ1:
            EditorSideways(false);
            break;
        case kEditOk:
            EditorOk();
            break;
        case kEditDown:
            EditorUpDown(false);
            break;
        default:
            break;
    }
    // Esc or Alt may have left the ladder by now. LeaveEditor gives cursorRow a meaning of its
    // own, 3 or 0, which SyncRow would overwrite.
    if (gFw.current == scrLadderEditor || gFw.current == scrRunLadderView) {
        if (gFw.topRung > 246) gFw.topRung = 246;
        SyncRow();
    }
    return true;
}

}  // namespace lumora::simkel
