/*
 * Turns a cell's size and scale into the line and circle coordinates of its ladder symbol. Begin
 * empties the picture and works out the centre and far edges; the Draw routines then append
 * strokes through Solid and Dotted, so anything pushed before Begin is lost. Wires start at -2 and
 * run to the rounded width or height, so they cross the cell's border instead of stopping short of
 * it.
 */
#include "editor/symbols.h"

#include <cmath>

namespace lumora {

// nearbyint follows the current rounding mode, by default halves to even: 17.5 and 18.5 both give
// 18.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

namespace {

struct Frame {
    double w, h;
    int cx, cy, xe, ye;
};

// Passes w and h on unrounded, so that an offset from the centre is rounded once, after the sum.
Frame Begin(CellPicture& pic, Colour back) {
    pic.back = back;
    pic.lines.clear();
    pic.circle.reset();
    const double w = pic.width, h = pic.height;
    return {w, h, RoundHalfEven(w / 2), RoundHalfEven(h / 2), RoundHalfEven(w), RoundHalfEven(h)};
}

void Solid(CellPicture& pic, int x1, int y1, int x2, int y2, Colour c) {
    pic.lines.push_back({x1, y1, x2, y2, c, false});
}
void Dotted(CellPicture& pic, int x1, int y1, int x2, int y2, Colour c) {
    pic.lines.push_back({x1, y1, x2, y2, c, true});
}

}  // namespace

void DrawDottedGuide(CellPicture& pic, Colour back, Colour line, bool vertical, float) {
    const Frame f = Begin(pic, back);
    Dotted(pic, -2, f.cy, f.xe, f.cy, line);
    if (vertical) Dotted(pic, f.cx, -2, f.cx, f.ye, line);
}

void DrawConnectionWires(CellPicture& pic, Colour back, Colour line, int16_t bits, float) {
    // The black dotted cross of the guide first, then one half-wire per bit over it.
    const Frame f = Begin(pic, back);
    Dotted(pic, -2, f.cy, f.xe, f.cy, kGuideLineColour);
    Dotted(pic, f.cx, -2, f.cx, f.ye, kGuideLineColour);
    // Bits 1, 2, 4 and 8 are left, up, right and down; 5 gives a straight horizontal wire.
    if (bits & 1) Solid(pic, -2, f.cy, f.cx, f.cy, line);
    if (bits & 2) Solid(pic, f.cx, f.cy, f.cx, -2, line);
    if (bits & 4) Solid(pic, f.cx, f.cy, f.xe, f.cy, line);
    if (bits & 8) Solid(pic, f.cx, f.cy, f.cx, f.ye, line);
}

void DrawJoiningLink(CellPicture& pic, Colour back, Colour line, float) {
    const Frame f = Begin(pic, back);
    Solid(pic, -2, f.cy, f.xe, f.cy, line);
}

void DrawWireWithGap(CellPicture& pic, Colour back, Colour line, float, float gap) {
    const Frame f = Begin(pic, back);
    // With width 40 and gap 10 the wire stops at 15 and resumes at 25.
    Solid(pic, -2, f.cy, RoundHalfEven(f.w / 2 - gap / 2.0), f.cy, line);
    Solid(pic, RoundHalfEven(f.w / 2 + gap / 2.0), f.cy, f.xe, f.cy, line);
}

void DrawCoilCircle(CellPicture& pic, Colour back, Colour line, float s) {
    const Frame f = Begin(pic, back);
    Solid(pic, -2, f.cy, f.xe, f.cy, line);
    // The circle is painted after the lines, so its fill hides the wire inside it.
    pic.circle = SymbolCircle{f.cx, f.cy, 8.0f * s, line, back};
}

void DrawPlcNOContact(CellPicture& pic, Colour back, Colour line, float s) {
    const Frame f = Begin(pic, back);
    const int xa = RoundHalfEven(f.w / 2 - 5.0 * s);
    const int xb = RoundHalfEven(f.w / 2 + 10 - 5.0 * s);
    const int yt = RoundHalfEven(f.h / 2 - 10.0 * s);
    const int yb = RoundHalfEven(f.h / 2 + 10.0 * s);
    Solid(pic, -2, f.cy, xa, f.cy, line);
    Solid(pic, xa, yt, xa, yb, line);
    Solid(pic, xb, yt, xb, yb, line);
    Solid(pic, xb, f.cy, f.xe, f.cy, line);
}

void DrawPlcNCContact(CellPicture& pic, Colour back, Colour line, float s) {
    // Has to come before the slash, because it clears the picture. In a 40 by 40 cell at scale 1
    // the slash runs from (15, 30) to (25, 10).
    DrawPlcNOContact(pic, back, line, s);
    const double w = pic.width, h = pic.height;
    Solid(pic, RoundHalfEven(w / 2 - 5.0 * s), RoundHalfEven(h / 2 + 10.0 * s), RoundHalfEven(w / 2 + 5.0 * s),
          RoundHalfEven(h / 2 - 10.0 * s), line);
}

namespace {
void ElectricalContact(CellPicture& pic, Colour back, Colour line, float s, bool closed) {
    const Frame f = Begin(pic, back);
    const int xl = RoundHalfEven(f.w / 2 - 7.5 * s);
    const int xr = RoundHalfEven(f.w / 2 + 7.5 * s);
    const int bladeX = RoundHalfEven(f.w / 2 + 9.0 * s);
    // y grows downwards: the open blade ends below the wire, the closed one 4 pixels above it at
    // whatever scale. Height 40 and scale 1 give 30 and 16.
    const int bladeY = closed ? RoundHalfEven(f.h / 2 - 2.0 * kSolidPenWidth) : RoundHalfEven(f.h / 2 + 10.0 * s);
    Solid(pic, -2, f.cy, xl, f.cy, line);
    Solid(pic, xl, f.cy, bladeX, bladeY, line);
    Solid(pic, xr, f.cy, f.xe, f.cy, line);
}
}  // namespace

void DrawElectricalNOContact(CellPicture& pic, Colour back, Colour line, float s) {
    ElectricalContact(pic, back, line, s, false);
}

void DrawElectricalNCContact(CellPicture& pic, Colour back, Colour line, float s) {
    ElectricalContact(pic, back, line, s, true);
}

}  // namespace lumora
