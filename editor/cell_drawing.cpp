/*
 * Turns the ladder's cell codes into what a visible cell shows, and routes repaints. DrawCell
 * records a back colour and calls the paintCell hook; a listener then calls the Compute function
 * for that kind, which reads the grid at the current top rung and returns a picture with its
 * label. The Compute functions change no shared state, so they can be called repeatedly for the
 * same slot.
 */
#include "editor/cell_drawing.h"

#include "model/element_kinds.h"
#include "model/program_model.h"

#include <cstdio>

namespace lumora {

// The member defaults are the sizes at a screen scale of 1; a scale of 2 would halve the cell
// width from 97 to 48.5.
CellMetrics CurrentCellMetrics() {
    CellMetrics m;
    const float k = static_cast<float>(ScreenScale());
    m.cellWidth /= k;
    m.cellHeight /= k;
    m.contactLabelWidth /= k;
    m.contactLabelHeight /= k;
    m.coilLabelWidth /= k;
    m.coilLabelHeight /= k;
    m.modePictureWidth /= k;
    m.modePictureHeight /= k;
    return m;
}

// The kinds table comes first, since its captions may be longer than one byte in UTF-8; other
// codes are turned into a character by arithmetic.
std::string ElementCharacter(int16_t code) {
    for (const ElementKind& k : ElementKinds()) {
        if (code == k.openCode) return std::string(k.openCaption);
        if (code == k.closedCode) return std::string(k.closedCaption);
    }
    // Shifts codes from 91 up onto the lower-case letters: 91 gives 97, 'a', and 99 gives 105,
    // 'i'.
    if (code >= 91) return std::string(1, static_cast<char>(code + 6));
    return std::string(1, static_cast<char>(code));
}

std::string ElementText(int16_t code, int16_t numberCell) {
    return ElementCharacter(code) + std::to_string(numberCell - (kNumberBase - 1));
}

bool IsContactSymbolKind(int16_t code, bool normallyClosed) {
    return normallyClosed ? IsNormallyClosedElement(code) : IsNormallyOpenElement(code);
}

// Contact slots run three to a rung: with top rung 20, slot 7 is rung 22, column 3.
int ContactCellOfSlot(int slot) { return (gintTopRung + slot / 3) * kRungCells + 3 * (slot % 3); }
int CoilBaseOfSlot(int slot) { return (gintTopRung + slot) * kRungCells; }

namespace {
CellPicture Blank(const CellMetrics& m) {
    CellPicture p;
    p.width = m.cellWidth;
    p.height = m.cellHeight;
    return p;
}
// An index outside the grid reads as an empty cell, so a slot past the last rung gets the dotted
// guide instead of a read beyond the array.
int16_t Cell(int index) { return index >= 0 && index < kLadderCellCount ? gintLadderCells[index] : kEmptyCell; }
}  // namespace

ContactCellView ComputeContactCell(int slot, Colour colour, float s, const CellMetrics& m) {
    ContactCellView v;
    v.picture = Blank(m);
    const int k = ContactCellOfSlot(slot);
    const int16_t code = Cell(k), number = Cell(k + 1);
    if (code == kEmptyCell) {
        DrawDottedGuide(v.picture, colour, kGuideLineColour, false, s);
        return v;
    }
    if (code == kJoiningLink) {
        DrawJoiningLink(v.picture, colour, glngLineColour, s);
        return v;
    }
    v.label.text = ElementText(code, number);
    v.label.visible = true;
    if (gintDrawingNotation == kNotationPelion) {
        // Centres the label in the gap of the wire: at scale 1, left is (97 - 31) / 2 = 33 and top
        // is (49 - 25) / 2 = 12.
        v.label.left = (m.cellWidth - m.contactLabelWidth) / 2;
        v.label.top = (m.cellHeight - m.contactLabelHeight) / 2;
        DrawWireWithGap(v.picture, colour, glngLineColour, s, m.contactLabelWidth);
        return v;
    }
    const bool plc = gintDrawingNotation == kNotationPlc;
    if (IsContactSymbolKind(code, false)) {
        plc ? DrawPlcNOContact(v.picture, colour, glngLineColour, s)
            : DrawElectricalNOContact(v.picture, colour, glngLineColour, s);
    } else if (IsContactSymbolKind(code, true)) {
        plc ? DrawPlcNCContact(v.picture, colour, glngLineColour, s)
            : DrawElectricalNCContact(v.picture, colour, glngLineColour, s);
    } else {
        // The label is still filled in for such a code; only the symbol is left out.
        v.drawn = false;
    }
    v.label.left = 2;
    v.label.top = 2;
    return v;
}

CellPicture ComputeConnectionCell(int slot, Colour colour, float s, const CellMetrics& m) {
    CellPicture p = Blank(m);
    // The connection bits are the third cell of the contact's group, after code and number.
    const int16_t bits = Cell(ContactCellOfSlot(slot) + 2);
    DrawConnectionWires(p, colour, glngLineColour, bits, s);
    return p;
}

CoilCellView ComputeCoilCell(int slot, Colour colour, float s, const CellMetrics& m) {
    CoilCellView v;
    v.picture = Blank(m);
    const int base = CoilBaseOfSlot(slot);
    const int16_t mode = Cell(base + kCoilFunctionColumn), kind = Cell(base + kCoilKindColumn),
                  number = Cell(base + kCoilNumberColumn);
    // The function column alone decides whether a coil is empty; kind and number are not looked
    // at.
    if (mode == kEmptyCell) {
        DrawDottedGuide(v.picture, colour, kGuideLineColour, false, s);
        v.clearCaption = true;
        return v;
    }
    v.label.text = ElementText(kind, number);
    v.label.visible = true;
    char key[16];
    // Mode 7 would give "IMG_007". Even the longest int16_t value fits the 16 bytes with its
    // terminator.
    std::snprintf(key, sizeof key, "IMG_%03d", static_cast<int>(mode));
    v.modePictureKey = key;
    v.modePictureVisible = true;
    if (gintDrawingNotation == kNotationPelion) {
        DrawWireWithGap(v.picture, colour, glngLineColour, s, m.coilLabelWidth);
        // Mode picture and label are centred as one block: at scale 1, (97 - (27 + 11)) / 2 =
        // 29.5, and the label starts at 40.5.
        v.modeLeft = (m.cellWidth - (m.coilLabelWidth + m.modePictureWidth)) / 2;
        v.modeTop = (m.cellHeight - m.modePictureHeight) / 2;
        v.label.left = v.modeLeft + m.modePictureWidth;
        v.label.top = v.modeTop - 1;
    } else {
        DrawCoilCircle(v.picture, colour, glngLineColour, s);
        v.modeLeft = 3;
        v.modeTop = 3;
        v.label.left = 15;
        v.label.top = 2;
    }
    return v;
}

Colour NormalCellColour(int kind) {
    return kind == kSelContact ? kContactBackColour : kind == kSelConnection ? kConnectionBackColour : kCoilBackColour;
}

// An unknown kind or a slot out of range returns before anything is stored or painted. The colour
// is stored before the hook runs, so a listener that reads gLadderView finds the new one.
void DrawCell(int kind, int slot, Colour colour) {
    if (kind == kSelContact && slot >= 0 && slot < kContactSlots)
        gLadderView.contactBack[slot] = colour;
    else if (kind == kSelConnection && slot >= 0 && slot < kContactSlots)
        gLadderView.connectBack[slot] = colour;
    else if (kind == kSelCoil && slot >= 0 && slot < kCoilSlots)
        gLadderView.coilBack[slot] = colour;
    else
        return;
    if (gEditorHooks.paintCell) gEditorHooks.paintCell(kind, slot);
}

// The scale argument of these three is ignored; a painter passes its own scale to the Compute
// functions.
void DrawContactCell(int slot, Colour colour, float) { DrawCell(kSelContact, slot, colour); }
void DrawConnectionCell(int slot, Colour colour, float) { DrawCell(kSelConnection, slot, colour); }
void DrawCoilCell(int slot, Colour colour, float) { DrawCell(kSelCoil, slot, colour); }

}  // namespace lumora
