#include "simulation/forms/run_windows.h"

#include "model/run_state.h"
#include "platform/commands.h"
#include "shell/edit_commands.h"
#include "widgets/main_window_host.h"
#include "simulation/forms/i_o_form.h"
#include "simulation/sim_run.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace lumora {

namespace {

QPointer<I_O_form> gPanel;

QWidget* FrameOf(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }

void ShowIoPanel() {
    delete gPanel.data();
    gPanel = new I_O_form(MainWindowWidget());
    gPanel->UpdateInputRowsEnabled();
    gPanel->show();
    gPanel->Dock();
}

void UnloadIoPanel() {
    if (!gPanel) return;
    I_O_form* panel = gPanel.data();
    gPanel = nullptr;
    delete panel;  // its unload repaints the ladder in its normal colours
}

// The error list and the palette give way to the run, without changing the ladder window.
void HideEditingWindows() {
    MainWindowHost* main = MainWindow();
    if (!main) return;
    if (main->ErrorList()) FrameOf(main->ErrorList())->hide();
    SetCommandChecked(Command::mnuViewErrors, false);
    if (main->Palette()) FrameOf(main->Palette())->hide();
    SetCommandChecked(Command::mnuViewFuncSelector, false);
}

void ShowEditingWindows() {
    MainWindowHost* main = MainWindow();
    if (!main) return;
    SetCommandChecked(Command::mnuViewErrors, true);
    if (QWidget* list = main->ErrorList()) {
        list->show();
        FrameOf(list)->show();
    }
    SetCommandChecked(Command::mnuViewFuncSelector, true);
    if (QWidget* palette = main->Palette()) {
        FrameOf(palette)->show();
        palette->show();
    }
    // The ladder window stays the active one.
    if (main->LadderWindow())
        if (auto* ladder = qobject_cast<QMdiSubWindow*>(FrameOf(main->LadderWindow())))
            main->ChildArea()->setActiveSubWindow(ladder);
}

// The View menu's Device Screen entry; the screen itself is the soft-text window's listener.
void PrepareDeviceScreen(bool hasDisplay) {
    MainWindowHost* main = MainWindow();
    if (!main) return;
    main->ShowDeviceScreenItem(hasDisplay);
    SetCommandChecked(Command::mnuViewTextDisplay, hasDisplay);
}

void UnloadRunWindows() {
    UnloadIoPanel();
    if (MainWindow()) SetCommandChecked(Command::mnuViewTextDisplay, false);
}

void SetRunCommandsEnabled(bool enabled) {
    UpdateUndoRedoCommands(enabled);
    if (MainWindowHost* main = MainWindow()) main->SetRunCommandsEnabled(enabled);
}

int gBusy = 0;
void SetWaitCursor(bool busy) {
    if (busy && gBusy++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && gBusy > 0 && --gBusy == 0) QApplication::restoreOverrideCursor();
}

}  // namespace

I_O_form* SimulateIoPanel() { return gPanel.data(); }

void RegisterSimulationRunWindows() {
    static bool connected = false;
    if (!connected) {
        connected = true;
        auto& w = gRunWindows;
        // The order of a run's steps is the run's own (simulation/sim_run.cpp); each hook has
        // one listener, here or, for the ladder's steps and the block dialogs, where the editor
        // (editor/forms/register.cpp) and the blocks (blocks/forms/register.cpp) register.
        w.hideEditingWindows.Add(HookOrder::Shell, &HideEditingWindows).release();
        w.showIoPanel.Add(HookOrder::Window, &ShowIoPanel).release();
        w.prepareDeviceScreen.Add(HookOrder::Shell, &PrepareDeviceScreen).release();
        w.unloadRunWindows.Add(HookOrder::Window, &UnloadRunWindows).release();
        w.showEditingWindows.Add(HookOrder::Shell, &ShowEditingWindows).release();
        w.setWaitCursor.Add(HookOrder::Shell, &SetWaitCursor).release();
        w.setRunCommandsEnabled.Add(HookOrder::Shell, &SetRunCommandsEnabled).release();
    }
    SetCommandHandler(Command::SimulateWithPC, [] { SimulateWithPC(); });
    SetCommandHandler(Command::SimulateWithDevice, [] { RunWithDeviceCommand(); });
    SetCommandHandler(Command::EndSimulation, [] { EndSimulation(); });
}

}  // namespace lumora
