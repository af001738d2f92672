// The element symbols of the three drawing notations as geometry: each routine fills one cell
// picture (its client size, back colour and the lines and circle to draw) in the cell's own
// pixel coordinates. The ladder window paints the result; nothing here knows a screen.
#pragma once

#include "editor/editor_state.h"

#include <optional>
#include <vector>

namespace lumora {

struct SymbolLine {
    int x1, y1, x2, y2;
    Colour colour;
    bool dotted;  // dotted pen 1 pixel wide; else the solid pen 2 pixels wide
};

struct SymbolCircle {
    int cx, cy;
    float radius;
    Colour colour;
    Colour fill;  // the inside is filled with the cell colour
};

// One cell picture: cleared to the back colour, then the lines and the circle in that order.
struct CellPicture {
    float width = 0, height = 0;  // client size in pixels
    Colour back = kWhite;
    std::vector<SymbolLine> lines;
    std::optional<SymbolCircle> circle;
};

inline constexpr int kSolidPenWidth = 2;

// v rounded to the nearest integer, an exact half going to the even neighbour.
int RoundHalfEven(double v);

// Every routine clears the picture (keeping its size) and sets the back colour first.
void DrawDottedGuide(CellPicture& pic, Colour back, Colour line, bool vertical, float s);
void DrawConnectionWires(CellPicture& pic, Colour back, Colour line, int16_t bits, float s);
void DrawJoiningLink(CellPicture& pic, Colour back, Colour line, float s);
void DrawWireWithGap(CellPicture& pic, Colour back, Colour line, float s, float gap);
void DrawCoilCircle(CellPicture& pic, Colour back, Colour line, float s);
void DrawPlcNOContact(CellPicture& pic, Colour back, Colour line, float s);
void DrawPlcNCContact(CellPicture& pic, Colour back, Colour line, float s);
void DrawElectricalNOContact(CellPicture& pic, Colour back, Colour line, float s);
void DrawElectricalNCContact(CellPicture& pic, Colour back, Colour line, float s);

}  // namespace lumora
