// The ladder editor's shared state: the selection of the ladder window, the painted state of
// its 70 visible cell pictures, its colours and drawing notation, and the hooks through which
// the plain editing code reaches the windows (ladder window, palette, cell menu, main window)
// and its neighbours (undo snapshots, program check). Without windows every hook may be unset.
#pragma once

#include "editions/help_topics.h"
#include "platform/hook.h"

#include <cstdint>
#include <string>

namespace lumora {

// A colour as 0x00RRGGBB.
using Colour = uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
    return (static_cast<Colour>(r) << 16) | (static_cast<Colour>(g) << 8) | static_cast<Colour>(b);
}
inline constexpr Colour kSelectionColour = Rgb(0, 192, 192);
inline constexpr Colour kContactBackColour = Rgb(255, 255, 255);
inline constexpr Colour kConnectionBackColour = Rgb(224, 224, 224);
inline constexpr Colour kCoilBackColour = Rgb(192, 255, 255);
inline constexpr Colour kRunningOnColour = Rgb(255, 192, 128);
inline constexpr Colour kRunningOnSelectedColour = Rgb(192, 192, 255);
inline constexpr Colour kGuideLineColour = Rgb(0, 0, 0);
inline constexpr Colour kWhite = Rgb(255, 255, 255);

// Colour of every solid symbol line (blue; printing sets it darker while it captures the ladder).
extern Colour glngLineColour;
inline auto& glngLadderLineColour = glngLineColour;
// Colour of the connection cells in a full redraw (printing sets it to white for its capture).
extern Colour glngConnectionBackColour;

// Drawing notations: the checked item of View > Edit Mode.
inline constexpr int16_t kNotationPelion = 0;
inline constexpr int16_t kNotationPlc = 1;
inline constexpr int16_t kNotationElectrical = 2;
// Read at every cell drawing; the main window's View > Edit Mode list writes it.
extern int16_t gintDrawingNotation;

// ---- Selection (ladder window) --------------------------------------------------------------
inline constexpr int16_t kSelContact = 0;
inline constexpr int16_t kSelConnection = 1;
inline constexpr int16_t kSelCoil = 2;
inline constexpr int16_t kSelNone = 100;
inline constexpr int kVisibleRungs = 10;
inline constexpr int kContactSlots = 30;
inline constexpr int kCoilSlots = 10;
inline constexpr int16_t kMaxTopRung = 240;

extern int16_t gintSelectedColumn;   // 0 contact, 1 connection, 2 coil, 100 none
extern int16_t gintSelectedSlot;     // 0..29 contacts and connections, 0..9 coils
extern int16_t gintCurrentCell[2];   // [0] current cell, [1] first cell of its rung
extern int16_t gintMenuColumn;       // 0 contact column, 1 coil column
extern int16_t gintTopRung;          // first visible rung, 0..240 (the ladder scroll bar's value)
extern int16_t intMarkedRung;        // visible rung marked on the number bar, -1 none
extern bool blnIgnoreNextClick;      // set for 400 ms after a scroll, and on re-activation
extern bool gblnCommentEditing;      // a rung comment box has the focus
extern bool gblnPrintFooterEditing;  // the print-footer editing mode is on
extern bool gblnPrintingLadder;      // the detailed printout pages through the view

// Selection memory: 1 contact, 2 connection, 3 coil; any other value: nothing to reselect.
extern uint8_t gbytRememberedCellKind;
extern int16_t gintRememberedCellSlot;

// 1 while code fills the rung comment boxes or the palette's comment boxes; their change
// handlers then store nothing.
extern int16_t gintSuppressTextChange;
inline auto& gblnFillingControls = gintSuppressTextChange;

// The screen factor (gvarScreenScale, 768 / screen height in pixels, measured by the shell),
// 1 until measured; the drawing scale is its inverse.
double ScreenScale();
inline float DrawingScale() { return static_cast<float>(1.0 / ScreenScale()); }

// What the visible cells show: each picture's back colour (the only record of the selection),
// the number-bar captions and pressed states, the rung comment boxes and the comment captions.
struct LadderViewState {
    Colour contactBack[kContactSlots];
    Colour connectBack[kContactSlots];
    Colour coilBack[kCoilSlots];
    std::string numberCaption[kVisibleRungs];
    bool numberPressed[kVisibleRungs];
    std::string commentText[kVisibleRungs];
    std::string contactCaption[kContactSlots];
    std::string coilCaption[kCoilSlots];
};
extern LadderViewState gLadderView;

// The back colour recorded for a visible cell (kind 0 contact, 1 connection, 2 coil).
Colour CellBackColour(int kind, int slot);

// ---- Hooks ----------------------------------------------------------------------------------
struct EditorHooks {
    // Neighbours.
    // Ladder window.
    Hook<void(int kind, int slot)> paintCell{"EditorHooks.paintCell"};  // repaint one cell from gLadderView
    Hook<void()> headersChanged{"EditorHooks.headersChanged"};          // number bar and rung comment boxes rewritten
    Hook<void()> captionsChanged{"EditorHooks.captionsChanged"};        // comment captions rewritten
    Hook<void(int kind, int slot)> focusCell{"EditorHooks.focusCell"};
    Hook<void()> scrollChanged{"EditorHooks.scrollChanged"};            // gintTopRung moved (scroll bar to follow)
    Hook<void()> restartScrollTimer{"EditorHooks.restartScrollTimer"};  // tmrScroller: clears blnIgnoreNextClick later
    Hook<void(HelpTopic topic)> setHelpTopic{"EditorHooks.setHelpTopic"};
    // Cell menu (filled by the cell-menu subsystem) and the main window's Edit menu.
    Hook<void()> buildCellMenu{"EditorHooks.buildCellMenu"};
    Hook<void()> hideCellMenu{"EditorHooks.hideCellMenu"};
    Hook<void(bool disableJoiningLink)> popupCellMenu{"EditorHooks.popupCellMenu"};
    Hook<void()> showLineCommands{"EditorHooks.showLineCommands"};  // number-bar click: line captions on Cut/Copy/Paste
    // The main window's Edit menu as a pop-up at the pointer, with the cell items as the cell
    // menu last left them (filled by the ladder window; popupCellMenu calls it).
    Hook<void()> showEditMenu{"EditorHooks.showEditMenu"};
    // Element palette.
    Hook<void()> paletteChanged{"EditorHooks.paletteChanged"};  // rows, labels, boxes, marks or the chosen row changed
    // Clipboard text (Paste reads the desktop's clipboard itself).
    Hook<void(const std::string& text)> setClipboardText{"EditorHooks.setClipboardText"};
    // A dropped project file: File > Open takes it as its pending file, without the dialog.
    Hook<void(const std::string& path)> openDroppedProgram{"EditorHooks.openDroppedProgram"};
};
extern EditorHooks gEditorHooks;

// The undo step every edit takes before it changes the ladder (RecordUndoStep); sets the
// modified flag.
void RecordEditUndoStep();

// Connects the editor to the undo snapshots (the current cell they store) and to the program
// check (whose last step renews the palette's check marks). Called once at start-up.
void InstallEditorServices();

// Back to the state after the ladder window's load: nothing selected, top rung 0, normal
// colours, no marked rung, the drawing settings and the palette's choice as at start-up (the
// hook tables stay). Tests use it between cases.
void ResetEditorState();

}  // namespace lumora
