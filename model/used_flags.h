// Used bits of the blocks and soft-text messages, recomputed from the ladder, and the purges
// of what the ladder no longer uses.
#pragma once

#include <cstdint>

namespace lumora {

struct ProgramModel;

// Recomputes bit 0 of every block's flag byte and gbytSoftTextUsed from the ladder.
void UpdateBlockUsedFlags();
void UpdateBlockUsedFlags(ProgramModel& model);

// Clears the parameters and comments of every block whose used bit is clear, and the comments
// of inputs, outputs, relays and keys that stand nowhere. Trusts the used bits as they stand.
void PurgeUnusedBlocks();

// True when an element of one of the two kind codes with this 0-based index stands in a
// contact or coil cell of any rung.
bool IsElementUsed(int16_t kindOpen, int16_t kindClosed, int elementIndex);

// Empties every message (and its comment) whose used byte is clear.
void PurgeUnusedTextMessages();

}  // namespace lumora
