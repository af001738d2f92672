// The ladder editor's clipboard text: one rung (line form, 12 cells) or one element (element
// form, the column kind and the seven cells around the element), as one line of plain text
//   " PelionCutCopyPaste: Line: Number of Elements: 12, c1+0: 73, c1+1: 210, ..."
// Pasting checks every value against its column's rules for this edition before anything is
// written, and writes all of them or none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

inline constexpr const char* kClipboardHeader = " PelionCutCopyPaste: ";
inline constexpr int kLineItems = 12;
inline constexpr int kElementItems = 8;

// The text of the given values in the given form.
std::string FormatLadderClipboardText(bool element, const std::vector<int16_t>& values);

// The values of a clipboard text in the given form. nullopt with an empty error: not ladder
// text of that form (nothing happens); nullopt with an error text: damaged ladder text.
std::optional<std::vector<int16_t>> ParseLadderClipboardText(const std::string& text, bool element, std::string* error);

// Column rules: the values a cell of that column (0..11) may hold in this edition.
bool CellValueAllowed(int column, int16_t value, int16_t kindOfElement);
// Checks a whole rung; the error names the first value that breaks its column's rule.
bool ValidateRungValues(const std::vector<int16_t>& values, std::string* error);

std::string CopyRungToText(bool cut);
std::string CopyElementToText(bool cut);

enum class PasteOutcome { NotLadderText, KindMismatch, Refused, Written };
// Writes the values of the text at the current cell (line form: the current rung from column 0).
PasteOutcome PasteFromText(const std::string& text, bool element);

// Edit > Cut / Copy / Paste on the ladder (line: the command's line captions are shown).
void PerformCutCopy(bool cut, bool line);
void PerformPaste(bool line);

}  // namespace lumora
