// What the windows of other folders need of the main window, besides its menu items (those go
// through the command state of platform/commands.h): the window itself as the owner of their
// dialogs, its window area, the child windows start-up loaded, the toolbar and the status text.
// The main window installs itself in MainWindowSlot() while it exists; nullptr before and after.
#pragma once

#include "platform/commands.h"
#include "platform/service_slot.h"

#include <QMainWindow>
#include <QString>
#include <QToolBar>

class QAction;
class QMdiArea;
class QMenu;
class QTimer;

namespace lumora {

// Set by the main window's ArrangeChildWindows: the ladder window, the palette and the error
// list stand docked inside the main window.
extern bool gblnDockedLayout;

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    // The main window: the owner of dialogs, its placement and icon.
    virtual QMainWindow* Window() = 0;
    // The multiple-document area the child windows stand in.
    virtual QMdiArea* ChildArea() const = 0;
    // The child windows once start-up loaded them (nullptr before, or when not built).
    virtual QWidget* LadderWindow() const = 0;
    virtual QWidget* Palette() const = 0;
    virtual QWidget* ErrorList() const = 0;
    virtual QToolBar* Toolbar() const = 0;
    // A toolbar button by its key ("SimulationEnd"); nullptr for an unknown key.
    virtual QAction* ToolbarButton(const QString& key) const = 0;
    // The model text of the status bar.
    virtual QString StatusText() const = 0;
    // The printouts' timer.
    virtual QTimer* PrintTimer() const = 0;
    // The ticked drawing notation 0..2.
    virtual int ViewMode() const = 0;
    // The groups of items and buttons a run or an edit enables together.
    virtual void SetRunCommandsEnabled(bool enabled) = 0;
    virtual void SetClipboardCommandsEnabled(bool enabled) = 0;
    // View > Text Display and the separator before it.
    virtual void ShowDeviceScreenItem(bool visible) = 0;
    // Every menu title and the toolbar at once (locked while the device simulator runs).
    virtual void SetMenusEnabled(bool enabled) = 0;
    // The Edit menu (popped up over the ladder window; its separators around Find).
    virtual QMenu* EditMenu() const = 0;
    // The separator before the cell menu's items in the Edit menu.
    virtual void ShowCellMenuSeparator(bool visible) = 0;
    // Hangs `menu` under the item of a command (the cell menu's retentive sub-menus).
    virtual bool SetCommandMenu(Command command, int index, QMenu* menu) = 0;  // false: no such item
    virtual QMenu* CommandMenu(Command command, int index) const = 0;
};

inline ServiceSlot<MainWindowHost> gMainWindowSlot{"MainWindowSlot"};
inline ServiceSlot<MainWindowHost>& MainWindowSlot() { return gMainWindowSlot; }
// The main window while it exists, else nullptr.
inline MainWindowHost* MainWindow() { return MainWindowSlot().Get(); }
// The main window as the owner of a dialog, else nullptr.
QWidget* MainWindowWidget();

}  // namespace lumora
