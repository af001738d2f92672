// The model selection dialog's table and its OK step, without the window: which model each
// grid row stands for, the texts of the grid, and what OK does to the program model.
#pragma once

#include <array>
#include <string>

namespace lumora {

// Rows 1..6 (Telvik) or 1..4 (Mardun); -1 outside.
int ModelOfRow(int row);
int RowOfModel(int model);
int ModelRowCount();  // model rows, without the heading row

// A grid cell: a message number (shown in the current language) or a fixed text.
struct GridCell {
    int number = 0;
    const char* text = "";
};
inline constexpr int kModelGridColumns = 6;
// Row 0 holds the headings; column 0 the model names. Row 0, column 0 is empty.
GridCell ModelGridCell(int row, int column);
// The text of a cell in the current language (a number without an entry shows the number).
std::string ModelGridText(int row, int column);

// Whether the model has a text display (the View menu's Device Screen item is shown).
bool ModelHasDisplay(int model);

// OK's steps 2 to 4: the modified flag when the choice differs, then gintModel and the modules.
void TakeModelChoice(int row, const std::array<bool, 3>& modules);

}  // namespace lumora
