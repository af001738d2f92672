// Program In Short: all 250 rungs on one portrait sheet as a dot plot, five columns of 50
// rungs, each cell drawn as the 7 x 12 dot glyph of its stored code, a rule below and a block
// of project texts under it.
#pragma once

#include "printing/print_target.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

// Sheet geometry in twips: dot step, first dot of character cell (0, 0), pen width.
inline constexpr int kDotStep = 16;
inline constexpr int kSheetLeft = 1200;
inline constexpr int kSheetTop = 700;
inline constexpr int kDotWidth = 6;

// The glyph file in the program folder.
std::string GlyphFilePath();

void PrintProgramShort();
// Plots the sheet and prints the text block (no EndDoc).
void PrintShortSheet(PrintTarget& printer, const std::vector<int16_t>& glyphs);
// Draws the glyph of `code` into character cell (column, row); false after an error, which it
// has shown.
bool PlotGlyph(int column, int row, int code, PrintTarget& printer, const std::vector<int16_t>& glyphs);

}  // namespace lumora
