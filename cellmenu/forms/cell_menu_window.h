// The cell menu on the main window: copies the builders' state onto frmMain's Edit menu items
// mnuEditProperties 0..18, the separator mnuEditBar3, Cut, Copy and Paste, and the retentive
// sub-menus of items 11, 12 and 13 (Telvik build); routes the items' clicks to the actions.
#pragma once

#include "cellmenu/cell_menu.h"

class QMenu;

namespace lumora {

class MainWindowHost;

// Connects the builders to the ladder editor, their state to the main window, the cell items'
// and sub-menu items' clicks to the actions, and View > Comments to the comments editor.
// The entry point calls it once before start-up loads the windows.
void RegisterCellMenuWindows();

// Copies the cell menu's state onto the main window's items.
void ApplyCellMenu(MainWindowHost& main, CellMenuChange change);

// The retentive sub-menu of item 11, 12 or 13 (kLevRetNonRet ...): mnuEditLevRetNonRet,
// mnuEditSetRetNonRet, mnuEditResetRetNonRet with the items "<name>_0" "&Retentive" and
// "<name>_1" "&Non Retentive". Attached to the item the first time it is asked for; nullptr
// in the Mardun build.
QMenu* RetentiveSubMenu(MainWindowHost& main, int menu);

}  // namespace lumora
