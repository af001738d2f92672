// Storing comments: the element and rung comments are cleaned where they are stored, by the
// comment rule (model/comment_rule.h), so that text from any source (typed, pasted into a box,
// from the comments editor) holds to what the boxes accept.
#pragma once

#include "model/comment_rule.h"

#include <cstdint>
#include <string>

namespace lumora {

// The comment of element index (0-based) of a kind (open or closed code). False when the kind
// has no comment table in this edition or the index lies outside it (nothing stored).
bool SetElementComment(int16_t kind, int index, const std::string& text);
// The comment of rung index 0..249; false outside.
bool SetRungComment(int rung, const std::string& text);

}  // namespace lumora
