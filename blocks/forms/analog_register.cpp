#include "blocks/forms/analog_register.h"

#include "blocks/block_state.h"
#include "blocks/forms/analog_form.h"
#include "blocks/forms/frm_analog_scaling.h"
#include "blocks/forms/run_parameters.h"
#include "blocks/properties_dispatch.h"
#include "editions/series.h"
#include "platform/commands.h"
#include "widgets/main_window_host.h"
#include "simulation/sim_run.h"

#include <QAction>
#include <QPointer>

namespace lumora {

namespace {

QPointer<analog_form> gAnalog;

void CloseAnalogDialog() {
    if (!gAnalog) return;
    analog_form* dialog = gAnalog.data();
    dialog->close();
    delete dialog;
}

// View > Parameters: the window goes when the item carries its check mark, else it is shown
// without blocking, owned by the main window.
void ViewParameters() {
    run_parameters* window = run_parameters::Instance();
    const bool ticked = MainWindow() ? CommandChecked(Command::mnuViewParameters) : window != nullptr;
    if (ticked) {
        if (window) window->close();
        return;
    }
    if (window) {
        window->raise();
        window->activateWindow();
        return;
    }
    auto* w = new run_parameters(MainWindowWidget());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->activateWindow();
}

void AnalogScalingConfiguration() {
    if (!Series().hasAnalogScaling) return;
    frmAnalogScaling dialog(MainWindowWidget());
    dialog.exec();
}

}  // namespace

void RegisterAnalogWindows() {
    SetBlockDialogOpener(
        BlockKind::Analog, [](bool modal) { ShowBlockDialog(gAnalog, modal); }, &CloseAnalogDialog);
    // The analog dialog refreshes at its place in the run's display step; the Parameters window
    // connects its live values itself while it is open. Both go at the end of a run.
    static bool connected = false;
    if (!connected) {
        connected = true;
        gRunDisplayRefresh.Add(RunRefreshOrder::Analog, &RefreshAnalogDialog).release();
        gRunEnded.Add(HookOrder::Window, &CloseAnalogWindows).release();
    }
    SetCommandHandler(Command::mnuViewParameters, [] { RunGuarded(&ViewParameters); });
    SetCommandHandler(Command::mnuAnalogScalingConfig, [] { RunGuarded(&AnalogScalingConfiguration); });
    SetCommandHandler(Command::RefreshParametersWindow, [] {
        if (run_parameters* window = run_parameters::Instance(); window && window->isVisible()) window->Form_Activate();
    });
}

void RefreshAnalogDialog() {
    if (gblnAnalogFormOpen && gAnalog) gAnalog->UpdateFieldsInRunTime();
}

void CloseAnalogWindows() {
    CloseAnalogDialog();
    if (run_parameters* window = run_parameters::Instance()) {
        window->close();
        delete window;
    }
}

}  // namespace lumora
