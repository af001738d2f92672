// The dot glyphs of Program In Short: 274 glyphs of 12 rows by 7 dots, glyph g the picture of
// the stored cell code g (digits, element letters with a bar for the inverted contacts, the
// time-switch clock, element numbers 1 to 64, wire pieces, coil modes). The program reads
// them from the glyph file "pascii2.txt" in its folder: 23017 integers separated by commas or
// line ends, values 84g to 84g + 83 the dots of glyph g, row by row from the top, each row
// left to right, a value other than 0 a dot; the last value is read and not used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

inline constexpr int kGlyphCount = 274;
inline constexpr int kGlyphRows = 12;
inline constexpr int kGlyphColumns = 7;
inline constexpr int kGlyphDots = kGlyphRows * kGlyphColumns;  // 84
inline constexpr int kGlyphTableSize = 23017;

// The glyph table as the glyph file holds it (kGlyphTableSize values).
std::vector<int16_t> BuildGlyphTable();
// The text of the glyph file: 84 values a line, comma separated, CR LF line ends.
std::string GlyphFileText();
// Writes the glyph file; false when it could not be written.
bool WriteGlyphFile(const std::string& path);

// Reads a glyph file into `table` (kGlyphTableSize values). Throws std::runtime_error with a
// text for the user when the file is missing, unreadable, holds something other than
// numbers of the signed 16-bit range, or is shorter.
void ReadGlyphFile(const std::string& path, std::vector<int16_t>& table);

}  // namespace lumora
