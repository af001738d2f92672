#include "editor/selection.h"

#include "editions/series.h"
#include "editor/cell_drawing.h"
#include "editor/editor_state.h"
#include "editor/ladder_ops.h"
#include "editor/view_refresh.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/commands.h"

namespace lumora {

void OpenElementProperties() {
    // The block dialogs' properties step, on the current cell.
    RunCommand(Command::OpenBlockProperties, gintCurrentCell[0]);
}

void SelectCell(int kind, int slot) {
    if (kind == kSelContact) {
        if (slot < 0 || slot >= kContactSlots) return;
        gintMenuColumn = 0;
        gintCurrentCell[1] = static_cast<int16_t>((gintTopRung + slot / 3) * kRungCells);
        gintCurrentCell[0] = static_cast<int16_t>(gintCurrentCell[1] + (slot % 3) * 3);
    } else if (kind == kSelConnection) {
        if (slot < 0 || slot >= kContactSlots) return;
        gintCurrentCell[1] = static_cast<int16_t>((gintTopRung + slot / 3) * kRungCells);
        gintCurrentCell[0] = static_cast<int16_t>(gintCurrentCell[1] + (slot % 3) * 3 + 2);
    } else if (kind == kSelCoil) {
        if (slot < 0 || slot >= kCoilSlots) return;
        gintCurrentCell[1] = static_cast<int16_t>((gintTopRung + slot) * kRungCells);
        gintCurrentCell[0] = static_cast<int16_t>(gintCurrentCell[1] + kCoilKindColumn);
        gintMenuColumn = 1;
    } else {
        return;
    }
    DrawCell(kind, slot, kSelectionColour);
    SetHelpTopicForCell();
    gintSelectedSlot = static_cast<int16_t>(slot);
    gintSelectedColumn = static_cast<int16_t>(kind);
}

void DeselectPresentCell() {
    if (gintSelectedColumn == kSelNone) return;
    DrawCell(gintSelectedColumn, gintSelectedSlot, NormalCellColour(gintSelectedColumn));
}

void show_new_contact_selection(int slot) {
    if (gintSelectedColumn != kSelNone) DeselectPresentCell();
    SelectCell(kSelContact, slot);
}

void show_new_connect_selection(int slot) {
    DeselectPresentCell();
    SelectCell(kSelConnection, slot);
}

void show_new_coil_selection(int slot) {
    if (gintSelectedColumn != kSelNone) DeselectPresentCell();
    SelectCell(kSelCoil, slot);
}

void PaintRung(int row, int mode) {
    if (row < 0 || row >= kVisibleRungs || (mode != 0 && mode != 1)) return;
    for (int c = 0; c < 3; ++c) {
        DrawCell(kSelContact, 3 * row + c, mode ? kSelectionColour : kContactBackColour);
        DrawCell(kSelConnection, 3 * row + c, mode ? kSelectionColour : kConnectionBackColour);
    }
    DrawCell(kSelCoil, row, mode ? kSelectionColour : kCoilBackColour);
}

void Diselect_NumberBar() {
    for (auto& p : gLadderView.numberPressed) p = false;
    if (gEditorHooks.headersChanged) gEditorHooks.headersChanged();
}

void SelectRung(int row) {
    if (row == -1) {
        if (intMarkedRung == -1) return;
        PaintRung(intMarkedRung, 0);
        intMarkedRung = -1;
        Diselect_NumberBar();
        return;
    }
    if (row < 0 || row >= kVisibleRungs) return;
    if (intMarkedRung != -1 && intMarkedRung != row) PaintRung(intMarkedRung, 0);
    intMarkedRung = static_cast<int16_t>(row);
    PaintRung(row, 1);
}

HelpTopic HelpTopicOfCode(int16_t code) {
    if (const ElementKind* kind = FindElementKind(code)) {
        switch (kind->openCode) {
            case kKindAnalogA:
                return HelpTopic::AnalogBlocks;
            case kKindCounterC:
                return HelpTopic::Counters;
            case kKindHourMeterH:
                return HelpTopic::HourMeters;
            case kKindInputI:
            case kKindInputJ:
            case kKindInputK:
            case kKindInputL:
                return HelpTopic::Inputs;
            case kKindRelayM:
                return HelpTopic::AuxiliaryRelays;
            case kKindCompareP:
                return HelpTopic::CompareCounters;
            case kKindOutputQ:
            case kKindOutputU:
            case kKindOutputV:
            case kKindOutputW:
                return HelpTopic::Outputs;
            case kKindTimerT:
                return HelpTopic::Timers;
            case kKindTextX:
                return HelpTopic::SoftText;
            case kKindKeyZ:
                return HelpTopic::ZKeys;
            case kKindTimeSwitch:
                return HelpTopic::TimeSwitches;
            default:
                break;
        }
    }
    return Series().plainCellHelpTopic;
}

void SetHelpTopicForCell() {
    const int cell = gintCurrentCell[0];
    if (cell < 0 || cell >= kLadderCellCount) return;
    if (gEditorHooks.setHelpTopic) gEditorHooks.setHelpTopic(HelpTopicOfCode(gintLadderCells[cell]));
}

// ---- Memory --------------------------------------------------------------------------------

void RememberSelectedCell() {
    for (int p = 0; p < kContactSlots; ++p)
        if (gLadderView.contactBack[p] == kSelectionColour) {
            gbytRememberedCellKind = 1;
            gintRememberedCellSlot = static_cast<int16_t>(p);
            return;
        }
    for (int p = 0; p < kContactSlots; ++p)
        if (gLadderView.connectBack[p] == kSelectionColour) {
            gbytRememberedCellKind = 2;
            gintRememberedCellSlot = static_cast<int16_t>(p);
            return;
        }
    for (int q = 0; q < kCoilSlots; ++q)
        if (gLadderView.coilBack[q] == kSelectionColour) {
            gbytRememberedCellKind = 3;
            gintRememberedCellSlot = static_cast<int16_t>(q);
            return;
        }
}

void ReselectRememberedCell() {
    const int s = gintRememberedCellSlot;
    switch (gbytRememberedCellKind) {
        case 1:
            show_new_contact_selection(s);
            if (gEditorHooks.focusCell) gEditorHooks.focusCell(kSelContact, s);
            if (gblnRunMode) break;
            gintMenuColumn = 0;
            if (gEditorHooks.buildCellMenu) gEditorHooks.buildCellMenu();
            break;
        case 2:
            show_new_connect_selection(s);
            if (gEditorHooks.focusCell) gEditorHooks.focusCell(kSelConnection, s);
            if (gEditorHooks.hideCellMenu) gEditorHooks.hideCellMenu();
            break;
        case 3:
            show_new_coil_selection(s);
            if (gEditorHooks.focusCell) gEditorHooks.focusCell(kSelCoil, s);
            if (gblnRunMode) break;
            gintMenuColumn = 1;
            if (gEditorHooks.buildCellMenu) gEditorHooks.buildCellMenu();
            break;
        default:
            break;
    }
}

bool GoToCell(int cell) {
    if (cell < 0 || cell > 2998) return false;
    const int rung = cell / kRungCells, col = cell % kRungCells;
    if (rung < gintTopRung || rung > gintTopRung + 9)
        SetTopRung(rung > kMaxTopRung ? kMaxTopRung : rung < 10 ? 0 : rung);
    const int d = rung - gintTopRung;
    int kind = kSelContact, slot = 0;
    switch (col) {
        case 0:
        case 1:
            slot = (3 * d) % 30;
            break;
        case 3:
        case 4:
            slot = (3 * d) % 30 + 1;
            break;
        case 6:
        case 7:
            slot = (3 * d) % 30 + 2;
            break;
        case 2:
            kind = kSelConnection;
            slot = (3 * d) % 30;
            break;
        case 5:
            kind = kSelConnection;
            slot = (3 * d) % 30 + 1;
            break;
        case 8:
            kind = kSelConnection;
            slot = (3 * d) % 30 + 2;
            break;
        default:
            kind = kSelCoil;
            slot = d % 10;
            break;
    }
    DeselectPresentCell();
    SelectCell(kind, slot);
    RememberSelectedCell();
    return true;
}

void DrawSelectedCell() {
    if (gintSelectedColumn == kSelNone) return;
    DrawCell(gintSelectedColumn, gintSelectedSlot, NormalCellColour(gintSelectedColumn));
}

int16_t CountUsedRungs() {
    for (int rung = kRungCount - 1; rung >= 0; --rung)
        for (int c = 0; c < kRungCells; ++c)
            if (gintLadderCells[rung * kRungCells + c] != kEmptyCell) return static_cast<int16_t>(rung + 1);
    return 0;
}

// ---- Scrolling -----------------------------------------------------------------------------

void SetTopRung(int value) {
    if (value < 0) value = 0;
    if (value > kMaxTopRung) value = kMaxTopRung;
    VScrollChanged(value);
}

void VScrollChanged(int value) {
    SelectRung(-1);
    gintTopRung = static_cast<int16_t>(value);
    if (gEditorHooks.scrollChanged) gEditorHooks.scrollChanged();
    RefreshLadderView(0);
    blnIgnoreNextClick = true;
    if (gEditorHooks.restartScrollTimer) gEditorHooks.restartScrollTimer();
    const int R = gintCurrentCell[0] / kRungCells, k = gintCurrentCell[0] % kRungCells;
    if (R < gintTopRung || R > gintTopRung + 9) {
        DeselectPresentCell();
        return;
    }
    const int d = R - gintTopRung;
    int kind = kSelContact, slot = 3 * d;
    switch (k) {
        case 0:
        case 1:
            break;
        case 2:
            kind = kSelConnection;
            break;
        case 3:
        case 4:
            slot += 1;
            break;
        case 5:
            kind = kSelConnection;
            slot += 1;
            break;
        case 6:
        case 7:
            slot += 2;
            break;
        case 8:
            kind = kSelConnection;
            slot += 2;
            break;
        default:
            kind = kSelCoil;
            slot = d;
            break;
    }
    DeselectPresentCell();
    if (!gblnPrintingLadder && gintSelectedColumn != kSelNone) SelectCell(kind, slot);
}

void MouseWheel(int32_t, int32_t rotation, int32_t, int32_t) {
    if (rotation <= 0) {
        if (gintTopRung < kMaxTopRung) SetTopRung(gintTopRung + 1);
    } else if (gintTopRung > 0) {
        SetTopRung(gintTopRung - 1);
    }
}

void ScrollerTimerTick() { blnIgnoreNextClick = false; }

// ---- Keys ----------------------------------------------------------------------------------

bool LadderWindowKeyDown(int key, int shift) {
    if (gblnPrintFooterEditing || gblnCommentEditing) return false;
    const bool ctrl = (shift & kCtrlMask) != 0;
    const int sel = gintSelectedColumn, slot = gintSelectedSlot;
    auto down = [] {
        if (gintTopRung < kMaxTopRung) SetTopRung(gintTopRung + 1);
    };
    auto up = [] {
        if (gintTopRung > 0) SetTopRung(gintTopRung - 1);
    };
    auto move = [sel](int s) {
        if (sel == kSelContact)
            show_new_contact_selection(s);
        else if (sel == kSelConnection)
            show_new_connect_selection(s);
        else if (sel == kSelCoil)
            show_new_coil_selection(s);
    };
    switch (key) {
        case kKeyDown:
            if (sel == kSelNone) return false;
            if (sel == kSelCoil)
                slot < 9 ? move(slot + 1) : down();
            else
                slot <= 26 ? move(slot + 3) : down();
            return true;
        case kKeyUp:
            if (sel == kSelNone) return false;
            if (sel == kSelCoil)
                slot >= 1 ? move(slot - 1) : up();
            else
                slot >= 3 ? move(slot - 3) : up();
            return true;
        case kKeyLeft:
            if (sel == kSelNone || sel == kSelCoil) return false;
            if (slot > 0)
                move(slot - 1);
            else if (gintTopRung > 0) {
                // The scroll keeps the cell and moves its mark one row down: step to the third
                // position of the rung brought into view above.
                up();
                if (gintSelectedColumn != kSelNone) move(gintSelectedSlot - 1);
            }
            return true;
        case kKeyRight:
            if (sel == kSelNone || sel == kSelCoil) return false;
            if (slot < 29)
                move(slot + 1);
            else if (gintTopRung < kMaxTopRung) {
                down();
                if (gintSelectedColumn != kSelNone) move(gintSelectedSlot + 1);
            }
            return true;
        case kKeyHome:
            if (!ctrl) return false;
            SetTopRung(0);
            return true;
        case kKeyEnd:
            if (!ctrl) return false;
            SetTopRung(kMaxTopRung);
            return true;
        case kKeyPageUp:
            SetTopRung(gintTopRung - 10 < 0 ? 0 : gintTopRung - 10);
            return true;
        case kKeyPageDown:
            SetTopRung(gintTopRung + 10 > kMaxTopRung ? kMaxTopRung : gintTopRung + 10);
            return true;
        default:
            return false;
    }
}

void CellKeyDown(int key, int shift) {
    if (key == kKeyDelete) {
        if (shift == kShiftMask)
            DeleteRung();
        else
            DeleteCoil();
    } else if (key == kKeyInsert && shift == kShiftMask) {
        // The redraw paints every cell in its normal colour: the selected one is marked again.
        RememberSelectedCell();
        InsertRung();
        ReselectRememberedCell();
    } else if (key == kKeyF4) {
        OpenElementProperties();
    }
}

void ConnectionKeyDown(int key, int) {
    if (key != kKeyDelete || gblnRunMode) return;
    const int c = gintCurrentCell[0];
    if (c < 0 || c >= kLadderCellCount) return;
    RecordEditUndoStep();
    gintLadderCells[c] = kEmptyCell;
    RefreshLadderView(-1);
}

void CellKeyUp(bool coil) {
    if (gblnRunMode) return;
    gintMenuColumn = coil ? 1 : 0;
    if (gEditorHooks.buildCellMenu) gEditorHooks.buildCellMenu();
}

// ---- Number bar ----------------------------------------------------------------------------

LineCommandCaptions LineCommandCaptionsOf(int16_t base) {
    if (base == 900) return {"Excluir Linha", "Inserir Linha", "Recortar Linha", "Copiar Linha", "Colar Linha"};
    if (base == 2700)
        return {"Eliminar l\xC3\xADnea", "&Insertar l\xC3\xADnea", "Cor&tar l\xC3\xADnea", "&Copiar l\xC3\xADnea",
                "&Pegar L\xC3\xADnea"};
    return {"Line &Delete", "Line &Insert", "Cu&t Line", "&Copy Line", "&Paste Line"};
}

void NumberButtonMouseUp(int i, bool rightButton, bool pressed) {
    if (gblnRunMode || i < 0 || i >= kVisibleRungs) return;
    for (int r = 0; r < kVisibleRungs; ++r) gLadderView.numberPressed[r] = pressed && r == i;
    if (!rightButton && gintSelectedColumn != kSelNone) DeselectPresentCell();
    if (gEditorHooks.showLineCommands) gEditorHooks.showLineCommands();
    if (pressed) show_new_contact_selection(3 * i);
    if (rightButton) {
        if (pressed) {
            SelectRung(i);
            if (gEditorHooks.popupCellMenu) gEditorHooks.popupCellMenu(false);
        }
    } else {
        SelectRung(i);
    }
}

}  // namespace lumora
