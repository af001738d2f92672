// What one visible cell of the ladder window shows: its picture (symbol geometry in the chosen
// notation on the given back colour), its element label with text and place, and for a coil
// the key and place of its mode picture. The ladder window paints these; the selection and the
// run-mode colouring repaint single cells through DrawContactCell and its siblings.
#pragma once

#include "editor/symbols.h"

#include <string>

namespace lumora {

// Pixel sizes of a cell's parts at the current scale (design sizes / 15 / screen factor).
struct CellMetrics {
    float cellWidth = 97, cellHeight = 49;  // every cell picture
    float contactLabelWidth = 31, contactLabelHeight = 25;
    float coilLabelWidth = 27, coilLabelHeight = 23;
    float modePictureWidth = 11, modePictureHeight = 17;
};
CellMetrics CurrentCellMetrics();  // the design sizes divided by gvarScreenScale

struct LabelPlace {
    bool visible = false;
    std::string text;
    float left = 0, top = 0;
};

struct ContactCellView {
    CellPicture picture;
    LabelPlace label;
    bool drawn = true;  // false: a code with no symbol in this notation (picture keeps what it had)
};

struct CoilCellView {
    CellPicture picture;
    LabelPlace label;
    bool modePictureVisible = false;
    std::string modePictureKey;  // "IMG_" + mode in three digits
    float modeLeft = 0, modeTop = 0;
    bool clearCaption = false;  // an empty coil empties its comment caption
};

// The text of an element: its character (lower case for normally closed, Ø / ø for the time
// switch) and its number (number cell - 209). UTF-8.
std::string ElementCharacter(int16_t code);
std::string ElementText(int16_t code, int16_t numberCell);
bool IsContactSymbolKind(int16_t code, bool normallyClosed);

// The grid cells behind a slot.
int ContactCellOfSlot(int slot);  // kind code cell of contact slot p
int CoilBaseOfSlot(int slot);     // first cell of the rung of coil slot q

ContactCellView ComputeContactCell(int slot, Colour colour, float s, const CellMetrics& m);
CellPicture ComputeConnectionCell(int slot, Colour colour, float s, const CellMetrics& m);
CoilCellView ComputeCoilCell(int slot, Colour colour, float s, const CellMetrics& m);

// Paint one visible cell: record the colour as its picture's back colour and ask the window to
// repaint it (which computes the view above).
void DrawContactCell(int slot, Colour colour, float s);
void DrawConnectionCell(int slot, Colour colour, float s);
void DrawCoilCell(int slot, Colour colour, float s);
void DrawCell(int kind, int slot, Colour colour);
Colour NormalCellColour(int kind);

}  // namespace lumora
