// The ladder view during a simulation run: every visible contact and coil cell in the colour
// of its live state (on, off; selected or not). Connection cells keep their colour.
#pragma once

#include <cstdint>

namespace lumora {

// Colours the ten visible rungs from the operand image and this scan's network results;
// -1 when done, 0 after an error (shown in a box), which ends the run.
int16_t ColourLadderStates();
// Paints one visible contact (kind 0) or coil (kind 2) cell in the colour of `state`; only a
// cell whose colour changes is redrawn. Other kinds are ignored.
void PaintCellState(int slot, int16_t state, int kind);
// The live colour of a cell: selected or not, on or off, contact or coil.
uint32_t LiveCellColour(bool selected, int16_t state, int kind);
// The 30 contact cells and the 10 coil cells back in their normal colours (the run's end).
void PaintNormalLadderColours();

}  // namespace lumora
