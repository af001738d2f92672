// Building a ladder program in the globals for a test. Rungs, columns and slots are counted
// from 0; elements by their numbers as the user sees them (I1 is number 1). A rung has three
// contact slots (columns 0, 3, 6, each with its number cell after it and its connection cell
// after that) and one coil (columns 9, 10, 11). A normally-closed contact is its kind plus
// kInvertedOffset.
#pragma once

#include "model/program_model.h"

#include <cstdint>

namespace lumora::testing {

inline int16_t& Cell(int rung, int column) { return gintLadderCells[CellIndex(rung, column)]; }
inline void SetCell(int rung, int column, int value) { Cell(rung, column) = static_cast<int16_t>(value); }

// A contact whose number cell holds `numberCell` as it stands (an old encoding, a bad number).
inline void PutContactCell(int rung, int slot, int kind, int numberCell) {
    SetCell(rung, 3 * slot, kind);
    SetCell(rung, 3 * slot + 1, numberCell);
}
inline void PutContact(int rung, int slot, int kind, int number) {
    PutContactCell(rung, slot, kind, NumberCellOf(number - 1));
}
// A joining link in a contact slot, and the connection cell after a slot.
inline void PutLink(int rung, int slot) { PutContactCell(rung, slot, kJoiningLink, kJoiningLink); }
inline void PutWire(int rung, int slot, int value = kJoiningLink) { SetCell(rung, 3 * slot + 2, value); }

inline void PutCoilCell(int rung, int function, int kind, int numberCell) {
    SetCell(rung, kCoilFunctionColumn, function);
    SetCell(rung, kCoilKindColumn, kind);
    SetCell(rung, kCoilNumberColumn, numberCell);
}
inline void PutCoil(int rung, int function, int kind, int number) {
    PutCoilCell(rung, function, kind, NumberCellOf(number - 1));
}

// A whole rung: one contact in slot 0, joining links in the other two slots, every connection
// left to right, and a coil.
inline void PutRung(int rung, int kind, int number, int function, int coilKind, int coilNumber) {
    PutContact(rung, 0, kind, number);
    PutLink(rung, 1);
    PutLink(rung, 2);
    for (int slot = 0; slot < 3; ++slot) PutWire(rung, slot);
    PutCoil(rung, function, coilKind, coilNumber);
}

}  // namespace lumora::testing
