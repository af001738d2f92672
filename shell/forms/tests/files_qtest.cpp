// File > New, Open, Save and Save As through the menu items: the save question and its three
// answers, the open and save dialogs, the lock of the open file and the old file types.
#include "shell/forms/tests/shell_fixture.h"

#include <QDir>

#include <cerrno>
#include <cstring>

using namespace lumora;
using namespace lumora::testing;

namespace {
const char* kSaveQuestion = "Do you want to save the changes you made?";

// A started Telvik program with a file pump.lx4 open.
struct OpenRun {
    // The project is created with model 3 and opened as a command-line argument, so the file is
    // open and its lock held once the constructor returns.
    OpenRun() {
        run.WriteConfig(1, 0);
        path = run.MakeProject("pump.lx4", 3);
        run.Start({path});
    }
    ShellRun run;
    std::string path;
};

// Whether another opener (as a second copy would) could take the file's lock now.
bool FreeForOthers(const std::string& path) {
    // The probe is a local and lasts only for this call.
    LockHolder other(path);
    return other.ready();
}
}  // namespace

// Program state is global, so the tests write their edits straight into gstrRungComments and set
// gblnModified by hand. They do so after the run has started, and each test starts a run of its
// own.
class FilesTest : public QObject {
    Q_OBJECT

private slots:
    void newWithoutChangesAsksNothingAndReleasesTheLock() {
        OpenRun o;
        // Checked first, so that the free lock at the end shows that New released it, not that it
        // was never held.
        QVERIFY(!FreeForOthers(o.path));
        o.run.Trigger("mnuFileNew");
        QVERIFY(o.run.responder.shown().empty());
        QVERIFY(gstrProgramPath.empty());
        QCOMPARE(Q(gstrProgramName), QString("Untitled.lx4"));
        QCOMPARE(o.run.main->windowTitle(), QString("Lumora      ( Untitled.lx4 )  (  )"));
        QCOMPARE(gintModel, int16_t(3));  // File > New keeps the model
        // The lock file itself has to go, not just the lock on it.
        QVERIFY(!Exists(LockFileName(o.path)));
        QVERIFY(FreeForOthers(o.path));
    }

    void newOnAModifiedProgramHonoursTheThreeAnswers() {
        OpenRun o;
        gstrRungComments[1] = "edited";
        // The edit above bypasses the user interface, so the flag is set by hand; without it New
        // would ask nothing.
        gblnModified = true;
        // Cancel: nothing changes.
        o.run.responder.Answer(MsgAnswer::Cancel);
        o.run.Trigger("mnuFileNew");
        QCOMPARE(Q(o.run.responder.lastText()), QString(kSaveQuestion));
        QCOMPARE(Q(gstrProgramPath), Q(o.path));
        QCOMPARE(Q(gstrRungComments[1]), QString("edited"));
        // No: the changes go without being saved.
        o.run.responder.Answer(MsgAnswer::No);
        // Cancel left the edit in place, so this New starts from the same modified program.
        o.run.Trigger("mnuFileNew");
        QVERIFY(gstrRungComments[1].empty());
        // The text missing from the file as well tells a true No from a save made without asking.
        QVERIFY(ReadAll(Q(o.path)).find("edited") == std::string::npos);
        QVERIFY(!gblnModified);
    }

    void newAnsweredYesSavesFirst() {
        OpenRun o;
        gstrRungComments[1] = "kept";
        gblnModified = true;
        o.run.responder.Answer(MsgAnswer::Yes);
        o.run.Trigger("mnuFileNew");
        QVERIFY(o.run.dialogs.requests().empty());  // a program with its file saves without asking
        // New has emptied the program in memory, so the file is where the saved edit can still be
        // seen.
        QVERIFY(ReadAll(Q(o.path)).find("kept") != std::string::npos);
        QVERIFY(gstrProgramPath.empty());
    }

    // The refusal has to travel back through two steps: New asks, Yes leads to the save dialog
    // because the program is untitled, the chosen target is locked by another holder, and the
    // failed save must stop New before it clears anything.
    void newAnsweredYesWithTheSaveRefusedKeepsTheProgram() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        const std::string target = run.MakeProject("other.lx4");
        // Held until the test ends, so the target is still locked when the save tries to replace
        // it.
        LockHolder other(target);
        QVERIFY(other.ready());
        gstrRungComments[2] = "unsaved";
        gblnModified = true;
        run.responder.Answer(MsgAnswer::Yes);
        run.dialogs.Choose(target);
        run.Trigger("mnuFileNew");
        QCOMPARE(Q(run.responder.lastText()), QString("Can not replace. File already opened!"));
        QCOMPARE(Q(gstrRungComments[2]), QString("unsaved"));  // New abandoned: nothing lost
        QVERIFY(gblnModified);
    }

    void openReadsTheChosenFile() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        const std::string path = run.MakeProject("tank.lx4", 2);
        run.dialogs.Choose(path);
        run.Trigger("mnuFileOpen");
        QCOMPARE(run.dialogs.requests().size(), size_t(1));
        const FileDialogRequest& r = run.dialogs.requests().front();
        QCOMPARE(Q(r.filter), QString("lx4 (*.lx4)|*.lx4|lx3 (*.lx3)|*.lx3| lx2 (*.lx2)|*.lx2"));
        QCOMPARE(Q(r.defaultExtension), QString("lx4"));
        QVERIFY(r.fileMustExist);
        QCOMPARE(Q(gstrProgramPath), Q(path));
        // MakeProject was given model 2, so this shows that the file's content was read and not
        // just its name taken over.
        QCOMPARE(gintModel, int16_t(2));
        QCOMPARE(run.main->windowTitle(), Q("Lumora      ( tank.lx4 )  ( " + path + " )"));
        QCOMPARE(run.main->sbStatusText->text(), QString("110-240 V AC - RA-KM10X"));
        QVERIFY(!gblnModified);
    }

    void openOnAModifiedProgram() {
        OpenRun o;
        const std::string other = o.run.MakeProject("other.lx4");
        // Set once for the three rounds below, which all work on the same run.
        gblnModified = true;
        // Cancel: no dialog.
        o.run.responder.Answer(MsgAnswer::Cancel);
        o.run.Trigger("mnuFileOpen");
        QVERIFY(o.run.dialogs.requests().empty());
        // No: the open dialog follows, cancelled: the program stays.
        o.run.responder.Answer(MsgAnswer::No);
        o.run.dialogs.Cancel();
        o.run.Trigger("mnuFileOpen");
        // The cancelled question in the first round added no request, so the count is one and not
        // two.
        QCOMPARE(o.run.dialogs.requests().size(), size_t(1));
        QCOMPARE(Q(gstrProgramPath), Q(o.path));
        // Yes: saved, then the other file is opened.
        o.run.responder.Answer(MsgAnswer::Yes);
        o.run.dialogs.Choose(other);
        o.run.Trigger("mnuFileOpen");
        QCOMPARE(Q(gstrProgramPath), Q(other));
        // Opening the second file gives up the lock of the first.
        QVERIFY(FreeForOthers(o.path));
    }

    void openingTheOpenFileIsRefusedAndKeepsTheUndoHistory() {
        OpenRun o;
        // Gives the program a history that a needless second reading of the same file would throw
        // away.
        RecordUndoStep();
        QVERIFY(UndoRedo().CanUndoMore());
        QVERIFY(o.run.Action("mnuEditUndo")->isEnabled());
        // With the flag clear the open dialog comes at once, with no save question before it.
        gblnModified = false;
        o.run.dialogs.Choose(o.path);
        o.run.Trigger("mnuFileOpen");
        QCOMPARE(Q(o.run.responder.lastText()), QString("File already Opened!"));
        QVERIFY(o.run.responder.shown().back().icon == MsgIcon::None);
        QCOMPARE(Q(gstrProgramPath), Q(o.path));
        QVERIFY(UndoRedo().CanUndoMore());
        // The refusal must not cost the program the lock it already holds on this file.
        QVERIFY(!FreeForOthers(o.path));
    }

    // Open and Save As to a file whose lock cannot be made (a folder stands at its name) say
    // why, not that the file is open elsewhere; the program stays as it was.
    void aLockThatCannotBeMadeGivesItsReason() {
        OpenRun o;
        const std::string other = o.run.MakeProject("other.lx4");
        // A folder at the lock file's name cannot be opened for writing as a file, which gives
        // EISDIR although nobody holds the lock.
        QVERIFY(QDir().mkdir(Q(LockFileName(other))));
        for (const char* command : {"mnuFileOpen", "mnuFileSaveAs"}) {
            // Both commands start unmodified and with the shown messages cleared, so the text read
            // below belongs to the command just run.
            gblnModified = false;
            o.run.responder.clear();
            o.run.dialogs.Choose(other);
            o.run.Trigger(command);
            const QString text = Q(o.run.responder.lastText());
            QVERIFY2(text.contains(Q(other)) && text.contains(Q(std::strerror(EISDIR))), qPrintable(text));
            // Both messages about a held file contain this word (\"File already Opened!\" and
            // \"Can not replace. File already opened!\"), so its absence rules out either.
            QVERIFY2(!text.contains("already", Qt::CaseInsensitive), qPrintable(text));
            QCOMPARE(Q(gstrProgramPath), Q(o.path));
            QVERIFY(!FreeForOthers(o.path));
        }
    }

    void anUnreadableFileIsLetGo() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        const std::string bad = run.Path("bad.lx4");
        {
            // The inner block closes the file, so its text is on disk before the program reads it.
            QFile f(Q(bad));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a project\r\n");
        }
        run.dialogs.Choose(bad);
        run.Trigger("mnuFileOpen");
        QVERIFY(run.responder.anyContains("bad.lx4"));
        QVERIFY(gstrProgramPath.empty());
        // The file could not be read, so no lock may stay behind, neither as a file nor as a hold
        // on the path.
        QVERIFY(!Exists(LockFileName(bad)));
        QVERIFY(FreeForOthers(bad));
        // The failed open leaves the model as it was.
        QCOMPARE(gintModel, int16_t(1));
    }

    void saveOfUntitledAsksWhereAndTakesTheLock() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        gblnModified = true;
        run.dialogs.Cancel();
        run.Trigger("mnuFileSave");
        // A cancelled save dialog must not clear the flag, or the changes would later be dropped
        // without a question.
        QVERIFY(gblnModified);
        // Only a path, with no file there yet; that it exists further down is the work of the
        // save.
        const std::string target = run.Path("new.lx4");
        run.dialogs.Choose(target);
        run.Trigger("mnuFileSave");
        // One request from the cancelled save and one from this; back() is the second.
        QCOMPARE(run.dialogs.requests().size(), size_t(2));
        const FileDialogRequest& r = run.dialogs.requests().back();
        QCOMPARE(Q(r.filter), QString("lx4|*.lx4"));
        QVERIFY(r.overwritePrompt);
        QCOMPARE(Q(gstrProgramPath), Q(target));
        QCOMPARE(Q(gstrProgramName), QString("new.lx4"));
        QVERIFY(!gblnModified);
        QVERIFY(Exists(target));
        QVERIFY(!FreeForOthers(target));
    }

    void plainSaveOfANamedProgramWithoutPathAsks() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        // A name without a path: the save has to go by the empty path and ask, not write to a file
        // of this name.
        gstrProgramName = "fromdevice.lx4";  // as after reading a program from the device
        run.dialogs.Cancel();
        // Called directly because the menu item does not hand back the result, and cancelled has
        // to be told apart from failed.
        QCOMPARE(SaveProgram(false), kSaveCancelled);
        QCOMPARE(run.dialogs.requests().size(), size_t(1));
        QVERIFY(run.responder.shown().empty());
    }

    void saveOntoItsOwnPathKeepsTheLockHeld() {
        OpenRun o;
        gstrRungComments[5] = "again";
        gblnModified = true;
        // The target is locked by this program itself, which must not count as a file held
        // elsewhere.
        QCOMPARE(SaveProgram(false), kSaveDone);
        QVERIFY(o.run.dialogs.requests().empty());
        QVERIFY(ReadAll(Q(o.path)).find("again") != std::string::npos);
        QVERIFY(!FreeForOthers(o.path));
        // Save As onto the same path: the same.
        o.run.dialogs.Choose(o.path);
        o.run.Trigger("mnuFileSaveAs");
        QCOMPARE(Q(gstrProgramPath), Q(o.path));
        QVERIFY(!FreeForOthers(o.path));
        // Covers both saves: neither asked nor complained.
        QVERIFY(o.run.responder.shown().empty());
    }

    void saveAsMovesTheLockAndTheHistory() {
        OpenRun o;
        RecordUndoStep();
        const std::string target = o.run.Path("copy.lx4");
        o.run.dialogs.Choose(target);
        o.run.Trigger("mnuFileSaveAs");
        QCOMPARE(Q(gstrProgramPath), Q(target));
        // The lock moves with the program: the old file is free for others and the new one is
        // taken.
        QVERIFY(FreeForOthers(o.path));
        QVERIFY(!FreeForOthers(target));
        // The undo folder takes its name from the file, so copy.lx4 gives one containing
        // \"copy-\"; the step recorded before the move must still be there.
        QVERIFY(Q(gstrUndoDir).contains("copy-"));
        QVERIFY(UndoRedo().CanUndoMore());
    }

    void saveToAFileHeldElsewhereIsRefused() {
        OpenRun o;
        const std::string target = o.run.MakeProject("held.lx4");
        LockHolder other(target);
        QVERIFY(other.ready());
        gblnModified = true;
        o.run.dialogs.Choose(target);
        // With true the dialog comes although the program has a path; with false, as in the test
        // of its own path above, such a program is saved without asking.
        QCOMPARE(SaveProgram(true), kSaveFailed);
        QCOMPARE(Q(o.run.responder.lastText()), QString("Can not replace. File already opened!"));
        QCOMPARE(Q(gstrProgramPath), Q(o.path));
        QVERIFY(gblnModified);
        // The failed attempt on the target leaves the program's own lock in place.
        QVERIFY(!FreeForOthers(o.path));
    }

    void anOldFileIsSavedBesideItInTheNewType() {
        for (const char* old : {"old.lx2", "old.lx3"}) {
            ShellRun run;
            run.WriteConfig(1, 0);
            const std::string path = run.MakeProject(old);
            // Taken before the program starts, to compare the whole old file with what is there
            // after the save.
            const std::string before = ReadAll(Q(path));
            run.Start({path});
            gblnModified = true;
            QCOMPARE(SaveProgram(false), kSaveDone);
            // Skips the four characters of \"old.\", so \"old.lx2\" gives \"lx2\".
            const std::string type = std::string(old).substr(4);
            QCOMPARE(Q(run.responder.shown().front().text),
                     Q("This file is in old format(." + type +
                       "). The file will now be saved in new file format(.lx4)\r\nOriginal file will not be changed "));
            // Folder and base name stay and only the type changes, so old.lx2 and old.lx3 both
            // become old.lx4.
            QCOMPARE(Q(gstrProgramPath), Q(run.Path("old.lx4")));
            QVERIFY(Exists(run.Path("old.lx4")));
            QCOMPARE(ReadAll(Q(path)), before);
        }
    }

    void mardunConvertsOnlyLx2AndOffersItsTypes() {
        ShellRun run(Edition::Mardun);
        run.WriteConfig(1, 0);
        const std::string path = run.MakeProject("old.lx2");
        run.Start({path});
        // gblnModified is not set here: an old file is converted by a save even without changes.
        QCOMPARE(SaveProgram(false), kSaveDone);
        QVERIFY(run.responder.lastText().find("new file format(.lx3)") != std::string::npos);
        // The newest type of this edition is lx3, so old.lx2 becomes old.lx3, and the open filter
        // below offers no lx4.
        QCOMPARE(Q(gstrProgramPath), Q(run.Path("old.lx3")));
        // Only the request matters here, so the dialog is cancelled once its filter has been
        // recorded.
        run.dialogs.Cancel();
        run.Trigger("mnuFileOpen");
        QCOMPARE(Q(run.dialogs.requests().back().filter), QString("lx3 (*.lx3)|*.lx3| lx2 (*.lx2)|*.lx2"));
    }
};

LUMORA_QTEST_MAIN(FilesTest)
#include "files_qtest.moc"
