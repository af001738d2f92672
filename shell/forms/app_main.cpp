#include "shell/forms/app_main.h"
#include "widgets/localize.h"
#include "widgets/pictures.h"

#include "platform/durable_file.h"
#include "platform/folders.h"

#include "model/file_lock.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "link/modbus_link.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_link.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/window_frames.h"
#include "shell/config_ini.h"
#include "shell/edition_folder.h"
#include "shell/forms/frm_main.h"
#include "shell/forms/opening_form.h"
#include "shell/forms/qt_translations.h"
#include "widgets/registry.h"
#include "shell/program_files.h"
#include "shell/startup.h"
#include "strings/string_table.h"

#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <exception>

namespace lumora {
namespace {
QPointer<frmMain> gStarted;

QWidget* Load(const std::function<QWidget*(frmMain&)>& factory, frmMain& main) {
    if (!factory) return nullptr;
    return factory(main);
}
}  // namespace

frmMain* StartedMainWindow() { return gStarted.data(); }

void SetProgramFolderFromExecutable() {
    const std::string executableFolder = FromQ(QCoreApplication::applicationDirPath());
    gstrInstallFolder = executableFolder;
    const std::string folder = ProgramFolder(executableFolder);
    gstrProgramFolder = folder.empty() ? executableFolder : folder;
    // The files an earlier version kept in the shared folder, and the first Config.ini.
    if (!folder.empty()) PrepareProgramFolder(folder, executableFolder);
}

void InstallQtLinkServices() {
    // The device link's floor: the pump on the Qt event loop and the real transports.
    static QtEventPump pump;
    static QtSerialTransport serial;
    static QtTcpTransport tcp;
    static QtUsbCableFinder usb;
    SetPump(&pump);
    InstallLinkTransports(&serial, &tcp);
    InstallUsbCableFinder(&usb);
}

int RunLumora(int argc, char** argv, const StartupOptions& options) {
    QApplication::setApplicationName("Lumora");
    QApplication::setOrganizationName(QString::fromUtf8(kMakerName.data(), static_cast<int>(kMakerName.size())));
    // The edition's icon, for every window of the program.
    QApplication::setWindowIcon(ProgramIcon());
    InstallHelpKey();
    KeepWindowsOnScreen();
    ConnectShellToLink();
    if (options.installServices) {
        InstallQtServices();
        InstallQtLinkServices();
    }
    frmMain* main = nullptr;
    try {
        if (options.programFolder.empty()) {
            SetProgramFolderFromExecutable();
        } else {
            gstrProgramFolder = options.programFolder;
        }
        // The path of a project file to open, if given (a path with blanks arrives whole), kept
        // as the bytes the system gave: a name need not be UTF-8. A relative path is taken from
        // the folder the program was started in.
        const std::string path = argc > 1 && argv[1] ? AbsoluteFilePath(CommandLinePath(argv[1])) : std::string();
        if (!StartupBeforeMainWindow(path, FromQ(QLocale().toString(0.5)))) return 1;
        LoadQtTranslations(gintLanguageBase);  // the language of Config.ini
        InstallCaptionFitting();
        main = new frmMain;
        gStarted = main;
        main->BeginStartup();
        main->Load();
        LoadQtTranslations(gintLanguageBase);  // the first-run language dialog may have chosen another
        main->showMaximized();
        main->LoadViewModeTick();
        if (options.showSplash)
            main->splash()->ShowModal();
        else
            main->splash()->CloseSplash();
        // The ladder window (which opens the command-line file or starts an empty program and
        // shows the palette and the error list), the error list and the palette.
        auto& children = ChildWindows();
        main->Form1 = Load(children.ladderWindow, *main);
        if (!main->Form1) LoadStartupProgram();
        if (!main->error_form) main->error_form = Load(children.errorList, *main);
        if (!main->Form2) main->Form2 = Load(children.palette, *main);
        // The View items carry their ticks while the error list and the palette are shown.
        if (main->error_form) main->mnuViewErrors->setChecked(true);
        if (main->Form2) main->mnuViewFuncSelector->setChecked(true);
        main->ArrangeChildWindows();
        if (main->Form1) main->Form1->show();
        main->ArrangeChildWindows();
        children.afterStartup(*main);
        // A close that came while loading runs now, with every window in place; it ends the run.
        if (main->FinishStartup()) {
            if (!options.runEventLoop) return 0;
            delete main;
            return 0;
        }
    } catch (const std::exception& e) {
        // Any start-up error is shown; the windows created so far close and the program ends.
        ShowUnexpectedError(e);
        delete main;
        return 1;
    }
    if (!options.runEventLoop) return 0;
    const int code = QApplication::exec();
    delete main;
    return code;
}

}  // namespace lumora
