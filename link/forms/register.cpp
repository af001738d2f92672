#include "link/forms/register.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include "link/device_gates.h"
#include "link/device_probe.h"
#include "link/device_requests.h"
#include "link/forms/frm_communication_error_msg.h"
#include "link/forms/frm_password_check.h"
#include "link/forms/ser_setting_form.h"
#include "link/forms/transfer_form.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
#include "link/transfer_flow.h"
#include "platform/commands.h"
#include "widgets/main_window_host.h"

namespace lumora {

namespace {

// The PC's long time format. Qt's long format adds the time zone, which the long time format
// of a time of day has not.
class QtLongTimeFormat final : public LongTimeFormatService {
public:
    std::optional<std::string> Format(int hour, int minute, int second) override {
        const QTime time(hour, minute, second);
        if (!time.isValid()) return std::nullopt;
        const QLocale locale = QLocale::system();
        QString format = locale.timeFormat(QLocale::LongFormat);
        format.remove(QRegularExpression(QStringLiteral(R"(\s*(?<![A-Za-z'])t+(?![A-Za-z']))")));
        const QString text = locale.toString(time, format.trimmed());
        if (text.isEmpty()) return std::nullopt;
        return text.toStdString();
    }
};

// The screen's hourglass, counted so that nested steps give it back once.
int gBusyDepth = 0;
void WaitCursor(bool busy) {
    if (busy) {
        if (gBusyDepth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (gBusyDepth > 0 && --gBusyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void Connect(HookConnection connection) { connection.release(); }

}  // namespace

void ShowCommPortSettings() {
    ser_setting_form dialog(QApplication::activeWindow());
    dialog.exec();
}

void ShowTransferForm() {
    transfer_form dialog(MainWindowWidget());
    dialog.exec();
}

void RegisterLinkWindows() {
    static bool registered = false;
    SetCommandHandler(Command::mnuTransferProg, [] { ShowTransferForm(); });
    SetCommandHandler(Command::mnuOptionCommPort, [] { ShowCommPortSettings(); });
    if (registered) return;
    registered = true;

    static QtLongTimeFormat longTime;
    LongTimeFormatSlot().Install(&longTime);
    Connect(gSetWaitCursor.Add(HookOrder::Window, &WaitCursor));
    Connect(gLinkHooks.showCommErrorDialog.Add(HookOrder::Window, &ShowCommErrorDialog));
    Connect(gLinkHooks.closeCommErrorDialog.Add(HookOrder::Window, &CloseCommErrorDialog));
    Connect(gLinkHooks.showCommPortSettings.Add(HookOrder::Window, &ShowCommPortSettings));
    Connect(gProbeHooks.setWaitCursor.Add(HookOrder::Window, [](bool busy) {
        // The probe's "normal pointer" puts back every hourglass it may have met.
        if (busy)
            WaitCursor(true);
        else
            while (gBusyDepth > 0) WaitCursor(false);
    }));

    struct PasswordDialog final : DevicePasswordService {
        std::optional<int16_t> AskPassword() override { return AskDevicePassword(); }
    };
    static PasswordDialog password;
    DevicePasswordSlot().Install(&password);
    // The shell (ConnectShellToLink), the checker (ConnectCompilerToLink) and the ladder
    // window (RegisterEditorWindows) answer the link's other services and hooks.
}

}  // namespace lumora
