/*
 * Carries the cell menu between plain data and the real menu items. A change in gCellMenu arrives
 * through the menuChanged hook, and ApplyCellMenu copies it to the main window as a full build, a
 * hide or marks only. In the other direction, clicks on the items and on the retentive sub-menus
 * go to the action functions. Those sub-menus are created or found on demand, when marks are first
 * applied. RegisterCellMenuWindows has to run before any of this takes effect.
 */
#include "cellmenu/forms/cell_menu_window.h"

#include "cellmenu/cell_actions.h"
#include "cellmenu/forms/frm_all_comments.h"
#include "editions/series.h"
#include "platform/message_box.h"
#include "platform/qt/qt_services.h"
#include "widgets/main_window_host.h"
#include "widgets/registry.h"

#include <QAction>
#include <QMenu>

#include <exception>

namespace lumora {

namespace {

constexpr const char* kSubMenuNames[kRetentiveMenus] = {"mnuEditLevRetNonRet", "mnuEditSetRetNonRet",
                                                        "mnuEditResetRetNonRet"};

// Unexpected errors of a click are shown where the handler starts.
template <typename F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
    }
}

constexpr Command kSubMenus[kRetentiveMenus] = {Command::mnuEditLevRetNonRet, Command::mnuEditSetRetNonRet,
                                                Command::mnuEditResetRetNonRet};

void ApplyItem(int index, const CellMenuItem& item) {
    const bool separator = item.caption == "-";
    CommandState state;
    state.separator = separator;
    // A separator keeps no caption of an earlier build: the menu style would print it as a
    // section heading ("Bistable: &Set" between the contact items).
    state.caption = separator ? std::string() : item.caption;
    state.enabled = item.enabled;
    // Checkable follows checked, so an item without a mark is a plain command and not an unticked
    // option.
    state.checkable = item.checked;
    state.checked = item.checked;
    state.visible = item.visible;
    SetCommandState(Command::mnuEditProperties, state, index);
}

void ApplyMarks(MainWindowHost& main) {
    for (int i = 0; i < CellMenuItemCount(); ++i) {
        // Only the two check fields are filled in, because a Marks change must not disturb
        // captions, enabled states or visibility.
        CommandState mark;
        mark.checkable = gCellMenu.items[i].checked;
        mark.checked = gCellMenu.items[i].checked;
        SetCommandState(Command::mnuEditProperties, mark, i);
    }
    for (int m = 0; m < kRetentiveMenus; ++m) {
        // Besides testing for the sub-menu, this call creates and attaches it the first time. In
        // the Mardun build it returns null and the marks are skipped.
        if (!RetentiveSubMenu(main, m)) continue;
        for (int i = 0; i < 2; ++i) SetCommandChecked(kSubMenus[m], gCellMenu.subChecked[m][i], i);
    }
}

// Without a main window the change isn't shown, but gCellMenu still holds the state for a later
// copy.
void MenuChanged(CellMenuChange change) {
    if (MainWindowHost* main = MainWindow()) ApplyCellMenu(*main, change);
}

}  // namespace

QMenu* RetentiveSubMenu(MainWindowHost& main, int menu) {
    if (!Series().hasRetentiveCoils || menu < 0 || menu >= kRetentiveMenus) return nullptr;
    // Sub-menu 0, 1 or 2 belongs to item 11, 12 or 13. One that is already attached is returned at
    // once, so repeated calls don't build a second menu.
    if (QMenu* attached = main.CommandMenu(Command::mnuEditProperties, 11 + menu)) return attached;
    auto* sub = main.Window()->findChild<QMenu*>(kSubMenuNames[menu]);
    const bool made = !sub;
    if (!sub) {
        sub = new QMenu(main.Window());
        sub->setObjectName(kSubMenuNames[menu]);
        // The same two captions in every language, from the window's design.
        const char* captions[2] = {"&Retentive", "&Non Retentive"};
        for (int i = 0; i < 2; ++i) {
            auto* a = new QAction(captions[i], sub);
            a->setObjectName(QString("%1_%2").arg(kSubMenuNames[menu]).arg(i));
            a->setProperty("Index", i);
            a->setCheckable(true);
            sub->addAction(a);
            // The sub-menu is the context object, so the connection ends with it. menu and i are
            // captured by value because they are gone by the time of the click.
            QObject::connect(a, &QAction::triggered, sub,
                             [menu, i] { Guarded([&] { RetentiveSubMenuClick(menu, i); }); });
        }
    }
    if (!main.SetCommandMenu(Command::mnuEditProperties, 11 + menu, sub)) {
        // Only a menu made in this call is deleted when attaching fails; one found by name belongs
        // to the window and must survive.
        if (made) delete sub;
        return nullptr;
    }
    return sub;
}

void ApplyCellMenu(MainWindowHost& main, CellMenuChange change) {
    const int count = CellMenuItemCount();
    switch (change) {
        case CellMenuChange::Build:
            for (int i = 0; i < count; ++i) ApplyItem(i, gCellMenu.items[i]);
            main.ShowCellMenuSeparator(gCellMenu.bar3Visible);
            SetCommandCaption(Command::mnuEditCut, gCellMenu.cutCaption);
            SetCommandCaption(Command::mnuEditCopy, gCellMenu.copyCaption);
            SetCommandCaption(Command::mnuEditPaste, gCellMenu.pasteCaption);
            main.SetClipboardCommandsEnabled(gCellMenu.clipboardEnabled);
            // Comes after the items because it also reaches the sub-menu marks, which ApplyItem
            // doesn't touch.
            ApplyMarks(main);
            break;
        case CellMenuChange::Hide:
            // Changes visibility alone, so captions and marks stay on the items until the next
            // build.
            for (int i = 0; i < count; ++i) SetCommandVisible(Command::mnuEditProperties, false, i);
            main.SetClipboardCommandsEnabled(false);
            break;
        case CellMenuChange::Marks:
            ApplyMarks(main);
            break;
    }
}

void RegisterCellMenuWindows() {
    InstallCellMenu();
    // Static, so that the connection object outlives this function.
    static HookConnection menuChanged;
    menuChanged = gCellMenuHooks.menuChanged.Add(HookOrder::Shell, &MenuChanged);
    SetCommandHandler(Command::mnuEditProperties, [](int i) {
        if (i >= 0 && i < kCellMenuItems) MainMenuCellItemClick(i);
    });
    // The retentive sub-menus' items (0 retentive, 1 non-retentive), for a main window whose
    // design holds them itself.
    for (int m = 0; m < kRetentiveMenus; ++m)
        SetCommandHandler(kSubMenus[m], [m](int i) {
            if (i == 0 || i == 1) RetentiveSubMenuClick(m, i);
        });
    SetCommandHandler(Command::mnuViewComments, [] { frmAllComments::ShowModal(MainWindowWidget()); });
}

}  // namespace lumora
