// The comment captions under the visible contact and coil cells.
#pragma once

#include "model/program_model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumora {

// Element index of a number cell: the oldest numbering (49 = element 1) below 210.
inline int CaptionElementIndex(int16_t numberCell) { return ElementIndexOf(numberCell); }

// The caption of an element, by contact or coil code: the comment, "" for an empty cell or
// link, nullopt for a code that leaves the caption as it was. Throws std::out_of_range when
// the number lies outside the kind's comment table.
std::optional<std::string> CommentCaptionOf(int16_t code, int16_t numberCell, bool coil);

// Rewrites gLadderView.contactCaption and coilCaption for the ten visible rungs, contacts of
// all rungs first, then the coils; an element outside its comment table ends the pass there.
void ShowCommentCaptions();

}  // namespace lumora
