// What the block dialogs' display-only boxes show: whether the ladder holds a block as a
// contact or coil, and which of its coil functions it has.
#pragma once

#include <cstdint>

namespace lumora {

// A contact (normally open or closed code) or a coil of the kind with this index.
bool BlockUsedInLadder(int16_t kindOpen, int index, bool coilsCount);
// A coil of the kind and index with this coil function.
bool BlockHasCoil(int16_t kind, int index, int16_t function);

}  // namespace lumora
