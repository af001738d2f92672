// The path of the open program file: a file opened through a link is locked, saved and shown
// as the file itself; a file with the longest name whose lock can be made is saved in place;
// what a killed save left beside a file goes when the file is opened.
#include "shell/forms/tests/shell_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using namespace lumora;
using namespace lumora::testing;

namespace {

bool FreeForOthers(const std::string& path) {
    LockHolder other(path);
    return other.ready();
}

std::string Canonical(const std::string& path) { return QFileInfo(Q(path)).canonicalFilePath().toStdString(); }

bool IsLink(const std::string& path) { return QFileInfo(Q(path)).isSymLink(); }

// Names in the folder that begin with `prefix`.
int CountStartingWith(const std::string& folder, const std::string& prefix) {
    int n = 0;
    for (const QString& name : QDir(Q(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(Q(prefix))) ++n;
    return n;
}

}  // namespace

class FilePathsTest : public QObject {
    Q_OBJECT

private slots:
    void aFileOpenedThroughALinkIsTheFileItself() {
        for (bool fromCommandLine : {true, false}) {
            ShellRun run;
            run.WriteConfig(1, 0);
            QVERIFY(QDir(Q(run.folder)).mkdir("jobs"));
            const std::string real = run.MakeProject("jobs/pump.lx4", 2);
            const std::string link = run.Path("link.lx4");
            QVERIFY(::symlink("jobs/pump.lx4", link.c_str()) == 0);
            const std::string file = Canonical(real);
            if (fromCommandLine) {
                run.Start({link});
            } else {
                run.Start();
                run.dialogs.Choose(link);
                run.Trigger("mnuFileOpen");
            }
            QCOMPARE(gintModel, int16_t(2));
            QCOMPARE(Q(gstrProgramPath), Q(file));
            QCOMPARE(Q(gstrProgramName), QString("pump.lx4"));
            QCOMPARE(run.main->windowTitle(), Q("Lumora      ( pump.lx4 )  ( " + file + " )"));
            // A second copy opening the file itself is refused: one lock for one file.
            QVERIFY(!FreeForOthers(real));
            // The save writes the file the link names, and the link stays a link.
            gstrRungComments[4] = "through the link";
            gblnModified = true;
            run.Trigger("mnuFileSave");
            QVERIFY(run.responder.shown().empty());
            QVERIFY(!gblnModified);
            QVERIFY(IsLink(link));
            QVERIFY(ReadAll(Q(real)).find("through the link") != std::string::npos);
            // Opening the link again in this copy is opening the open file.
            run.dialogs.Choose(link);
            run.Trigger("mnuFileOpen");
            QCOMPARE(Q(run.responder.lastText()), QString("File already Opened!"));
            QCOMPARE(Q(gstrProgramPath), Q(file));
        }
    }

    void saveAsOntoALinkWritesTheFileItNames() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string real = run.MakeProject("real.lx4");
        const std::string link = run.Path("link.lx4");
        QVERIFY(::symlink("real.lx4", link.c_str()) == 0);
        run.Start();
        gstrRungComments[7] = "saved as";
        run.dialogs.Choose(link);
        run.Trigger("mnuFileSaveAs");
        QCOMPARE(Q(gstrProgramPath), Q(Canonical(real)));
        QCOMPARE(Q(gstrProgramName), QString("real.lx4"));
        QVERIFY(IsLink(link));
        QVERIFY(ReadAll(Q(real)).find("saved as") != std::string::npos);
        QVERIFY(!FreeForOthers(real));
    }

    void theLongestNameThatCanBeLockedIsSavedInPlace() {
        ShellRun run;
        run.WriteConfig(1, 0);
        // The lock adds a dot and ".temp": 249 bytes is the longest name that opens.
        const std::string name = std::string(245, 'p') + ".lx4";
        const std::string path = run.MakeProject(name.c_str());
        QVERIFY(Exists(path));
        run.Start({path});
        QCOMPARE(Q(gstrProgramPath), Q(Canonical(path)));
        QVERIFY(Exists(LockFileName(path)));
        gstrRungComments[3] = "long name";
        gblnModified = true;
        run.Trigger("mnuFileSave");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QVERIFY(!gblnModified);
        QVERIFY(ReadAll(Q(path)).find("long name") != std::string::npos);
        // The name as long as that, chosen for Save As: the same.
        const std::string other = run.Path((std::string(245, 'q') + ".lx4").c_str());
        run.dialogs.Choose(other);
        run.Trigger("mnuFileSaveAs");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QCOMPARE(Q(gstrProgramPath), Q(Canonical(other)));
    }

    void whatAKilledSaveLeftGoesWhenTheFileIsOpened() {
        for (bool fromCommandLine : {true, false}) {
            ShellRun run;
            run.WriteConfig(1, 0);
            const std::string path = run.MakeProject("pump.lx4");
            run.MakeProject("tank.lx4");
            // A save killed before its rename leaves a hidden file named after its target.
            for (const char* left : {".pump.lx4~0a1b", ".pump.lx4.tmp3c4d5e", ".tank.lx4~9f8e"})
                QVERIFY(QFile(Q(run.Path(left))).open(QIODevice::WriteOnly));
            if (fromCommandLine) {
                run.Start({path});
            } else {
                run.Start();
                run.dialogs.Choose(path);
                run.Trigger("mnuFileOpen");
            }
            QCOMPARE(Q(gstrProgramPath), Q(Canonical(path)));
            QCOMPARE(CountStartingWith(run.folder, ".pump.lx4~"), 0);
            QCOMPARE(CountStartingWith(run.folder, ".pump.lx4.tmp"), 0);
            QCOMPARE(CountStartingWith(run.folder, ".tank.lx4~"), 1);  // another file's: its own open
            QVERIFY(Exists(LockFileName(path)));
        }
    }
};

LUMORA_QTEST_MAIN(FilePathsTest)
#include "file_paths_qtest.moc"
