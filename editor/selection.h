#include "editions/help_topics.h"
// Selection of the ladder window's visible cells, the number-bar rung mark, scrolling, the
// window's keys, and the selection memory with the move to a grid cell.
#pragma once

#include <cstdint>

namespace lumora {

// ---- Selection -----------------------------------------------------------------------------
void SelectCell(int kind, int slot);
void DeselectPresentCell();
void show_new_contact_selection(int slot);
void show_new_connect_selection(int slot);
void show_new_coil_selection(int slot);
// Marks visible rung 0..9 (its seven cells in the selection colour); -1 unmarks.
void SelectRung(int row);
void PaintRung(int row, int mode);
void Diselect_NumberBar();
HelpTopic HelpTopicOfCode(int16_t code);
void SetHelpTopicForCell();

// ---- Selection memory and navigation -------------------------------------------------------
void RememberSelectedCell();
void ReselectRememberedCell();
// Moves the view to the cell and selects it; false for an index outside 0..2998.
bool GoToCell(int cell);
void DrawSelectedCell();
int16_t CountUsedRungs();

// ---- Scrolling -----------------------------------------------------------------------------
// The ladder scroll bar's value changed (by the user or by code): runs the change handler.
void SetTopRung(int value);
// The scroll bar's change handler itself (value already stored by the caller).
void VScrollChanged(int value);
// One rung per wheel message: rotation <= 0 down, > 0 up.
void MouseWheel(int32_t mouseKeys, int32_t rotation, int32_t xpos, int32_t ypos);
// tmrScroller's tick.
void ScrollerTimerTick();

// ---- Keys ----------------------------------------------------------------------------------
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
inline constexpr int kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38,
                     kKeyRight = 39, kKeyDown = 40, kKeyInsert = 45, kKeyDelete = 46, kKeyF4 = 115;
// The window-level keys (navigation); true when the key was acted on.
bool LadderWindowKeyDown(int keyCode, int shift);
// Keys of a focused contact or coil cell (Delete, Shift+Delete, Shift+Insert, F4).
void CellKeyDown(int keyCode, int shift);
// Delete on a focused connection cell.
void ConnectionKeyDown(int keyCode, int shift);
// Key release on a contact (coil = false) or coil cell: the cell menu follows.
void CellKeyUp(bool coil);

// ---- Number bar ----------------------------------------------------------------------------
// Release of a mouse button on number button i; pressed: the button's option value.
void NumberButtonMouseUp(int i, bool rightButton, bool pressed);

// The captions a click on the number bar gives the cell menu's items 6 and 7 and the Edit
// commands, by language base: 900 Portuguese, 2700 Spanish, any other (0, 1800) English.
// The Edit commands act on the whole marked rung while Cut carries its line caption.
struct LineCommandCaptions {
    const char *lineDelete, *lineInsert, *cut, *copy, *paste;
};
LineCommandCaptions LineCommandCaptionsOf(int16_t base);

// The properties of the current cell (F4, a double click, the cell menu's Properties): runs
// the step Command::OpenBlockProperties with the current cell as its index.
void OpenElementProperties();

}  // namespace lumora
