// The cell menu: the items mnuEditProperties 0..18 at the end of the main window's Edit menu
// (0..9 in the Mardun build), rewritten for the selected contact or coil cell. The builders
// decide captions, enabled states, visibility and check marks here as plain data; the main
// window copies the state onto its menu items when the cell-menu hooks tell it to.
//
// A build writes only the properties it names; every other property keeps what an earlier
// build left, exactly as the menu items themselves would.
#pragma once

#include "platform/hook.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumora {

inline constexpr int kCellMenuItems = 19;  // the most items: the edition uses Series().cellMenuItems

// The three retentive sub-menus of items 11, 12 and 13 (Telvik build), each with the items
// 0 "&Retentive" and 1 "&Non Retentive".
inline constexpr int kLevRetNonRet = 0;    // under item 11: mnuEditLevRetNonRet
inline constexpr int kSetRetNonRet = 1;    // under item 12: mnuEditSetRetNonRet
inline constexpr int kResetRetNonRet = 2;  // under item 13: mnuEditResetRetNonRet
inline constexpr int kRetentiveMenus = 3;

struct CellMenuItem {
    std::string caption;  // "-" makes the item a separator; "&" marks the access key
    bool enabled = true;
    bool visible = false;
    bool checked = false;
};

struct CellMenuState {
    CellMenuItem items[kCellMenuItems];
    bool subChecked[kRetentiveMenus][2] = {};
    // mnuEditBar3, the separator ahead of the cell items: hidden until the first build.
    bool bar3Visible = false;
    // Element forms of the clipboard commands as the last build wrote them (empty before).
    std::string cutCaption, copyCaption, pasteCaption;
    // The argument of the last SetClipboardCommandsEnabled (true by a build, false by a hide);
    // while a simulation runs the main window disables the three commands whatever it is.
    bool clipboardEnabled = false;
};

// The menu as the builders and the actions left it.
extern CellMenuState gCellMenu;

// The windows' side: the main window copies gCellMenu onto its items. A build rewrites every
// item, the separator and the clipboard commands (captions and enabled state); a hide hides
// the items and disables the clipboard commands, keeping their captions; the actions change
// only check marks.
enum class CellMenuChange : uint8_t { Build, Hide, Marks };
struct CellMenuHooks {
    Hook<void(CellMenuChange change)> menuChanged{"CellMenuHooks.menuChanged"};
};
extern CellMenuHooks gCellMenuHooks;

// The enabled state the clipboard commands Cut, Copy and Paste take from the last build or
// hide: never while a simulation runs.
bool ClipboardCommandsEnabled();

// Number of cell items in this edition: 19 (Telvik) or 10 (Mardun).
int CellMenuItemCount();

// Builds the menu for the current cell (gintCurrentCell[0]) by gintMenuColumn (0 contact
// column, 1 coil column), gblnRunMode and gintLanguageBase.
void BuildCellMenu();
// The no-edit state of a selected connection cell: clipboard commands disabled, items hidden.
void HideCellMenu();
// The two column builders and the contact marks (called by BuildCellMenu).
void BuildContactCellMenu();
void MarkContactMenuChecks(int16_t code);
void BuildCoilCellMenu();

// The line form of the menu that a click on the rung number bar gives: every cell item hidden,
// items 6 and 7 shown with their line captions, Cut, Copy and Paste with theirs ("Cu&t Line"...)
// and enabled (never while a simulation runs). Other properties keep what the last build left.
// The captions are the number bar's (LineCommandCaptionsOf, editor/selection.h).
void ShowLineCommands();

// The right button on a contact or coil cell: item 4 (Joining Link) disabled first when asked
// (a contact in the first position of its rung), then the Edit menu pops up at the pointer
// (the editor's showEditMenu hook).
void PopupCellMenu(bool disableJoiningLink);

// Back to the state of the main window's load (all items hidden and empty). Tests use it.
void ResetCellMenu();

// The code in a cell of the grid; nothing for an index outside it.
std::optional<int16_t> CellCode(int index);

// Connects the builders to the ladder editor's cell-menu hooks. Called once at start-up.
void InstallCellMenu();

}  // namespace lumora
