// The operations that change the ladder cells: inversion of a contact, deleting an element,
// joining links, placing the palette's element (with its wires and automatic links), deleting
// and inserting rungs, and the release of a block when its last use goes.
#pragma once

#include <cstdint>

namespace lumora {

void MakeContactNormallyClosed();
void MakeContactNormallyOpen();
// Deletes the element of the current cell (contact, link or coil, by gintMenuColumn).
void DeleteCoil();
void InsertJoiningLink();
void PlaceElementInCell();
void DeleteRung();
void RemoveRungCells();
inline void RemoveRung() { RemoveRungCells(); }
void InsertRung();
void InsertRungCells();

// Whether the last rung holds anything (cells or comment): an insert would lose it.
bool LastRungInUse();

// ---- Block release -----------------------------------------------------------------------------
bool IsElementUsedMoreThanOnce(int16_t openCode, int16_t closedCode, int16_t numberCell);
// Acts on the element at gintCurrentCell[0] before it disappears.
void ReleaseBlockOnLastUse();
// Resets one block's entry, simulation values and comment (by the element's code and index);
// false when the index lies outside the kind's tables.
bool ResetReleasedBlock(int16_t code, int index);

// The default coil mode written when a coil of this kind is placed.
int16_t DefaultCoilMode(int16_t kind);
bool CoilCategoryAllowed(int16_t category);

}  // namespace lumora
