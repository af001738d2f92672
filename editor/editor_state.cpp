/*
 * Defines the ladder editor's shared variables with their start values and ties the editor to the
 * program model and the checker. InstallEditorServices registers the listeners and the
 * current-cell service; ResetEditorState assigns the start values again one by one. A variable
 * added here therefore needs its start value in both places.
 */
#include "editor/editor_state.h"

#include "editor/palette.h"
#include "editor/selection.h"
#include "model/program_model.h"
#include "model/undo.h"
#include "platform/window_scale.h"
#include "simulation/checker.h"

namespace lumora {

Colour glngLineColour = Rgb(0, 0, 255);
Colour glngConnectionBackColour = kConnectionBackColour;
int16_t gintDrawingNotation = kNotationElectrical;

int16_t gintSelectedColumn = kSelNone;
int16_t gintSelectedSlot = 0;
int16_t gintCurrentCell[2] = {0, 0};
int16_t gintMenuColumn = 0;
int16_t gintTopRung = 0;
int16_t intMarkedRung = -1;
bool blnIgnoreNextClick = false;
bool gblnCommentEditing = false;
bool gblnPrintFooterEditing = false;
bool gblnPrintingLadder = false;
uint8_t gbytRememberedCellKind = 0;
int16_t gintRememberedCellSlot = 0;
int16_t gintSuppressTextChange = 0;
// Zero-initialised, so the back colours start as 0, which is black, until other code such as
// ResetEditorState sets them.
LadderViewState gLadderView{};
EditorHooks gEditorHooks;

// The result stays above 0 because DrawingScale divides by it; a stored 0.5 gives a drawing scale
// of 2.
double ScreenScale() {
    const double k = gvarScreenScale.value_or(1.0);
    return k > 0 ? k : 1.0;
}

// An unknown kind or a slot out of range gives 0, the same value as black.
Colour CellBackColour(int kind, int slot) {
    if (kind == kSelContact && slot >= 0 && slot < kContactSlots) return gLadderView.contactBack[slot];
    if (kind == kSelConnection && slot >= 0 && slot < kContactSlots) return gLadderView.connectBack[slot];
    if (kind == kSelCoil && slot >= 0 && slot < kCoilSlots) return gLadderView.coilBack[slot];
    return 0;
}

void RecordEditUndoStep() {
    TakeUndoStep();
    gblnModified = true;
}

void InstallEditorServices() {
    // Installed once for the program; a second call replaces the first's listeners.
    static HookConnections installed;
    installed.clear();
    struct LadderSelection final : SelectedCellService {
        int16_t SelectedCell() override { return gintCurrentCell[0]; }
    };
    // Static because Install receives its address, and the object has to outlive this call.
    static LadderSelection selection;
    SelectedCellSlot().Install(&selection);
    // A new program ends with the palette's comment boxes empty and the ladder at its first rung.
    installed += gProgramModelHooks.afterNewProgram.Add(HookOrder::Editor, [] {
        EmptyPaletteCommentBoxes();
        if (gintTopRung != 0) SetTopRung(0);
    });
    installed += gCheckerHooks.markUsedPaletteElements.Add(HookOrder::Editor, [] { MarkUsedPaletteElements(); });
}

void ResetEditorState() {
    gintSelectedColumn = kSelNone;
    gintSelectedSlot = 0;
    gintCurrentCell[0] = gintCurrentCell[1] = 0;
    gintMenuColumn = 0;
    gintTopRung = 0;
    intMarkedRung = -1;
    blnIgnoreNextClick = false;
    gblnCommentEditing = false;
    gblnPrintFooterEditing = false;
    gblnPrintingLadder = false;
    gbytRememberedCellKind = 0;
    gintRememberedCellSlot = 0;
    gintSuppressTextChange = 0;
    // Of the view only the back colours and pressed states are reset; captions and comment texts
    // keep their contents.
    for (auto& c : gLadderView.contactBack) c = kContactBackColour;
    for (auto& c : gLadderView.connectBack) c = kConnectionBackColour;
    for (auto& c : gLadderView.coilBack) c = kCoilBackColour;
    for (auto& p : gLadderView.numberPressed) p = false;
    glngLineColour = Rgb(0, 0, 255);
    glngConnectionBackColour = kConnectionBackColour;
    gintDrawingNotation = kNotationElectrical;
    gintPaletteCategory = gintPaletteModule = 0;
    gintPaletteRow = kNoPaletteRow;
    gstrPaletteKind = "073";
    gintPaletteCode = gintPaletteNumber = gintPalettePage = 0;
    gbytPressedPaletteButton = 0;
    gPaletteView = PaletteView{};
}

}  // namespace lumora
