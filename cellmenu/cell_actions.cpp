/*
 * Turns a click on a cell-menu item into an edit of the ladder. gintMenuColumn picks the path: 0
 * goes to PerformContactItem, 1 to CoilAction, which maps the coil's kind and the item index to an
 * Action that Perform carries out. Around the edit, a click first remembers the selected cell and
 * afterwards selects it again and refreshes the used flags; the coil path also runs the program
 * check. The functions work on shared globals, the ladder cells, the current cell and gCellMenu,
 * and an exception abandons whatever steps of the click remain.
 */
#include "cellmenu/cell_actions.h"

#include "cellmenu/cell_menu.h"
#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/ladder_ops.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/used_flags.h"
#include "simulation/checker.h"

#include <stdexcept>

namespace lumora {

namespace {

enum class Act : uint8_t { None, Mode, Delete, LineDelete, LineInsert, Properties };

// What one click should do, as a plain value chosen from the item index and, for coils, the kind,
// before anything is changed. A mark of -1 leaves the check marks alone.
struct Action {
    Act act = Act::None;
    int16_t mode = 0;
    int mark = -1;  // outputs: the item 0..3 that takes the check mark; 10 the relay's item 10
};

constexpr Action None() { return {}; }
constexpr Action Mode(int16_t mode, int mark = -1) { return {Act::Mode, mode, mark}; }
constexpr Action Do(Act act) { return {act, 0, -1}; }

bool InGrid(int index) { return index >= 0 && index < kLadderCellCount; }

// The cell at index; an index outside the grid ends the click (the frame's error path).
int16_t& CellOrThrow(int index) {
    if (!InGrid(index)) throw std::out_of_range("cell index outside the ladder");
    return gintLadderCells[index];
}

void Notify() {
    if (gCellMenuHooks.menuChanged) gCellMenuHooks.menuChanged(CellMenuChange::Marks);
}

void ClearSubMenuMarks() {
    for (auto& menu : gCellMenu.subChecked) menu[0] = menu[1] = false;
}

// The program check (which repaints the error list at its end) and the redraw with a check.
void CheckAndRedraw() {
    RunProgramCheck();
    RefreshLadderView(-1);
}

// The coil's mode (column 9, the cell before the coil's kind cell) after an undo step.
void SetCoilMode(int16_t mode) {
    // The bounds check comes before the undo step, so a current cell of 0, which would address
    // cell -1, throws without recording a step. The undo step comes before the write because it
    // has to see the old mode.
    int16_t& cell = CellOrThrow(gintCurrentCell[0] - 1);
    RecordEditUndoStep();
    cell = mode;
}

// Items 0, 1 and 4 take their undo step here before the operation (PerformContactItem).
Action ContactAction(int index) {
    switch (index) {
        case 3:
            return Do(Act::Delete);
        case 6:
            return Do(Act::LineDelete);
        case 7:
            return Do(Act::LineInsert);
        case 9:
            return Do(Act::Properties);
        default:
            return None();
    }
}

Action CounterAction(int index) {
    switch (index) {
        case 0:
            return Mode(kCoilCount);
        case 1:
            return Mode(kCoilReset);
        case 2:
            return Mode(kCoilDirection);
        case 4:
            return Do(Act::Delete);
        case 6:
            return Do(Act::LineDelete);
        case 7:
            return Do(Act::LineInsert);
        case 9:
            return Do(Act::Properties);
        default:
            return None();
    }
}

Action HourMeterAction(int index) {
    switch (index) {
        case 0:
            return Mode(kCoilEnable);
        case 1:
            return Mode(kCoilReset);
        case 2:
            return Mode(kCoilResetAll);
        case 4:
            return Do(Act::Delete);
        case 6:
            return Do(Act::LineDelete);
        case 7:
            return Do(Act::LineInsert);
        case 9:
            return Do(Act::Properties);
        default:
            return None();
    }
}

// The relay's own items begin at 10, and lower indexes do nothing here. Item 10 carries mark 10,
// which makes ShowMark clear the sub-menu marks as well.
Action RelayAction(int index) {
    switch (index) {
        case 10:
            return Mode(kCoilContactor, 10);
        case 15:
            return Do(Act::Delete);
        case 17:
            return Do(Act::LineDelete);
        case 18:
            return Do(Act::LineInsert);
        default:
            return None();  // 11, 12, 13: the sub-menus
    }
}

// With marks false each mode carries -1, so ShowMark returns at once and the menu's check marks
// stay as they are.
Action OutputAction(int index, bool marks) {
    switch (index) {
        case 0:
            return Mode(kCoilContactor, marks ? 0 : -1);
        case 1:
            return Mode(kCoilLevel, marks ? 1 : -1);
        case 2:
            return Mode(kCoilSet, marks ? 2 : -1);
        case 3:
            return Mode(kCoilReset, marks ? 3 : -1);
        case 5:
            return Do(Act::Delete);
        case 7:
            return Do(Act::LineDelete);
        case 8:
            return Do(Act::LineInsert);
        default:
            return None();
    }
}

// Timers and soft-text messages share their items.
Action TriggerResetAction(int index) {
    switch (index) {
        case 0:
            return Mode(kCoilTrigger);
        case 1:
            return Mode(kCoilReset);
        case 3:
            return Do(Act::Delete);
        case 5:
            return Do(Act::LineDelete);
        case 6:
            return Do(Act::LineInsert);
        case 8:
            return Do(Act::Properties);
        default:
            return None();
    }
}

Action NoCoilAction(int index) {
    if (index == 0) return Do(Act::LineDelete);
    if (index == 1) return Do(Act::LineInsert);
    return None();
}

// The same index means different things by kind: item 3 deletes a timer, item 4 a counter, item 5
// an output and, outside Mardun, item 15 a relay. The index must therefore come from a menu laid
// out for the kind in the current cell.
Action CoilAction(int16_t kind, int index) {
    const bool mardun = IsMardun();
    // Mardun relays take the output layout, items 0 to 8, so no index above 9 has an action there.
    if (mardun && index > 9) return None();
    switch (kind) {
        case kKindCounterC:
            return CounterAction(index);
        case kKindHourMeterH:
            return mardun ? None() : HourMeterAction(index);
        case kKindRelayM:
            return mardun ? OutputAction(index, false) : RelayAction(index);
        case kKindOutputQ:
        case kKindOutputU:
        case kKindOutputV:
        case kKindOutputW:
            return OutputAction(index, !mardun);
        case kKindTimerT:
        case kKindTextX:
            return TriggerResetAction(index);
        case kEmptyCell:
            return NoCoilAction(index);
        default:
            return None();
    }
}

// Marks work like radio buttons: the loop checks one of items 0 to 3 and unchecks the other three.
// Item 10 excludes the retentive sub-menu items in the same way, hence the clearing. The early
// return also skips Notify, since nothing has changed.
void ShowMark(int mark) {
    if (mark < 0 || IsMardun()) return;
    if (mark == 10) {
        gCellMenu.items[10].checked = true;
        ClearSubMenuMarks();
    } else {
        for (int i = 0; i <= 3; ++i) gCellMenu.items[i].checked = i == mark;
    }
    Notify();
}

void Perform(const Action& a) {
    switch (a.act) {
        case Act::None:
            break;
        case Act::Mode:
            // The mark follows the write, so if SetCoilMode throws, the menu keeps the marks it
            // had.
            SetCoilMode(a.mode);
            ShowMark(a.mark);
            break;
        case Act::Delete:
            DeleteCoil();
            break;
        case Act::LineDelete:
            DeleteRung();
            SelectRung(-1);
            break;
        case Act::LineInsert:
            InsertRung();
            SelectRung(-1);
            break;
        case Act::Properties:
            OpenElementProperties();
            break;
    }
}

void PerformContactItem(int index) {
    switch (index) {
        case 0:
            // Called only for its range check. A bad index throws here, before an undo step is
            // recorded for an edit that would not take place.
            CellOrThrow(gintCurrentCell[0]);
            RecordEditUndoStep();
            MakeContactNormallyOpen();
            return;
        case 1:
            CellOrThrow(gintCurrentCell[0]);
            RecordEditUndoStep();
            MakeContactNormallyClosed();
            return;
        case 4:
            CellOrThrow(gintCurrentCell[0]);
            RecordEditUndoStep();
            InsertJoiningLink();
            return;
        default:
            Perform(ContactAction(index));
            return;
    }
}

}  // namespace

void MainMenuCellItemClick(int index) {
    if (IsTelvik() && index >= 11 && index <= 13) return;
    CellMenuItemClick(index);
}

void CellMenuItemClick(int index) {
    try {
        RememberSelectedCell();
        if (gintMenuColumn == 0) {
            PerformContactItem(index);
        } else if (gintMenuColumn == 1) {
            // The current cell holds the coil's kind; its mode sits one cell before it, where
            // SetCoilMode writes. The kind is passed by value before the action runs, so the
            // choice does not depend on what the action does to the cell. An index without an
            // action still gets the check and the redraw.
            Perform(CoilAction(CellOrThrow(gintCurrentCell[0]), index));
            CheckAndRedraw();
        }
        // Reached for either column, even when the item had no action, but not after an exception.
        ReselectRememberedCell();
        UpdateBlockUsedFlags();
    } catch (const std::exception&) {
        // An error ends the click without a message and without the reselection.
    }
}

// The range test on menu protects the three arrays it indexes: the two mode tables and subChecked.
// For example, menu 1 with index 0 writes kCoilSetRetentive, and with index 1 kCoilSet.
void RetentiveSubMenuClick(int menu, int index) {
    if (!Series().hasRetentiveCoils || menu < 0 || menu >= kRetentiveMenus) return;
    static constexpr int16_t kRetentive[kRetentiveMenus] = {kCoilLevelRetentive, kCoilSetRetentive,
                                                            kCoilResetRetentive};
    static constexpr int16_t kNonRetentive[kRetentiveMenus] = {kCoilLevel, kCoilSet, kCoilReset};
    try {
        RememberSelectedCell();
        // The sub-menu choices and item 10 exclude each other, so the old marks go before the new
        // one is set. An index other than 0 or 1 writes no mode and leaves them all cleared.
        gCellMenu.items[10].checked = false;
        ClearSubMenuMarks();
        if (index == 0 || index == 1) {
            // Like every other mode item, the change is an undo step and marks the program
            // modified, so that Undo and the save question both see it.
            SetCoilMode(index == 0 ? kRetentive[menu] : kNonRetentive[menu]);
            gCellMenu.subChecked[menu][index] = true;
        }
        Notify();
        CheckAndRedraw();
        ReselectRememberedCell();
        UpdateBlockUsedFlags();
    } catch (const std::exception&) {}
}

}  // namespace lumora
