#include "softtext/forms/register.h"

#include "model/run_state.h"
#include "platform/commands.h"
#include "shell/forms/main_window.h"
#include "softtext/device_screen.h"
#include "softtext/forms/run_text_form.h"

#include <QAction>
#include <QPointer>

namespace lumora {

namespace {

QPointer<run_text_form> gScreen;
HookConnection gScanStep;

// View > Device Screen's check mark; without the main window, the screen's own visibility.
bool DisplayTicked() {
    if (frmMain* main = frmMain::Instance()) return main->mnuViewTextDisplay->isChecked();
    return gScreen && gScreen->isVisible();
}

}  // namespace

run_text_form* DeviceScreenWindow() { return gScreen.data(); }

void OpenSoftTextEditor(int message) {
    if (message < 0 || message > 15) return;
    if (gblnRunMode) {
        // During a run the window is the device screen: it is only shown.
        if (gScreen) gScreen->show();
        return;
    }
    run_text_form editor(frmMain::Instance());
    editor.ShowMessage(message);
    editor.exec();
}

void LoadDeviceScreen(bool withDevice) {
    UnloadDeviceScreen();
    gScreen = new run_text_form(frmMain::Instance(), withDevice);
    gScreen->setAttribute(Qt::WA_DeleteOnClose);
    gScanStep = ConnectDeviceScreenToScan(&DisplayTicked);
}

void ShowDeviceScreenWindow(bool withKeys) {
    if (!gScreen) return;
    gScreen->SetKeyPanelShown(withKeys);
    gScreen->show();
    gScreen->RefreshScreen();
}

void UnloadDeviceScreen() {
    gScanStep.reset();
    if (gScreen) delete gScreen.data();
}

void RefreshDeviceScreen() {
    if (gScreen) gScreen->RefreshScreen();
}

void DeviceScreenKey(int key, bool down) {
    if (!gScreen || !gScreen->isVisible()) return;
    gDeviceScreen.DeviceKeyReported(key, down);
    gScreen->RefreshScreen();
}

bool DeviceScreenVisible() { return gScreen && gScreen->isVisible(); }

void RegisterSoftTextWindows() {
    SetCommandHandler(Command::ShowDeviceScreen, [] {
        if (!gblnRunMode) return;
        if (!gScreen) LoadDeviceScreen(false);
        gScreen->show();
        gScreen->RefreshScreen();
    });
    SetCommandHandler(Command::HideDeviceScreen, [] {
        if (gScreen) gScreen->hide();
    });
}

}  // namespace lumora
