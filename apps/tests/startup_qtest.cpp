// Start-up of the whole program with every subsystem's windows: the Config.ini the build ships,
// the error list below the ladder window, and the device link's services on Qt.
#include "apps/register_windows.h"
#include "platform/pump.h"
#include "platform/qt/qt_link.h"
#include "platform/transport.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"
#include "simulation/forms/error_form.h"
#include "simulation/forms/register.h"

#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTimer>

using namespace lumora;
using namespace lumora::testing;

namespace {

// Rung `rung` (from 0): an input contact, joining links, every connection left-right and no
// coil, so that the check reports "Right connection missing".
void RungWithoutCoil(ProgramModel& m, int rung) {
    m.gintLadderCells[CellIndex(rung, 0)] = kKindInputI;
    m.gintLadderCells[CellIndex(rung, 1)] = 210;
    for (int slot = 1; slot < 3; ++slot) {
        m.gintLadderCells[CellIndex(rung, 3 * slot)] = kJoiningLink;
        m.gintLadderCells[CellIndex(rung, 3 * slot + 1)] = kJoiningLink;
    }
    for (int slot = 0; slot < 3; ++slot) m.gintLadderCells[CellIndex(rung, 3 * slot + 2)] = kJoiningLink;
}

QWidget* Frame(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }

// Rows of the list's grid whose line column and description match.
int RowsWith(const error_form& list, const QString& line, const QString& description) {
    int found = 0;
    for (int r = 0; r < list.gd1->rowCount(); ++r) {
        const auto* l = list.gd1->item(r, 2);
        const auto* d = list.gd1->item(r, 4);
        const auto* s = list.gd1->item(r, 1);
        if (l && d && s && l->text() == line && d->text() == description && s->text() == "Error") ++found;
    }
    return found;
}

}  // namespace

class AppStartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterSubsystemWindows(); }

    // Runs first: the defaults are those of a process whose settings were never read.
    void shippedConfigIsTheWritersDefault() {
        const std::string shipped = ReadAll(LUMORA_SHIPPED_CONFIG);
        QVERIFY(!shipped.empty());
        QCOMPARE(shipped, DefaultConfigIniText());
        int lines = 0;
        for (size_t at = shipped.find("\r\n"); at != std::string::npos; at = shipped.find("\r\n", at + 2)) ++lines;
        QCOMPARE(lines, 55);
        // The programs' folder (this test's too) holds a Config.ini.
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/Config.ini"));
    }

    // Runs before any start-up, while nothing has installed the link's services yet.
    void startupInstallsTheQtLinkServices() {
        QVERIFY(dynamic_cast<QtEventPump*>(&Pump()) == nullptr);
        QVERIFY(InstalledSerialTransport() == nullptr);
        ShellRun run;
        run.WriteConfig(1, 0);
        char name[] = "lumora";
        char* argv[] = {name, nullptr};
        StartupOptions options;
        options.showSplash = false;
        options.runEventLoop = false;
        options.programFolder = run.folder;
        const int code = RunLumora(1, argv, options);
        // The test's own stand-ins again for everything the window services replaced.
        SetMessageService(&run.responder);
        SetFileDialogService(&run.dialogs);
        SetSettingsService(&run.settings);
        SetDesktopService(&run.desktop);
        run.main = StartedMainWindow();
        QCOMPARE(code, 0);
        QVERIFY(run.main);
        QVERIFY(dynamic_cast<QtEventPump*>(&Pump()) != nullptr);
        QVERIFY(dynamic_cast<QtSerialTransport*>(InstalledSerialTransport()) != nullptr);
        QVERIFY(dynamic_cast<QtTcpTransport*>(InstalledTcpTransport()) != nullptr);
        QVERIFY(dynamic_cast<QtUsbCableFinder*>(InstalledUsbCableFinder()) != nullptr);
        QVERIFY(run.Close(true));
    }

    // A program folder that holds the shipped file starts without a message and with the
    // default settings; the first-run language dialog is still to come.
    void shippedConfigReadsWithoutMessages() {
        ShellRun run;
        QVERIFY(QFile::copy(LUMORA_SHIPPED_CONFIG, Q(run.Path("Config.ini"))));
        gintPortSelection = 7;
        ReadConfigIni();
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QCOMPARE(int(gintPortSelection), 1);
        QCOMPARE(int(gbytModbusId), 254);
        QCOMPARE(int(gbytLanguageDlg), 0);
    }

    // The executable's folder is not the user's own: the program folder is the user's
    // configuration folder, which gets the shipped file before the first read.
    void userConfigFolderIsSeededFromTheShippedFile() {
        ShellRun run;
        QTemporaryDir shared;
        QVERIFY(QFile::copy(LUMORA_SHIPPED_CONFIG, shared.path() + "/Config.ini"));
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                         QFileDevice::WriteGroup | QFileDevice::ExeGroup));
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        const std::string folder = ProgramFolder(shared.path().toStdString());
        QCOMPARE(Q(folder), home.path() + "/Lumora/Telvik");
        QVERIFY(!Exists(folder + "/Config.ini"));
        QVERIFY(SeedConfigIni(folder, shared.path().toStdString()));
        QCOMPARE(ReadAll(Q(folder + "/Config.ini")), ReadAll(LUMORA_SHIPPED_CONFIG));
        ReadConfigIni(folder + "/Config.ini");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The ladder window's first check of a command-line program fills the list at start; the
    // list stands at the left edge directly below the ladder window.
    void errorListShowsABrokenRungAtStart() {
        ShellRun run;
        run.WriteConfig(1, 0);
        ProgramModel m = gProgram;
        ResetProgramTables(m);
        m.gintModel = 1;
        RungWithoutCoil(m, 6);
        const std::string path = run.Path("broken.prg");
        WriteProgramFile(path, m);
        QCOMPARE(run.Start({path}), 0);
        QTest::qWait(50);
        error_form* list = ErrorListWindow();
        QVERIFY(list);
        QCOMPARE(static_cast<QWidget*>(list), run.main->error_form);
        QVERIFY(list->isVisible());
        QVERIFY(run.Action("mnuViewErrors")->isChecked());
        QCOMPARE(RowsWith(*list, "007", "Right connection missing"), 1);
        QWidget* ladder = Frame(run.main->Form1);
        QWidget* frame = Frame(list);
        QCOMPARE(frame->x(), 0);
        QCOMPARE(frame->y(), ladder->y() + ladder->height());
        QVERIFY(frame->width() >= ladder->width());
        // It ends where the docked palette begins.
        QWidget* palette = Frame(run.main->Form2);
        QVERIFY(palette && palette->isVisible());
        QVERIFY(frame->x() + frame->width() <= palette->x());
        QVERIFY(frame->height() >= 1170 / 15);
        QVERIFY(list->gd1->height() > 0);
        QCOMPARE(Q(gstrCompilerDumpFolder), Q(run.folder));
    }

    // The window system's close can come while start-up is still loading (it lets window events
    // run while it lays out the windows): the close waits for the load, then ends the program
    // the ordinary way, with the file's lock released and no event loop left running.
    void closeWhileStartingEndsTheProgramAfterTheLoad() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string path = run.MakeProject("pump.lx4");
        bool closed = false;
        bool unloadedAtOnce = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            frmMain* main = StartedMainWindow();
            if (!main || !main->isVisible()) return;
            closer.stop();
            closed = true;
            main->close();  // what the window's close button does
            unloadedAtOnce = main->unloaded();
        });
        closer.start(10);
        QCOMPARE(run.Start({path}), 0);
        QVERIFY2(closed, "start-up let the close in");
        QVERIFY2(!unloadedAtOnce, "the close waited for the load");
        QVERIFY(run.main);
        QVERIFY(run.main->unloaded());
        QVERIFY(!run.main->isVisible());
        QVERIFY(!Exists(LockFileName(path)));
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
    }

    // A later check repaints the list; View > Program Errors hides and shows it with its rows,
    // and a close request from program code only hides it and clears the tick.
    void errorListFollowsChecksAndTheViewCommand() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        error_form* list = ErrorListWindow();
        QVERIFY(list);
        QCOMPARE(RowsWith(*list, "002", "Right connection missing"), 0);
        RungWithoutCoil(gProgram, 1);
        CheckProgram();
        QCOMPARE(RowsWith(*list, "002", "Right connection missing"), 1);

        run.Trigger("mnuViewErrors");
        QVERIFY(!run.Action("mnuViewErrors")->isChecked());
        QVERIFY(!Frame(list)->isVisible());
        run.Trigger("mnuViewErrors");
        QVERIFY(Frame(list)->isVisible());
        QVERIFY(list->isVisible());

        list->close();
        QVERIFY(!run.Action("mnuViewErrors")->isChecked());
        QVERIFY(!Frame(list)->isVisible());
        QVERIFY(ErrorListWindow() == list);
        run.Trigger("mnuViewErrors");
        QVERIFY(list->isVisible());
        QCOMPARE(RowsWith(*list, "002", "Right connection missing"), 1);

        // File > New checks the empty program and shows the hidden list with its tick.
        run.Trigger("mnuViewErrors");
        QVERIFY(!list->isVisible());
        gblnModified = false;
        run.Trigger("mnuFileNew");
        QVERIFY(run.responder.shown().empty());
        QVERIFY(list->isVisible());
        QVERIFY(run.Action("mnuViewErrors")->isChecked());
        QCOMPARE(list->gd1->rowCount(), 0);
    }
};

LUMORA_QTEST_MAIN(AppStartupTest)
#include "startup_qtest.moc"
