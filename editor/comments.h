// Storing comments: the element and rung comments are cleaned where they are stored, so that
// text from any source (typed, pasted into a box, from the comments editor) holds to the rules
// the key filters apply: element comments at most 50 characters without "," "&" or line
// breaks; rung comments at most 600 characters of letters, digits, space, "." and line breaks.
#pragma once

#include "model/text_lengths.h"

#include <cstdint>
#include <string>

namespace lumora {

std::string CleanElementComment(const std::string& text);
std::string CleanRungComment(const std::string& text);

// The comment of element index (0-based) of a kind (open or closed code). False when the kind
// has no comment table in this edition or the index lies outside it (nothing stored).
bool SetElementComment(int16_t kind, int index, const std::string& text);
// The comment of rung index 0..249; false outside.
bool SetRungComment(int rung, const std::string& text);

// Key filters of the comment boxes (a typed character code).
bool ElementCommentKeyAccepted(char32_t ch);
bool RungCommentKeyAccepted(char32_t ch);

}  // namespace lumora
