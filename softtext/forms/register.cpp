#include "softtext/forms/register.h"

#include "blocks/block_state.h"
#include "blocks/properties_dispatch.h"
#include "model/run_state.h"
#include "platform/commands.h"
#include "widgets/main_window_host.h"
#include "simulation/run_tables.h"
#include "simulation/sim_run.h"
#include "softtext/device_screen.h"
#include "softtext/forms/run_text_form.h"

#include "platform/qt/qt_services.h"

#include <QAction>
#include <QLocale>
#include <QPointer>

#include <ctime>

namespace lumora {

namespace {

// The PC's local date and time, the weekday's letters from the name the PC's regional
// settings give it; read again only when the second has changed.
class QtScreenClock : public ScreenClock {
public:
    ScreenClockReading Read() override {
        const std::time_t now = std::time(nullptr);
        if (now == readAt_) return reading_;
        readAt_ = now;
        const std::tm& local = LocalCalendarTime();
        reading_.day = local.tm_mday;
        reading_.month = local.tm_mon + 1;
        reading_.year = local.tm_year + 1900;
        reading_.hour = local.tm_hour;
        reading_.minute = local.tm_min;
        const int dayOfWeek = local.tm_wday == 0 ? 7 : local.tm_wday;  // Qt's Monday 1 .. Sunday 7
        reading_.weekdayLetters = FromQ(QLocale::system().dayName(dayOfWeek, QLocale::LongFormat).left(2).toUpper());
        return reading_;
    }

private:
    std::time_t readAt_ = -1;
    ScreenClockReading reading_;
};

QPointer<run_text_form> gScreen;
HookConnection gScanStep;

// View > Device Screen's check mark; without the main window, the screen's own visibility.
bool DisplayTicked() {
    if (MainWindow()) return CommandChecked(Command::mnuViewTextDisplay);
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
    run_text_form editor(MainWindowWidget());
    editor.ShowMessage(message);
    editor.exec();
}

void LoadDeviceScreen(bool withDevice) {
    UnloadDeviceScreen();
    gScreen = new run_text_form(MainWindowWidget(), withDevice);
    gScreen->setAttribute(Qt::WA_DeleteOnClose);
    gScanStep = ConnectDeviceScreenToScan(&DisplayTicked);
}

void ShowDeviceScreenWindow(bool withKeys) {
    if (!gScreen) return;
    // With Device the device's own keys drive the screen: its Z and ALT buttons are off.
    gScreen->SetKeysFromDevice(!withKeys);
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
    // A soft-text element's properties: the editor while editing, the device screen in a run.
    SetBlockDialogOpener(
        BlockKind::SoftText,
        [](bool modal) {
            if (modal)
                OpenSoftTextEditor(gintCurSoftText);
            else if (gScreen)
                gScreen->show();
        },
        nullptr);
    // The run's steps. Installed once for the program; registering again replaces them.
    static HookConnections installed;
    installed.clear();
    // (The View > Device Screen item and its tick follow the run in the simulation's own listeners.)
    installed += gRunWindows.prepareDeviceScreen.Add(HookOrder::Window, [](bool hasDisplay) {
        if (hasDisplay) LoadDeviceScreen(false);
    });
    installed +=
        gRunWindows.showDeviceScreen.Add(HookOrder::Window, [](bool withKeys) { ShowDeviceScreenWindow(withKeys); });
    struct ScreenVisible final : DeviceScreenVisibleService {
        bool DeviceScreenVisible() override { return lumora::DeviceScreenVisible(); }
    };
    static ScreenVisible visible;
    DeviceScreenVisibleSlot().Install(&visible);
    installed +=
        gRunWindows.deviceScreenKey.Add(HookOrder::Window, [](int key, bool down) { DeviceScreenKey(key, down); });
    installed += gRunWindows.unloadRunWindows.Add(HookOrder::Window, [] { UnloadDeviceScreen(); });
    // The PC's clock, with the weekday named as the PC's regional settings name it.
    static QtScreenClock clock;
    ScreenClockSlot().Install(&clock);
    // After the block dialogs' live views.
    installed += gRunDisplayRefresh.Add(HookOrder::Window, [] { RefreshDeviceScreen(); });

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
