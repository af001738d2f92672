// Shared steps of the shell's window tests: a private program folder, a Config.ini, the
// start-up run without its event loop, the test responders, a driver for modal dialogs, and
// a child process that holds a file's lock.
#pragma once

#include "editions/series.h"
#include "model/file_lock.h"
#include "model/program_model.h"
#include "model/project_file.h"
#include "model/run_state.h"
#include "model/undo.h"
#include "platform/desktop.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/qt/modal_testing.h"
#include "platform/settings.h"
#include "shell/config_ini.h"
#include "shell/forms/app_main.h"
#include "shell/forms/frm_main.h"
#include "shell/program_files.h"
#include "strings/string_table.h"

#include "link/comm_settings.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumora::testing {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

inline std::string ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

inline bool Exists(const std::string& path) { return QFile::exists(Q(path)); }

// One started program: a program folder of its own, the responders installed, the main
// window up. Closing it (or the destructor) runs the close steps.
class ShellRun {
public:
    explicit ShellRun(Edition edition = Edition::Telvik) : edition_(edition) {
        SelectEdition(edition);
        previousSettings_ = SetSettingsService(&settings);
        previousDesktop_ = SetDesktopService(&desktop);
        folder = dir_.path().toStdString();
        gstrProgramFolder = folder;
        gblnOpenPending = false;
        gstrPendingFile.clear();
        gintLanguageBase = 0;
        gbytLanguageDlg = 0;
    }
    ~ShellRun() {
        Close(true);
        SetSettingsService(previousSettings_);
        SetDesktopService(previousDesktop_);
        SelectEdition(Edition::Telvik);
    }

    // Config.ini with the first-run flag and a language.
    void WriteConfig(uint8_t languageDlg, int16_t base) {
        gstrProgramFolder = folder;
        SetConfigDefaults();
        gbytLanguageDlg = languageDlg;
        gintLanguageBase = base;
        WriteConfigIni();
    }

    // Start-up without the splash and without the event loop; the exit code.
    int Start(const std::vector<std::string>& arguments = {}) {
        args_ = {"lumora"};
        args_.insert(args_.end(), arguments.begin(), arguments.end());
        argv_.clear();
        for (auto& a : args_) argv_.push_back(a.data());
        StartupOptions options;
        options.showSplash = false;
        options.runEventLoop = false;
        options.installServices = false;
        options.programFolder = folder;
        const int code = RunLumora(static_cast<int>(argv_.size()), argv_.data(), options);
        main = StartedMainWindow();
        return code;
    }

    QAction* Action(const char* name) const { return main ? main->findChild<QAction*>(name) : nullptr; }
    QMenu* Menu(const char* name) const { return main ? main->findChild<QMenu*>(name) : nullptr; }
    void Trigger(const char* name) {
        QAction* a = Action(name);
        QVERIFY2(a, name);
        a->trigger();
    }

    // Asks the main window to close; true when it closed. force: no questions.
    bool Close(bool force = false) {
        if (!main) return true;
        if (force) {
            gblnModified = false;
            gblnRunMode = false;
            responder.clear();
        }
        main->close();
        if (!main->unloaded()) {
            if (!force) return false;
        }
        delete main;
        main = nullptr;
        return true;
    }

    std::string Path(const char* name) const { return folder + "/" + name; }

    // A project file of this edition with a given model.
    std::string MakeProject(const char* name, int16_t model = 1) {
        ProgramModel m = gProgram;
        ResetProgramTables(m);
        m.gintModel = model;
        m.gstrRungComments[0] = "first rung";
        const std::string path = Path(name);
        WriteProgramFile(path, m);
        return path;
    }

    TestResponder responder;
    TestFileDialogResponder dialogs;
    MemorySettings settings;
    FakeDesktop desktop;
    frmMain* main = nullptr;
    std::string folder;

private:
    Edition edition_;
    QTemporaryDir dir_;
    SettingsService* previousSettings_ = nullptr;
    DesktopService* previousDesktop_ = nullptr;
    std::vector<std::string> args_;
    std::vector<char*> argv_;
};

// A second copy of the program in another process that holds the lock of a file.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUMORA_HOLD_LOCK", Q(path));
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(), {});
        process_.waitForStarted(5000);
        process_.waitForReadyRead(5000);
        ready_ = process_.readAll().contains("locked");
    }
    ~LockHolder() {
        process_.write("\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) process_.kill();
    }
    bool ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

// The child's side: takes the lock, says so, waits for a line on its input.
inline int HoldLockIfAsked() {
    const char* path = std::getenv("LUMORA_HOLD_LOCK");
    if (!path) return -1;
    const bool ok = LockCommandLineFile(path);
    std::printf(ok ? "locked\n" : "refused\n");
    std::fflush(stdout);
    char line[8];
    if (!std::fgets(line, sizeof line, stdin)) {}
    return ok ? 0 : 1;
}

}  // namespace lumora::testing

// QTEST_MAIN with the lock-holding child mode.
#define LUMORA_QTEST_MAIN(TestClass)                           \
    int main(int argc, char** argv) {                          \
        const int held = ::lumora::testing::HoldLockIfAsked(); \
        if (held >= 0) return held;                            \
        QApplication app(argc, argv);                          \
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);     \
        TestClass test;                                        \
        return QTest::qExec(&test, argc, argv);                \
    }
