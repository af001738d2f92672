// What the cell-menu items do when clicked: the contact-column items (normally open or
// closed, delete, joining link, rung delete and insert, properties), the coil items by the
// coil's kind (its modes, delete, rung commands, properties) and the retentive sub-menus of
// the auxiliary relays (Telvik build). Every change of the ladder comes after an undo step;
// every click ends with the previously selected cell selected again and the used flags of the
// blocks recomputed from the ladder.
#pragma once

namespace lumora {

// frmMain.mnuEditProperties_Click: items 11, 12 and 13 only open their sub-menus (Telvik
// build); every other index goes to the ladder window's action.
void MainMenuCellItemClick(int index);

// Form1.mnuEditProperties_Click: the action of item index (0..18) for the current cell.
void CellMenuItemClick(int index);

// A retentive sub-menu item: menu kLevRetNonRet, kSetRetNonRet or kResetRetNonRet (items 11,
// 12, 13), index 0 "&Retentive" or 1 "&Non Retentive". Nothing in the Mardun build.
void RetentiveSubMenuClick(int menu, int index);
inline void mnuEditLevRetNonRet_Click(int index) { RetentiveSubMenuClick(0, index); }
inline void mnuEditSetRetNonRet_Click(int index) { RetentiveSubMenuClick(1, index); }
inline void mnuEditResetRetNonRet_Click(int index) { RetentiveSubMenuClick(2, index); }

}  // namespace lumora
