// What the ladder shows of a running program: the live state of a contact cell (its operand's
// entry of the image), of a coil cell (the result of the output group that drives it), and
// where a grid cell stands among the visible cells of the ladder window.
#pragma once

#include <cstdint>

namespace lumora {

// 0 or 1: the operand image entry of the element in a contact cell (element code, number
// cell). Any code that names no element (an empty cell, a joining link) is 0. A number that
// lies outside the image throws ScanError.
int16_t GetCellLiveState(int16_t code, int16_t numberCell);

// 0 or 1: the result of this scan of the output group that the coil tables name for a coil
// (function cell, element code, number cell). A function and code without a coil table are 0;
// an element number outside its table, or an entry that names no group, throws ScanError.
int16_t GetCoilLiveState(int16_t function, int16_t code, int16_t numberCell);

inline constexpr int kLiveKindContact = 0;
inline constexpr int kLiveKindConnection = 1;
inline constexpr int kLiveKindCoil = 2;

// The kind (0 contact, 1 connection, 2 coil) and visible slot of a grid cell for the view
// whose first rung is `top`. A rung above the view gives a negative slot.
struct ScreenSlot {
    int kind;
    int slot;
};
ScreenSlot CellToScreenSlot(int cell, int top);

}  // namespace lumora
