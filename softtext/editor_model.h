// The soft-text editor's picture of one message, without a screen: the 36 cell texts (one
// code-page character, a single space or nothing each), their colours (a field cell is red,
// the cursor blinks), the six field overlays with their legends, the cursor, and every edit
// the editor window offers: typing, the editing keys, clicks, Clear all, Insert and Delete
// embedded data, and the store into gbytSoftText on OK. The window `run_text_form` shows
// this state and forwards its events here.
#pragma once

#include "simulation/soft_text_fields.h"

#include <cstdint>
#include <string>

namespace lumora {

// Colours as 0xRRGGBB.
inline constexpr uint32_t kSoftCellPlain = 0xC0FFC0;
inline constexpr uint32_t kSoftCellField = 0xFF0000;
inline constexpr uint32_t kSoftCursorMask = 0x0F8080;  // exclusive-ored into the cursor cell
inline constexpr uint32_t kSoftOverlayWhite = 0xFFFFFF;
inline constexpr uint32_t kSoftOverlaySelected = 0x00FFFF;

// Key codes of the editor's key-down handler (the system's virtual-key numbers).
namespace SoftKey {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
inline constexpr int F5 = 116;
}  // namespace SoftKey

// One white overlay laid over an embedded field: two per line (2 x line, 2 x line + 1).
struct SoftTextOverlay {
    bool visible = false;
    int cell = 0;   // the field's first cell
    int width = 0;  // in cells
    std::string caption;
    uint32_t colour = kSoftOverlayWhite;
};

// Whether a typed character code may enter a cell: 1 to 127 except Backspace, Enter and the
// field mark 96. (Code 128 is refused too: the device image turns it into a space.)
bool IsTypableSoftTextCode(int code);

// The editor's field legend as Insert writes it, from the field's first cells.
std::string InsertLegend(const SoftTextCells& cells, int first);

class SoftTextEditor {
public:
    SoftTextEditor() { Load(); }

    // The load: every cell empty and plain, overlays hidden, flags cleared.
    void Load();

    // The message view: builds the cells, field marks and overlays of message 0..15 from
    // gbytSoftText (turning its empty bytes into spaces), sets the caption and Clear all, and
    // puts the cursor on the first cell that is not a field cell.
    void ShowSoftTextMessage(int message);

    bool IsFieldCell(int cell) const { return cell >= 0 && cell < 36 && colour[cell] == kSoftCellField; }
    int CursorCell() const { return line * 12 + column; }

    void MoveCursor(int column, int line);
    bool CheckCursorCell(int column, int line);

    // Timer1's tick: the cursor cell blinks.
    void BlinkTick();
    // A typed character (key press or the keyboard widget); true when a cell took it.
    bool TypeCharacter(int code);
    // Key down; ctrlOnly: Ctrl was the only modifier. Shift+F5 is the window's (it stops a run).
    void KeyDown(int key, bool ctrlOnly);
    void ClickCell(int index);
    void ClickOverlay(int index);
    void ClearAll();

    enum class InsertResult { Nothing, Inserted, NoRoom, Taken };
    // Insert embedded data after the Embedded Data dialog gave `code` (empty: cancelled). NoRoom
    // and Taken are refused (messages 4294 and 4323 are the window's to show); nothing changes.
    InsertResult InsertEmbeddedData(const std::string& code);
    // The width when `code` fits at (column, line) on cells that are all free: neither a
    // character nor any cell of another field; 0 when it would run past the line; 1 when a
    // cell is taken.
    int16_t CheckFieldSpace(const std::string& code, int column, int line) const;

    // Delete embedded data: the field under the cursor when the cursor is on a field's first
    // cell, else the selected overlay's field; nothing when neither names a field.
    void DeleteEmbeddedData();
    bool CheckFieldLayout(int s, int line) const;
    uint8_t CountCellsToNextField(int s, int line) const;

    // The keyboard widget's backspace.
    void KeyboardBackspace();

    // OK: the 36 cells into the message; the program counts as modified when something was edited.
    void Store();

    SoftTextCells Label1;      // cell texts (code-page bytes)
    uint32_t colour[36] = {};  // cell back colours
    SoftTextOverlay Label2[6];
    int message = 0;
    int column = 0, line = 0;
    uint8_t selectedOverlay = 0;
    bool changed = false;
    bool ctrl = false;
    bool Timer1 = true;            // the blink runs
    bool deleteEnabled = false;    // Command5
    bool clearAllEnabled = false;  // Command1
    std::string caption;

private:
    void RestoreCursorColour();
    void DrawField(int c, bool& drawn, int& next);
};

}  // namespace lumora
