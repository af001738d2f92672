/*
 * Searches the ladder rung by rung for contacts and coils whose kind and number cells both fit a
 * block. Nothing is cached, so each call sees the cells as they are now.
 */
#include "blocks/ladder_use.h"

#include "model/program_model.h"

namespace lumora {

bool BlockUsedInLadder(int16_t kindOpen, int index, bool coilsCount) {
    // Time switches have a separate code for the closed contact instead of the usual offset.
    const int16_t kindClosed = kindOpen == kKindTimeSwitch ? kKindTimeSwitchNC : kindOpen + kInvertedOffset;
    for (int rung = 0; rung < kRungCount; ++rung) {
        for (int p = 0; p < 3; ++p) {
            const int16_t kind = gintLadderCells[CellIndex(rung, kContactKindColumn[p])];
            if ((kind == kindOpen || kind == kindClosed) &&
                ElementIndexOf(gintLadderCells[CellIndex(rung, kContactNumberColumn[p])]) == index)
                return true;
        }
        // Coils are compared with the open code alone, as the closed code belongs to contacts.
        if (coilsCount && gintLadderCells[CellIndex(rung, kCoilKindColumn)] == kindOpen &&
            ElementIndexOf(gintLadderCells[CellIndex(rung, kCoilNumberColumn)]) == index)
            return true;
    }
    return false;
}

// A coil of the same block with another function does not end the search.
bool BlockHasCoil(int16_t kind, int index, int16_t function) {
    for (int rung = 0; rung < kRungCount; ++rung)
        if (gintLadderCells[CellIndex(rung, kCoilKindColumn)] == kind &&
            ElementIndexOf(gintLadderCells[CellIndex(rung, kCoilNumberColumn)]) == index &&
            gintLadderCells[CellIndex(rung, kCoilFunctionColumn)] == function)
            return true;
    return false;
}

}  // namespace lumora
