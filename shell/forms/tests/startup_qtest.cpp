// Start-up and shut-down of the program: the first-run language dialog, a file on the command
// line, a second copy refused, the close questions and def.txt, placement and the menus that
// differ between the editions.
#include "shell/forms/tests/shell_fixture.h"

#include "shell/forms/frm_select_language.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <cerrno>
#include <cstring>

using namespace lumora;
using namespace lumora::testing;

// Drives whole start-ups and shut-downs through ShellRun and checks the exit code, the program's
// globals and the files left in the program folder. Config.ini is written before Start, since
// start-up takes the language and the first-run flag from it. Dialog hooks and responder answers
// are likewise set before the call that needs them, because that call does not return until the
// question is settled. A refused start gives exit code 1 and no main window.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunAsksTheLanguageBeforeTheMainWindow() {
        ShellRun run;  // no Config.ini at all
        // Starts as true so that the test also fails when the hook never ran.
        bool mainVisibleDuringDialog = true;
        WhenModal("frmSelectLanguage", [&](QWidget* dialog) {
            // The main window may not exist yet while the dialog is up, hence the null check
            // before isVisible.
            mainVisibleDuringDialog = StartedMainWindow() && StartedMainWindow()->isVisible();
            dialog->findChild<QComboBox*>("cmbLanguage")->setCurrentIndex(1);
            dialog->findChild<QPushButton*>("cmdOK")->click();
        });
        QCOMPARE(run.Start(), 0);
        QVERIFY(!mainVisibleDuringDialog);
        QCOMPARE(gintLanguageBase, int16_t(900));
        const std::string config = ReadAll(Q(run.Path("Config.ini")));
        // Both the confirmation and the choice have to reach the file: the flag stops the next
        // start from asking, and entry 1 of the list is stored as base 900.
        QVERIFY(config.find("LanguageDlg:= 1") != std::string::npos);
        QVERIFY(config.find("Language:= 900") != std::string::npos);
        // The main window is captioned in Portuguese at once.
        QCOMPARE(run.Menu("mnuFile")->title(), QString::fromUtf8("&Arquivo"));
        QCOMPARE(run.Action("mnuFileExit")->text(), QString::fromUtf8("Sa&ir"));
    }

    void closingTheLanguageDialogKeepsEnglishAndAsksAgain() {
        ShellRun run;
        run.WriteConfig(0, 0);
        WhenModal("frmSelectLanguage", [](QWidget* dialog) {
            // Picks Portuguese first, to show that a selection without OK is dropped: the base
            // stays 0 and the flag stays 0, so the next start asks again.
            dialog->findChild<QComboBox*>("cmbLanguage")->setCurrentIndex(1);
            dialog->close();  // the close box, not OK
        });
        QCOMPARE(run.Start(), 0);
        QCOMPARE(gintLanguageBase, int16_t(0));
        QCOMPARE(run.Menu("mnuFile")->title(), QString("&File"));
        QVERIFY(ReadAll(Q(run.Path("Config.ini"))).find("LanguageDlg:= 0") != std::string::npos);
    }

    void noDialogOnceTheLanguageWasConfirmed() {
        for (Edition e : {Edition::Telvik, Edition::Mardun}) {
            ShellRun run(e);
            run.WriteConfig(1, 0);
            bool shown = false;
            // The hook closes the dialog, so one that appears against expectation sets shown and
            // fails the test instead of blocking Start.
            WhenModal(
                "frmSelectLanguage", [](QWidget* dialog) { dialog->close(); }, &shown, 300);
            QCOMPARE(run.Start(), 0);
            // Keeps events running for longer than the 300 given to WhenModal, so a dialog opened
            // late, after Start has returned, is noticed too.
            QTest::qWait(350);
            QVERIFY(!shown);
            QVERIFY(run.responder.shown().empty());
        }
    }

    void emptyCommandLineStartsUntitled() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QCOMPARE(Q(gstrProgramName), QString("Untitled.lx4"));
        QVERIFY(gstrProgramPath.empty());
        QCOMPARE(run.main->windowTitle(), QString("Lumora      ( Untitled.lx4 )  (  )"));
        QCOMPARE(gintModel, int16_t(1));
        QVERIFY(run.main->isMaximized());
        QCOMPARE(run.main->sbStatusText->text(), QString("12-24 V DC - RB-KM10"));
    }

    void startsWithTheFileOnTheCommandLine() {
        ShellRun run;
        run.WriteConfig(1, 0);
        // Model 3 differs from the 1 of an untitled start, so the model check below proves that
        // the file was really loaded.
        const std::string path = run.MakeProject("pump.lx4", 3);
        QCOMPARE(run.Start({path}), 0);  // no quotes: nothing is cut
        QCOMPARE(Q(gstrProgramPath), Q(path));
        QCOMPARE(Q(gstrProgramName), QString("pump.lx4"));
        QCOMPARE(gintModel, int16_t(3));
        QCOMPARE(Q(gstrRungComments[0]), QString("first rung"));
        // The lock file stands beside the opened project while the program has it open.
        QVERIFY(Exists(LockFileName(path)));
        QCOMPARE(run.main->sbStatusText->text(), QString("12-24 V DC - RB-KM10X"));
        QVERIFY(run.main->windowTitle().contains(Q(path)));
    }

    void quotedCommandLineLosesItsQuotes() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string path = run.MakeProject("tank.lx4");
        // The arguments go straight to RunLumora with no command shell between, so the quotes
        // arrive as part of the text and the program has to strip them.
        QCOMPARE(run.Start({"\"" + path + "\""}), 0);
        QCOMPARE(Q(gstrProgramPath), Q(path));
    }

    void relativeCommandLinePathBecomesAbsolute() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string path = run.MakeProject("rel.lx4");
        const QString before = QDir::currentPath();
        // A bare "rel.lx4" is looked up in the current directory, so that has to be the program
        // folder during Start; it is put back afterwards because it belongs to the whole process.
        QDir::setCurrent(Q(run.folder));
        QCOMPARE(run.Start({"rel.lx4"}), 0);
        QDir::setCurrent(before);
        QCOMPARE(Q(gstrProgramPath), QFileInfo(Q(path)).absoluteFilePath());
    }

    void mardunRefusesAFileOfANewerLayoutAtStart() {
        ShellRun run(Edition::Mardun);
        run.WriteConfig(1, 0);
        const std::string path = run.Path("newer.lx3");
        {
            // The inner block closes the file, and so flushes it, before Start reads it.
            QFile f(Q(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("VERSION-1.5.7 1.0.0\r\n");
        }
        QCOMPARE(run.Start({path}), 1);
        QVERIFY(!run.main);
        QCOMPARE(Q(run.responder.lastText()),
                 QString("Ladder incompatible error. \r\n\r\nLadder file is created in newer version software. "));
        // A file refused for its version must not stay locked, or a later attempt to open it could
        // be turned away.
        QVERIFY(!Exists(LockFileName(path)));
    }

    // A name as long as the folder takes (250 and 255 bytes) opens from the command line, and a
    // second copy is still refused.
    void aLongFileNameOpensAndIsStillLocked() {
        // 255 bytes is the usual limit for one file name on Linux, so a lock name made by adding
        // even one character to the project's name would no longer fit.
        for (const size_t length : {size_t(250), size_t(255)}) {
            ShellRun run;
            run.WriteConfig(1, 0);
            // The extension takes 4 bytes: for 250 this gives 246 letters and ".lx4".
            const std::string name = std::string(length - 4, 'p') + ".lx4";
            const std::string path = run.MakeProject(name.c_str());
            // MakeProject returns the path whether or not the write worked, so the file itself is
            // checked first.
            QVERIFY(Exists(path));
            QCOMPARE(run.Start({path}), 0);
            QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
            QCOMPARE(Q(gstrProgramPath), Q(path));
            QVERIFY(Exists(LockFileName(path)));
            LockHolder second(path);
            // ready() is true only if the child printed "locked"; here it has to be refused,
            // because this process holds the lock.
            QVERIFY(!second.ready());
        }
    }

    // A lock that cannot be made for another reason says so, and not that the file is open.
    void aLockThatCannotBeMadeGivesItsReason() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string path = run.MakeProject("pump.lx4");
        // Opening a directory for writing fails with EISDIR, which gives a lock failure that has
        // nothing to do with another copy.
        QVERIFY(QDir().mkdir(Q(LockFileName(path))));  // a folder where the lock file belongs
        QCOMPARE(run.Start({path}), 1);
        QVERIFY(!run.main);
        const QString text = Q(run.responder.lastText());
        // The message has to carry both the project's path and the system's own text for the
        // error.
        QVERIFY2(text.contains(Q(path)) && text.contains(Q(std::strerror(EISDIR))), qPrintable(text));
        QVERIFY2(!text.contains("already", Qt::CaseInsensitive), qPrintable(text));
    }

    void secondCopyIsRefusedWithFileAlreadyOpened() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string path = run.MakeProject("held.lx4");
        // Runs this same test executable as a child that takes the lock and keeps it until its
        // input ends; ready() confirms that the lock is held before Start tries for it.
        LockHolder other(path);
        QVERIFY(other.ready());
        QCOMPARE(run.Start({path}), 1);
        QVERIFY(!run.main);
        QCOMPARE(Q(run.responder.lastText()), QString("File already Opened!"));
        QVERIFY(run.responder.shown().back().icon == MsgIcon::Exclamation);
    }

    void closeWithoutChangesWritesDefTxt() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        // With nothing modified and no simulation running, the close asks nothing, writes def.txt
        // and stores the window's placement.
        QVERIFY(run.Close());
        QVERIFY(run.responder.shown().empty());
        QVERIFY(Exists(run.Path("def.txt")));
        QVERIFY(run.settings.Has("Lumora", "Settings", "MainWidth"));
    }

    void closeModifiedAnswerNoWritesNoDefTxt() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        gblnModified = true;
        // The answer is queued before Close, which puts the question and takes the reply within
        // the same call.
        run.responder.Answer(MsgAnswer::No);
        QVERIFY(run.Close());
        QCOMPARE(Q(run.responder.lastText()), QString("Do you want to save the changes you made?"));
        // No still closes the window but leaves def.txt unwritten, unlike a close without changes
        // or after a save.
        QVERIFY(!Exists(run.Path("def.txt")));
    }

    void closeModifiedCancelOrCancelledSaveStaysOpen() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        gblnModified = true;
        run.responder.Answer(MsgAnswer::Cancel);
        // Close returns false and keeps the window when the program declines to unload, so the
        // same run can be asked again below.
        QVERIFY(!run.Close());
        run.responder.Answer(MsgAnswer::Yes);
        // An untitled program has no path to save to, so Yes leads on to the file dialog;
        // cancelling that must count as cancelling the close, with the changes still marked.
        run.dialogs.Cancel();  // the save dialog of the untitled program
        QVERIFY(!run.Close());
        QVERIFY(run.main->isVisible());
        QVERIFY(gblnModified);
        QVERIFY(!Exists(run.Path("def.txt")));
        // Yes and a file chosen: saved, then def.txt written and closed.
        run.responder.Answer(MsgAnswer::Yes);
        run.dialogs.Choose(run.Path("saved.lx4"));
        QVERIFY(run.Close());
        QVERIFY(Exists(run.Path("saved.lx4")));
        QVERIFY(Exists(run.Path("def.txt")));
    }

    void runningSimulationIsAskedAboutFirst() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        gblnRunMode = true;
        // No keeps both the window and the simulation; Yes then ends the simulation, clears the
        // run flag and sets the first abort entry to -1 as the window closes.
        run.responder.Answer(MsgAnswer::No);
        QVERIFY(!run.Close());
        QVERIFY(gblnRunMode);
        run.responder.Answer(MsgAnswer::Yes);
        QVERIFY(run.Close());
        QVERIFY(!gblnRunMode);
        QCOMPARE(gintCommAbort[0], int16_t(-1));
    }

    void placementThatIsNoNumberGivesTheDefaults() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.settings.Save("Lumora", "Settings", "MainLeft", "left");
        run.settings.Save("Lumora", "Settings", "MainWidth", "9000");
        QCOMPARE(run.Start(), 0);
        // Start-up maximises the window, so geometry() would give the maximised size;
        // normalGeometry() holds the restored placement.
        const QRect normal = run.main->normalGeometry();
        // Stored values are divided by 15 in whole numbers: the unreadable left edge falls back to
        // 1000 and gives 66, while the valid width of 9000 still gives 600. One bad entry does not
        // discard the others.
        QCOMPARE(normal.x(), 1000 / 15);
        QCOMPARE(normal.width(), 9000 / 15);
    }

    void closingMinimisedKeepsTheStoredPlacement() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        // Saved after Start as a marker: a close that stored the placement of the minimised window
        // would overwrite the 77.
        run.settings.Save("Lumora", "Settings", "MainLeft", "77");
        run.main->showMinimized();
        QVERIFY(run.Close());
        QCOMPARE(Q(run.settings.Get("Lumora", "Settings", "MainLeft", "")), QString("77"));
    }

    void languageMenuFollowsTheEdition() {
        {
            // Each edition has its own block because the edition is a global: the first run has to
            // be destroyed, which selects Telvik again, before the second selects Mardun.
            ShellRun run(Edition::Telvik);
            run.WriteConfig(1, 0);
            QCOMPARE(run.Start(), 0);
            // A QMenu counts as visible only while it is popped up, so its menuAction tells
            // whether the entry is shown in the menu bar.
            QVERIFY(run.Menu("mnuLanguage")->menuAction()->isVisible());
            QVERIFY(run.Action("mnuEnglish")->isChecked());
            QVERIFY(run.Action("mnuWhatNew")->isVisible());
            QVERIFY(!run.Action("mnuPortugese")->isVisible());
        }
        {
            ShellRun run(Edition::Mardun);
            run.WriteConfig(1, 0);
            QCOMPARE(run.Start(), 0);
            QVERIFY(!run.Menu("mnuLanguage")->menuAction()->isVisible());
            QVERIFY(!run.Menu("mnuAnalog")->menuAction()->isVisible());
            QVERIFY(!run.Action("mnuWhatNew")->isVisible());
            QCOMPARE(Q(gstrProgramName), QString("Untitled.lx3"));
        }
    }
};

LUMORA_QTEST_MAIN(StartupTest)
#include "startup_qtest.moc"
