// Mouse editing of the ladder window's cells: presses that select, place the palette's
// element, toggle joining links and wires, open the cell menu; and the cursor that shows what a
// press would do. Positions are in the cell's own pixels (x, y) with its inner size (w, h).
#pragma once

#include <string>

namespace lumora {

enum class MouseButton { Left, Right, Other };

void ContactMouseDown(int slot, MouseButton button, float x, float y, float w, float h);
void ContactPictureClick(int slot);
void ContactLabelMouseDown(int slot, MouseButton button);
void ContactCaptionMouseDown(int slot, MouseButton button);
void ContactClick(int slot, MouseButton button);

void ConnectionMouseUp(int slot, MouseButton button, float x, float y, float w, float h);

void CoilMouseDown(int slot, MouseButton button);
void CoilPictureClick(int slot);
void CoilLabelMouseDown(int slot, MouseButton button);
void CoilClick(int slot, MouseButton button);

// A double click on a caption strip: the block's parameter dialog.
void CaptionDoubleClick();

enum class CursorKind { Arrow, ArrowContact, ArrowCoil, ArrowNotAllowed, HorizontalLine, VerticalLine, Properties };
std::string CursorKey(CursorKind kind);  // the key of the cursor picture
CursorKind ContactCursor(int slot, float x, float y, float w, float h);
CursorKind ConnectionCursor(float x, float y, float w, float h);
CursorKind CoilCursor();
CursorKind CaptionCursor(bool coil, int slot);

}  // namespace lumora
