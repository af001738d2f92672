#include "cellmenu/forms/cell_menu_window.h"

#include "cellmenu/cell_actions.h"
#include "cellmenu/forms/frm_all_comments.h"
#include "editions/series.h"
#include "platform/message_box.h"
#include "platform/qt/qt_services.h"
#include "shell/forms/main_window.h"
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

void ApplyItem(QAction* action, const CellMenuItem& item) {
    const bool separator = item.caption == "-";
    action->setSeparator(separator);
    // A separator keeps no caption of an earlier build: the menu style would print it as a
    // section heading ("Bistable: &Set" between the contact items).
    action->setText(separator ? QString() : ToQ(item.caption));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    action->setVisible(item.visible);
}

void ApplyMarks(frmMain& main) {
    for (int i = 0; i < CellMenuItemCount(); ++i) {
        if (QAction* a = main.mnuEditProperties[i]) {
            a->setCheckable(gCellMenu.items[i].checked);
            a->setChecked(gCellMenu.items[i].checked);
        }
    }
    for (int m = 0; m < kRetentiveMenus; ++m) {
        QMenu* sub = RetentiveSubMenu(main, m);
        if (!sub) continue;
        for (int i = 0; i < 2; ++i)
            if (auto* a = sub->findChild<QAction*>(QString("%1_%2").arg(kSubMenuNames[m]).arg(i)))
                a->setChecked(gCellMenu.subChecked[m][i]);
    }
}

void MenuChanged(CellMenuChange change) {
    if (frmMain* main = frmMain::Instance()) ApplyCellMenu(*main, change);
}

}  // namespace

QMenu* RetentiveSubMenu(frmMain& main, int menu) {
    if (!Series().hasRetentiveCoils || menu < 0 || menu >= kRetentiveMenus) return nullptr;
    QAction* item = main.mnuEditProperties[11 + menu];
    if (!item) return nullptr;
    if (item->menu()) return item->menu();
    auto* sub = main.findChild<QMenu*>(kSubMenuNames[menu]);
    if (!sub) {
        sub = new QMenu(&main);
        sub->setObjectName(kSubMenuNames[menu]);
        // The same two captions in every language, from the window's design.
        const char* captions[2] = {"&Retentive", "&Non Retentive"};
        for (int i = 0; i < 2; ++i) {
            auto* a = new QAction(captions[i], sub);
            a->setObjectName(QString("%1_%2").arg(kSubMenuNames[menu]).arg(i));
            a->setProperty("Index", i);
            a->setCheckable(true);
            sub->addAction(a);
            QObject::connect(a, &QAction::triggered, sub,
                             [menu, i] { Guarded([&] { RetentiveSubMenuClick(menu, i); }); });
        }
    }
    item->setMenu(sub);
    return sub;
}

void ApplyCellMenu(frmMain& main, CellMenuChange change) {
    const int count = CellMenuItemCount();
    switch (change) {
        case CellMenuChange::Build:
            for (int i = 0; i < count; ++i)
                if (QAction* a = main.mnuEditProperties[i]) ApplyItem(a, gCellMenu.items[i]);
            if (main.mnuEditBar3) main.mnuEditBar3->setVisible(gCellMenu.bar3Visible);
            main.mnuEditCut->setText(ToQ(gCellMenu.cutCaption));
            main.mnuEditCopy->setText(ToQ(gCellMenu.copyCaption));
            main.mnuEditPaste->setText(ToQ(gCellMenu.pasteCaption));
            main.SetClipboardCommandsEnabled(gCellMenu.clipboardEnabled);
            ApplyMarks(main);
            break;
        case CellMenuChange::Hide:
            for (int i = 0; i < count; ++i)
                if (QAction* a = main.mnuEditProperties[i]) a->setVisible(false);
            main.SetClipboardCommandsEnabled(false);
            break;
        case CellMenuChange::Marks:
            ApplyMarks(main);
            break;
    }
}

void RegisterCellMenuWindows() {
    InstallCellMenu();
    static HookConnection menuChanged;
    menuChanged = gCellMenuHooks.menuChanged.Add(HookOrder::Shell, &MenuChanged);
    SetCommandHandler(Command::mnuEditProperties, [](int i) {
        if (i >= 0 && i < kCellMenuItems) MainMenuCellItemClick(i);
    });
    // The retentive sub-menus' items (0 retentive, 1 non-retentive), for a main window whose
    // design holds them itself.
    constexpr Command kSubMenus[kRetentiveMenus] = {Command::mnuEditLevRetNonRet, Command::mnuEditSetRetNonRet,
                                                    Command::mnuEditResetRetNonRet};
    for (int m = 0; m < kRetentiveMenus; ++m)
        SetCommandHandler(kSubMenus[m], [m](int i) {
            if (i == 0 || i == 1) RetentiveSubMenuClick(m, i);
        });
    SetCommandHandler(Command::mnuViewComments, [] { frmAllComments::ShowModal(frmMain::Instance()); });
}

}  // namespace lumora
