#include "link/forms/register.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include "editor/editor_state.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "link/device_gates.h"
#include "link/device_probe.h"
#include "link/device_requests.h"
#include "link/forms/comm_error_form.h"
#include "link/forms/password_form.h"
#include "link/forms/ser_setting_form.h"
#include "link/forms/transfer_form.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
#include "link/transfer_flow.h"
#include "platform/commands.h"
#include "shell/config_ini.h"
#include "shell/edit_commands.h"
#include "widgets/main_window_host.h"
#include "shell/program_files.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"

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

void SetMainCommandsEnabled(bool enabled) {
    UpdateUndoRedoCommands(enabled);
    MainWindowHost* main = MainWindow();
    if (!main) return;
    main->SetRunCommandsEnabled(enabled);
    // Simulation > Stop and its toolbar button stay off either way.
    SetCommandEnabled(Command::mnuSimulationEnd, false);
    if (QAction* button = main->ToolbarButton("SimulationEnd")) button->setEnabled(false);
}

void SelectFirstContactCell() {
    gbytRememberedCellKind = 1;
    gintRememberedCellSlot = 0;
    show_new_contact_selection(0);
    SelectCell(kSelContact, 0);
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
    struct ShellConfigIni final : ConfigIniWriterService {
        bool WriteConfigIni() override { return lumora::WriteConfigIni(); }
    };
    static ShellConfigIni configIni;
    ConfigIniWriterSlot().Install(&configIni);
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
    struct CheckerCompile final : ProgramCompileService {
        bool CompileProgram() override { return lumora::CompileProgram(); }
        std::vector<std::string> ErrorListKinds() override {
            std::vector<std::string> kinds;
            kinds.reserve(gErrorRows.size());
            for (const ErrorRow& row : gErrorRows) kinds.push_back(row.severity);
            return kinds;
        }
    };
    static CheckerCompile compile;
    ProgramCompileSlot().Install(&compile);
    Connect(gGateHooks.setMainCommandsEnabled.Add(HookOrder::Shell, &SetMainCommandsEnabled));

    struct ShellSave final : ProgramSaveService {
        int16_t SaveProgram() override { return lumora::SaveProgram(false); }
    };
    static ShellSave save;
    ProgramSaveSlot().Install(&save);
    Connect(gTransferHooks.resetEditorSession.Add(HookOrder::Shell, [] { ResetEditorSession(); }));
    Connect(gTransferHooks.rememberSelectedCell.Add(HookOrder::Editor, [] { RememberSelectedCell(); }));
    Connect(gTransferHooks.selectFirstContactCell.Add(HookOrder::Editor, &SelectFirstContactCell));
    Connect(
        gTransferHooks.showPaletteCategory.Add(HookOrder::Editor, [] { ShowPaletteCategory(gintPaletteCategory); }));
    Connect(gTransferHooks.modulesChanged.Add(HookOrder::Editor, [] {
        gintPaletteModule = 0;
        RefreshLadderView(-1);
        ShowPaletteCategory(gintPaletteCategory);
    }));
}

}  // namespace lumora
