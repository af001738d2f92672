/*
 * Brings the visible cells into the colours of a simulation run. ColourLadderStates walks the
 * visible rungs and asks for the live state of each contact and each non-empty coil, also outside
 * run mode, but paints only during a run. PaintCellState adds the selection, takes the colour from
 * LiveCellColour and draws only when it differs from the cell's present one.
 * PaintNormalLadderColours redraws all cells without that check.
 */
#include "editor/live_colours.h"

#include "editor/cell_drawing.h"
#include "editor/editor_state.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "simulation/live_states.h"

#include <exception>

namespace lumora {

uint32_t LiveCellColour(bool selected, int16_t state, int kind) {
    if (selected) return state ? kRunningOnSelectedColour : kSelectionColour;
    if (state) return kRunningOnColour;
    return kind == kSelCoil ? kCoilBackColour : kContactBackColour;
}

void PaintCellState(int slot, int16_t state, int kind) {
    if (kind != kSelContact && kind != kSelCoil) return;
    const int top = gintTopRung;
    const int current = gintCurrentCell[0];
    ScreenSlot selected{kSelContact, 0};
    // 2998 is the coil kind cell of the last rung (249 * 12 + 10), the last place where an element
    // can start.
    if (current >= 0 && current <= 2998) selected = CellToScreenSlot(current, top);
    const int rung = current >= 0 ? current / kRungCells : -1;
    // The rung test keeps a current cell that is scrolled out of view from marking a visible slot.
    // With no current cell the rung is -1 and nothing is selected.
    const bool isSelected = rung >= top && rung < top + kVisibleRungs && selected.kind == kind && selected.slot == slot;
    const Colour colour = LiveCellColour(isSelected, state, kind);
    if (CellBackColour(kind, slot) == colour) return;
    if (kind == kSelContact)
        DrawContactCell(slot, colour, DrawingScale());
    else
        DrawCoilCell(slot, colour, DrawingScale());
}

int16_t ColourLadderStates() {
    try {
        const int top = gintTopRung;
        for (int r = top; r < top + kVisibleRungs && r < kRungCount; ++r) {
            const int16_t* cells = &gintLadderCells[r * kRungCells];
            for (int c = 0; c < 3; ++c) {
                const int16_t state = GetCellLiveState(cells[3 * c], cells[3 * c + 1]);
                if (gblnRunMode) PaintCellState((r - top) * 3 + c, state, kSelContact);
            }
            const int16_t function = cells[kCoilFunctionColumn], code = cells[kCoilKindColumn],
                          number = cells[kCoilNumberColumn];
            // An empty coil has no live state to ask for; it only gets its plain colour back if it
            // still shows another one.
            if (code == kEmptyCell) {
                if (gblnRunMode && CellBackColour(kSelCoil, r - top) != kCoilBackColour)
                    DrawCoilCell(r - top, kCoilBackColour, DrawingScale());
                continue;
            }
            const int16_t state = GetCoilLiveState(function, code, number);
            if (gblnRunMode) PaintCellState(r - top, state, kSelCoil);
        }
        return -1;
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
        return 0;
    }
}

void PaintNormalLadderColours() {
    for (int p = 0; p < kContactSlots; ++p) DrawContactCell(p, kContactBackColour, DrawingScale());
    for (int q = 0; q < kCoilSlots; ++q) DrawCoilCell(q, kCoilBackColour, DrawingScale());
}

}  // namespace lumora
