/*
 * Edits a soft-text message held as three lines of twelve cells, where an embedded field is a run
 * of red cells starting with a mark character. Cell text and cell colour work together: the mark
 * and the characters after it give a field's kind and width, while the red colour keeps typing and
 * the blink out of it. Cursor moves mostly pass through MoveCursor, which asks CheckCursorCell and
 * so also updates deleteEnabled. Inserting a field fills cells, colours and one of the line's two
 * overlays; deleting undoes all three. The edits switch Timer1 off while they work, and Store
 * hands the cells on.
 */
#include "softtext/editor_model.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "simulation/text_helpers.h"

#include <algorithm>

namespace lumora {

namespace {

const std::string kMark(1, static_cast<char>(kEmbeddedFieldMark));

// An empty cell and a single space both count as free: typing a space leaves the cell empty, while
// ClearAll writes a space.
bool Taken(const std::string& text) { return !text.empty() && text != " "; }

// Returns a null character for an empty cell or an index outside the grid, so callers can probe
// first + 4 near the end without a check of their own.
char TextChar(const SoftTextCells& cells, int cell) {
    return cell >= 0 && cell < 36 && !cells[cell].empty() ? cells[cell][0] : '\0';
}

// Two digits of a number held in two cells (a space and a digit, or two digits).
std::string TwoDigits(const SoftTextCells& cells, int first) {
    // Anything that is not a digit becomes 0, so a space followed by 7 gives "07". The result is
    // always two digits, which lets InsertLegend pass it to std::stoi without a failure case.
    std::string out;
    for (int c = first; c < first + 2; ++c) {
        const char ch = TextChar(cells, c);
        out.push_back(ch >= '0' && ch <= '9' ? ch : '0');
    }
    return out;
}

bool TwoPresetMode(int mode) { return mode >= 3 && mode <= Series().lastTwoPresetTimerMode; }

// The cursor-exclusion width of the field whose first cell is `first`: the cursor may not
// enter the cells after the first within it.
int CursorExclusionWidth(const SoftTextCells& cells, int first) {
    // The type character follows the mark. Type 7 is split further by the character three cells
    // after the mark: 0 excludes 8 cells, 1 excludes 5. A width of 0 excludes nothing.
    switch (TextChar(cells, first + 1)) {
        case '2':
            return 5;
        case '1':
            return 5;
        case '4':
            return 4;
        case '8':
            return IsTelvik() ? 5 : 0;
        case '7': {
            const char s = TextChar(cells, first + 3);
            return s == '0' ? 8 : s == '1' ? 5 : 0;
        }
        default:
            return 0;
    }
}

// The width of a field by its own cells, as Delete reads it.
int LayoutWidth(const SoftTextCells& cells, int first) {
    const bool telvik = IsTelvik();
    // These widths differ from the cursor's: on Telvik a type 4 field counts 8 cells here but 4 in
    // CursorExclusionWidth. Changing one table does not change the other.
    switch (TextChar(cells, first + 1)) {
        case '2':
            return telvik ? 7 : 6;
        case '1':
            return 5;
        case '4':
            return telvik ? 8 : 5;
        case '8':
            return telvik ? 7 : 0;
        case '7':
            return TextChar(cells, first + 3) == '0' ? 8 : 5;
        default:
            return 0;
    }
}

}  // namespace

// The field mark is refused because the editor finds fields by looking for it; a typed one would
// read as the start of a field.
bool IsTypableSoftTextCode(int code) {
    return code >= 1 && code <= 127 && code != 8 && code != 13 && code != kEmbeddedFieldMark;
}

// Reads the type one cell after the mark, the number at two and three, and the option at four, so
// the code must already be in the cells. Cells holding 1, space, 5, 1 after the mark give "T  05
// :-  " followed by text 4118.
std::string InsertLegend(const SoftTextCells& cells, int first) {
    const char type = TextChar(cells, first + 1);
    const char option = TextChar(cells, first + 4);
    switch (type) {
        case '2':
            return "C  " + TwoDigits(cells, first + 2) + " :-  " + " " +
                   (option == '0' ? TableText(4047, "SP") : TableText(4116, "PV"));
        case '1': {
            std::string text = "T  " + TwoDigits(cells, first + 2) + " :- " + " ";
            if (option == '1') return text + TableText(4118, "PV");
            if (option == '2') return text + TableText(4117, "SP");
            // With neither option 1 nor 2, the timer's own mode picks the wording. Numbers count
            // from 1 and the table from 0, so the range test must come before the lookup; number 0
            // falls back to text 4117.
            const int number = std::stoi(TwoDigits(cells, first + 2));
            const bool two = number >= 1 && number <= kTimerCount && TwoPresetMode(gbytTimerParams[number - 1][2]);
            return text + (two ? TableText(4119, "SP OFF") : TableText(4117, "SP"));
        }
        case '8': {
            std::string text =
                "H  0" + std::string(1, TextChar(cells, first + 3) ? TextChar(cells, first + 3) : '0') + " :-  " + " ";
            if (option == '1') return text + TableText(4319, "MT");
            if (option == '2') return text + TableText(4320, "OT");
            return text + TableText(4047, "SP");
        }
        case '4': {
            const char ch = TextChar(cells, first + 2);
            return std::string("V  0") + (ch ? ch : '0');
        }
        case '7':
            return TextChar(cells, first + 3) == '0' ? " " + TableText(4050, "Date :") : " " + TableText(4051, "Time");
        default:
            return " ";
    }
}

void SoftTextEditor::Load() {
    for (auto& t : Label1) t.clear();
    std::fill(std::begin(colour), std::end(colour), kSoftCellPlain);
    for (auto& o : Label2) o = SoftTextOverlay{};
    column = line = 0;
    selectedOverlay = 0;
    changed = ctrl = false;
    Timer1 = true;
    deleteEnabled = clearAllEnabled = false;
    caption.clear();
}

void SoftTextEditor::RestoreCursorColour() {
    // Only a plain cell goes back to the plain colour: a field cell keeps its red mark.
    const int cell = CursorCell();
    if (cell >= 0 && cell < 36 && !IsFieldCell(cell)) colour[cell] = kSoftCellPlain;
}

// Tells whether the cursor may stand at col, and sets deleteEnabled as a side effect: true only on
// a mark. With a mark at column 3 and a width of 5, column 3 is allowed, 4 to 7 are refused and 8
// is allowed again.
bool SoftTextEditor::CheckCursorCell(int col, int ln) {
    bool result = true;
    for (int first = 0; first <= 9; ++first) {
        const int cell = ln * 12 + first;
        if (Label1[cell] != kMark) continue;
        if (first == col) {
            deleteEnabled = true;
            return true;
        }
        const int w = CursorExclusionWidth(Label1, cell);
        if (col > first && col < first + w) result = false;
    }
    deleteEnabled = false;
    return result;
}

void SoftTextEditor::MoveCursor(int col, int ln) {
    if (col < 0 || col > 11 || ln < 0 || ln > 2) return;
    if (CheckCursorCell(col, ln)) {
        column = col;
        line = ln;
    } else {
        // The refused target has just cleared deleteEnabled, so the old position is checked again
        // to set the flag for where the cursor really stays.
        CheckCursorCell(column, line);
    }
}

void SoftTextEditor::BlinkTick() {
    if (gblnRunMode || !Timer1) return;
    const int cursor = CursorCell();
    if (IsFieldCell(cursor)) return;
    // A cell the cursor has left may still carry the blink colour, so the other cells that belong
    // to no field are set back to plain.
    for (int c = 0; c < 36; ++c)
        if (c != cursor && !IsFieldCell(c)) colour[c] = kSoftCellPlain;
    // Exclusive-or with the same mask toggles the colour: 0xC0FFC0 becomes 0xCF7F40 and the next
    // tick turns it back.
    colour[cursor] ^= kSoftCursorMask;
}

bool SoftTextEditor::TypeCharacter(int code) {
    if (gblnRunMode || ctrl) return false;
    if (!IsTypableSoftTextCode(code)) return false;
    if (CursorCell() > 34) {
        column = 11;
        line = 2;
    }
    Timer1 = false;
    if (IsFieldCell(CursorCell())) {
        column = std::max(0, column - 1);
        Timer1 = true;
        return false;
    }
    const int cell = CursorCell();
    Label1[cell] = code == ' ' ? std::string() : std::string(1, static_cast<char>(code));
    colour[cell] = kSoftCellPlain;
    ++column;
    const int under = line * 12 + column;
    if (under <= 34 && IsFieldCell(under)) --column;
    if (column == 12) {
        if (line < 2) {
            column = 0;
            ++line;
        } else {
            column = 11;
        }
    }
    Timer1 = true;
    clearAllEnabled = true;
    changed = true;
    return true;
}

void SoftTextEditor::KeyDown(int key, bool ctrlOnly) {
    // Recorded even during a run, and before any early return, because TypeCharacter refuses
    // characters while it is set.
    ctrl = ctrlOnly;
    if (gblnRunMode) return;
    Timer1 = false;
    if (CursorCell() > 34) {
        column = 11;
        line = 2;
    }
    if (IsFieldCell(CursorCell())) return;  // the blink stays stopped
    // Takes off the blink colour before the cursor can move away from this cell.
    colour[CursorCell()] = kSoftCellPlain;
    const int cell = CursorCell();
    switch (key) {
        case SoftKey::Backspace:
            if (!deleteEnabled) {
                Label1[cell].clear();
                // At column 0 MoveCursor refuses the move, so Backspace clears the cell but does
                // not go up to the line before.
                MoveCursor(column - 1, line);
                clearAllEnabled = true;
                changed = true;
            }
            break;
        case SoftKey::Enter:
            MoveCursor(0, line + 1);
            break;
        case SoftKey::Left:
        case SoftKey::Up:
        case SoftKey::Right:
        case SoftKey::Down: {
            const int step = key == SoftKey::Left ? -1 : key == SoftKey::Up ? -12 : key == SoftKey::Right ? 1 : 12;
            const int target = cell + step;
            if (target < 0 || target > 35) break;  // at the grid's edge: nothing moves
            // The arrows do not enter a field: the cursor is sent to its own place. At column 0 or
            // 11, Left and Right can pass the grid test with a target on the neighbouring line,
            // but MoveCursor then refuses column -1 or 12.
            if (IsFieldCell(target)) {
                MoveCursor(column, line);
            } else if (key == SoftKey::Left) {
                MoveCursor(column - 1, line);
            } else if (key == SoftKey::Up) {
                MoveCursor(column, line - 1);
            } else if (key == SoftKey::Right) {
                MoveCursor(column + 1, line);
            } else {
                MoveCursor(column, line + 1);
            }
            break;
        }
        case SoftKey::Delete:
            if (!deleteEnabled) {
                Label1[cell].clear();
                changed = true;
            }
            break;
        default:
            break;
    }
    Timer1 = true;
}

void SoftTextEditor::ClickCell(int index) {
    if (index < 0 || index > 35 || IsFieldCell(index)) return;
    Timer1 = false;
    MoveCursor(index % 12, index / 12);
    Timer1 = true;
    for (auto& o : Label2) o.colour = kSoftOverlayWhite;
}

void SoftTextEditor::ClickOverlay(int index) {
    if (index < 0 || index > 5) return;
    Timer1 = false;
    for (auto& o : Label2) o.colour = kSoftOverlayWhite;
    Label2[index].colour = kSoftOverlaySelected;
    selectedOverlay = static_cast<uint8_t>(index);
    deleteEnabled = true;
    // Must run before line changes, since it finds the cell to restore from the current cursor
    // position.
    RestoreCursorColour();
    line = index / 2;
}

void SoftTextEditor::ClearAll() {
    Timer1 = false;
    for (auto& o : Label2) o.visible = false;
    for (int c = 0; c < 36; ++c) {
        Label1[c] = " ";
        colour[c] = kSoftCellPlain;
    }
    column = line = 0;
    Timer1 = true;
    deleteEnabled = false;
    clearAllEnabled = false;
    changed = true;
}

// The first cell is tested before the room, so a taken first cell gives 1 even when the field is
// too wide. Otherwise a width of 5 at column 8 needs 13 columns and gives 0.
int16_t SoftTextEditor::CheckFieldSpace(const std::string& code, int col, int ln) const {
    const int w = CodeFieldWidth(code);
    if (ln < 0 || ln > 2 || col < 0 || col > 11 || w == 0) return 0;
    for (int c = col; c <= col + w - 1; ++c) {
        const int cell = ln * 12 + c;
        if (c <= 11 && (Taken(Label1[cell]) || IsFieldCell(cell))) return 1;
        if (col + w > 12) return 0;
    }
    return static_cast<int16_t>(w);
}

SoftTextEditor::InsertResult SoftTextEditor::InsertEmbeddedData(const std::string& code) {
    Timer1 = false;
    const int first = CursorCell();
    const int firstColumn = column;
    int w = 0;
    if (!code.empty()) {
        w = CheckFieldSpace(code, column, line);
        if (w == 0 || w == 1) {
            Timer1 = true;
            return w == 0 ? InsertResult::NoRoom : InsertResult::Taken;
        }
        const int chosen = !Label2[2 * line].visible ? 2 * line : 2 * line + 1;
        for (auto& o : Label2) o.colour = kSoftOverlayWhite;
        SoftTextOverlay& overlay = Label2[chosen];
        overlay.visible = true;
        overlay.cell = first;
        overlay.width = w;
        clearAllEnabled = true;
        changed = true;
        // The field can be wider than its code; the cells beyond the code keep their text and only
        // turn red.
        for (int k = 0; k < w; ++k) {
            if (k < static_cast<int>(code.size())) Label1[first + k] = std::string(1, code[k]);
            colour[first + k] = kSoftCellField;
        }
        selectedOverlay = static_cast<uint8_t>(chosen);
        overlay.colour = kSoftOverlaySelected;
        // The legend is built from the cells, so it has to follow the loop that writes them.
        overlay.caption = InsertLegend(Label1, first);
    }
    // Puts the cursor after the field, or at the start of the next line when the field ends its
    // line. On the last line it goes to the cell before: a 5-wide field at column 7 leaves it at
    // column 6. After a cancelled dialog w is 0, so the cursor keeps its place.
    if (firstColumn + w < 12)
        MoveCursor(firstColumn + w, line);
    else if (line < 2)
        MoveCursor(0, line + 1);
    else
        MoveCursor(firstColumn - 1, 2);
    Timer1 = true;
    return code.empty() ? InsertResult::Nothing : InsertResult::Inserted;
}

// True when a field at or after column s runs past column 11 or has another mark inside its width.
// DeleteEmbeddedData then no longer relies on the field's width.
bool SoftTextEditor::CheckFieldLayout(int s, int ln) const {
    for (int first = s; first <= 11; ++first) {
        const int cell = ln * 12 + first;
        if (Label1[cell] != kMark) continue;
        const int w = LayoutWidth(Label1, cell);
        if (first + w - 1 > 11) return true;
        // The line-end test above keeps these reads within the line.
        for (int k = 4; k < w; ++k)
            if (Label1[cell + k] == kMark) return true;
    }
    return false;
}

// Counts from s up to the next mark or the line's end: with s at 2 and a mark at 8 it gives 6, and
// with no further mark 10.
uint8_t SoftTextEditor::CountCellsToNextField(int s, int ln) const {
    uint8_t count = 1;
    for (int c = s + 1; c <= 11; ++c) {
        if (Label1[ln * 12 + c] == kMark) break;
        ++count;
    }
    return count;
}

void SoftTextEditor::DeleteEmbeddedData() {
    Timer1 = false;
    int ln = -1, s = -1, overlay = -1;
    const int cursor = CursorCell();
    if (Label1[cursor] == kMark && IsFieldCell(cursor)) {
        // The cursor sits on a field's first cell: that field, with the overlay laid over it.
        ln = line;
        s = column;
        for (int i = 2 * ln; i <= 2 * ln + 1; ++i)
            if (Label2[i].visible && Label2[i].cell == cursor) overlay = i;
    } else if (Label2[selectedOverlay].visible) {
        ln = selectedOverlay / 2;
        overlay = selectedOverlay;
        const int left = Label2[selectedOverlay].cell % 12;
        if (Label1[ln * 12 + left] == kMark) s = left;
    }
    if (s < 0) {
        // Neither the cursor nor a shown overlay names a field: nothing is cleared.
        deleteEnabled = false;
        Timer1 = true;
        return;
    }
    // On a crowded line only the cells before the next mark are cleared, so the neighbouring
    // field's start survives.
    const int d = CheckFieldLayout(s, ln) ? CountCellsToNextField(s, ln) : GetFieldWidth(Label1, ln, s);
    if (overlay >= 0) Label2[overlay].visible = false;
    for (int c = ln * 12 + s; c < ln * 12 + s + d && c <= 35; ++c) {
        colour[c] = kSoftCellPlain;
        Label1[c].clear();
    }
    // The cursor lands on the field's former first cell, now plain and free for typing or a new
    // field.
    line = ln;
    column = s;
    deleteEnabled = false;
    changed = true;
    Timer1 = true;
}

void SoftTextEditor::KeyboardBackspace() {
    const int cell = CursorCell();
    if (IsFieldCell(cell)) return;
    Label1[cell].clear();
    if (column > 0) --column;
    changed = true;
}

// The methods here that edit cells set changed themselves; a new one must do so too, because the
// flag is passed on with the cells.
void SoftTextEditor::Store() { StoreSoftText(Label1, message, changed); }

}  // namespace lumora
