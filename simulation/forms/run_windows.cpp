#include "simulation/forms/run_windows.h"

#include "blocks/forms/register.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/live_colours.h"
#include "editor/selection.h"
#include "model/run_state.h"
#include "platform/commands.h"
#include "shell/edit_commands.h"
#include "shell/forms/main_window.h"
#include "simulation/forms/io_form.h"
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
    gPanel = new I_O_form(frmMain::Instance());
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
    frmMain* main = frmMain::Instance();
    if (!main) return;
    if (main->error_form) FrameOf(main->error_form)->hide();
    main->mnuViewErrors->setChecked(false);
    if (main->Form2) FrameOf(main->Form2)->hide();
    main->mnuViewFuncSelector->setChecked(false);
}

void ShowEditingWindows() {
    frmMain* main = frmMain::Instance();
    if (!main) return;
    main->mnuViewErrors->setChecked(true);
    if (main->error_form) {
        main->error_form->show();
        FrameOf(main->error_form)->show();
    }
    main->mnuViewFuncSelector->setChecked(true);
    if (main->Form2) {
        FrameOf(main->Form2)->show();
        main->Form2->show();
    }
    // The ladder window stays the active one.
    if (main->Form1)
        if (auto* ladder = qobject_cast<QMdiSubWindow*>(FrameOf(main->Form1)))
            main->mdiArea()->setActiveSubWindow(ladder);
}

void FocusLadder() {
    frmMain* main = frmMain::Instance();
    Form1* ladder = Form1::Instance();
    if (!main || !ladder) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(FrameOf(ladder))) main->mdiArea()->setActiveSubWindow(frame);
    ladder->setFocus();
}

// The View menu's Device Screen entry; the screen itself is the soft-text window's listener.
void PrepareDeviceScreen(bool hasDisplay) {
    frmMain* main = frmMain::Instance();
    if (!main) return;
    main->ShowDeviceScreenItem(hasDisplay);
    main->mnuViewTextDisplay->setChecked(hasDisplay);
}

void UnloadRunWindows() {
    UnloadIoPanel();
    if (frmMain* main = frmMain::Instance()) main->mnuViewTextDisplay->setChecked(false);
}

void SetRunCommandsEnabled(bool enabled) {
    UpdateUndoRedoCommands(enabled);
    if (frmMain* main = frmMain::Instance()) main->SetRunCommandsEnabled(enabled);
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
        // one listener here.
        w.clearRungSelection.Add(HookOrder::Editor, [] { SelectRung(-1); }).release();
        w.hideEditingWindows.Add(HookOrder::Shell, &HideEditingWindows).release();
        w.showIoPanel.Add(HookOrder::Window, &ShowIoPanel).release();
        w.prepareDeviceScreen.Add(HookOrder::Shell, &PrepareDeviceScreen).release();
        w.drawSelectedCell.Add(HookOrder::Editor, &DrawSelectedCell).release();
        w.rememberSelectedCell.Add(HookOrder::Editor, &RememberSelectedCell).release();
        w.reselectRememberedCell.Add(HookOrder::Editor, &ReselectRememberedCell).release();
        w.buildCellMenu.Add(HookOrder::Editor, [] { gEditorHooks.buildCellMenu(); }).release();
        w.focusLadder.Add(HookOrder::Editor, &FocusLadder).release();
        struct LadderColours final : LadderColourService {
            bool ColourLadderStates() override { return lumora::ColourLadderStates() != 0; }
        };
        static LadderColours colours;
        LadderColourSlot().Install(&colours);
        w.unloadRunWindows.Add(HookOrder::Window, &UnloadRunWindows).release();
        w.showEditingWindows.Add(HookOrder::Shell, &ShowEditingWindows).release();
        w.setWaitCursor.Add(HookOrder::Shell, &SetWaitCursor).release();
        w.setRunCommandsEnabled.Add(HookOrder::Shell, &SetRunCommandsEnabled).release();
        // At display rate: the block dialogs, in their own order timer .. hour meter.
        gRunDisplayRefresh.Add(RunRefreshOrder::Timer, &RefreshOpenBlockDialogs).release();
        gRunEnded.Add(HookOrder::Window, &CloseBlockDialogs).release();
    }
    SetCommandHandler(Command::SimulateWithPC, [] { SimulateWithPC(); });
    SetCommandHandler(Command::SimulateWithDevice, [] { RunWithDeviceCommand(); });
    SetCommandHandler(Command::EndSimulation, [] { EndSimulation(); });
}

}  // namespace lumora
