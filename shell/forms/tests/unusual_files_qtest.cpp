// Files where users keep them, through the started program: a FIFO in the place of the project
// file (on the command line or chosen with File > Open) or of Config.ini gives the box of a file
// that cannot be opened at once and the program goes on; a project file the user may not write
// is not replaced; every box of a file that was not written names it; and a name that is not
// valid UTF-8 opens and is saved back under its own bytes.
#include "shell/forms/tests/shell_fixture.h"

#include "platform/durable_file.h"
#include "platform/tests/hang_watchdog.h"
#include "platform/tests/without_file_override.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;
using namespace lumora::testing;

namespace {

std::string UnableToOpen(const std::string& path) { return "Unable to open file." + path; }

void MakeFifo(const std::string& path) { QVERIFY2(::mkfifo(path.c_str(), 0600) == 0, std::strerror(errno)); }

// The names in a folder, as bytes.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int gFault = 0;
int FailWrite(DurableStep step) { return step == DurableStep::Write ? gFault : 0; }

}  // namespace

class SpecialFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Telvik starts with an empty program after the box; Mardun's file-version gate refuses a
    // file it cannot read and ends the program, as it does for any unreadable file.
    void aFifoOnTheCommandLineGivesItsBoxAtOnce() {
        for (const Edition edition : {Edition::Telvik, Edition::Mardun}) {
            ShellRun run(edition);
            run.WriteConfig(1, 0);
            const std::string path = run.Path(edition == Edition::Telvik ? "pipe.lx4" : "pipe.lx3");
            MakeFifo(path);
            HangWatchdog watchdog("start-up with a FIFO as the project");
            if (edition == Edition::Telvik) {
                QCOMPARE(run.Start({path}), 0);
                QVERIFY(run.main);
                QCOMPARE(Q(run.responder.lastText()), Q(UnableToOpen(path)));
                QVERIFY(gstrProgramPath.empty());
                QCOMPARE(Q(gstrProgramName), QString("Untitled.lx4"));
                QVERIFY(!Exists(LockFileName(path)));
                // The program answers: a new program is made as usual.
                run.responder.clear();
                run.Trigger("mnuFileNew");
                QVERIFY(run.responder.shown().empty());
            } else {
                QCOMPARE(run.Start({path}), 1);
                QVERIFY(!run.main);
                QCOMPARE(
                    Q(run.responder.lastText()),
                    QString("Ladder incompatible error. \r\n\r\nLadder file is created in newer version software. "));
            }
        }
    }

    void aFifoChosenWithFileOpenGivesItsBoxAndKeepsTheProgram() {
        for (const Edition edition : {Edition::Telvik, Edition::Mardun}) {
            ShellRun run(edition);
            run.WriteConfig(1, 0);
            QCOMPARE(run.Start(), 0);
            const std::string path = run.Path(edition == Edition::Telvik ? "pipe.lx4" : "pipe.lx3");
            MakeFifo(path);
            run.dialogs.Choose(path);
            {
                HangWatchdog watchdog("File > Open of a FIFO");
                run.Trigger("mnuFileOpen");
            }
            QCOMPARE(run.responder.shown().size(), size_t(1));
            if (edition == Edition::Telvik)
                QCOMPARE(Q(run.responder.lastText()), Q(UnableToOpen(path)));
            else
                QVERIFY(run.responder.lastText().rfind("Ladder incompatible error.", 0) == 0);
            QVERIFY(gstrProgramPath.empty());
            QVERIFY(!Exists(LockFileName(path)));
            // The window still works: a real file opens after it.
            const std::string good = run.MakeProject(edition == Edition::Telvik ? "good.lx4" : "good.lx3", 3);
            run.responder.clear();
            run.dialogs.Choose(good);
            run.Trigger("mnuFileOpen");
            QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
            QCOMPARE(Q(gstrProgramPath), Q(good));
            QCOMPARE(gintModel, int16_t(3));
        }
    }

    void aFifoAsConfigIniGivesItsBoxAndTheProgramStarts() {
        ShellRun run;
        const std::string config = run.Path("Config.ini");
        MakeFifo(config);
        HangWatchdog watchdog("start-up with a FIFO as Config.ini");
        WhenModal("frmSelectLanguage", [](QWidget* dialog) { dialog->close(); });
        QCOMPARE(run.Start(), 0);
        QVERIFY(run.main);
        QVERIFY2(run.responder.anyContains("Unable to open " + config + ": Not a regular file"),
                 run.responder.shown().empty() ? "no box" : run.responder.shown().front().text.c_str());
    }

    // As an ordinary user: a project file of mode 0444 in a folder the user may write.
    void aProjectTheUserMayNotWriteIsNotReplaced() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string path = run.MakeProject("kept.lx4", 3);
        QCOMPARE(run.Start({path}), 0);
        const std::string before = ReadAll(Q(path));
        QVERIFY(::chmod(path.c_str(), 0444) == 0);
        gstrRungComments[0] = "edited";
        gblnModified = true;
        {
            WithoutFileOverride ordinaryUser;
            QVERIFY(ordinaryUser.ok());
            run.responder.clear();
            run.Trigger("mnuFileSave");
        }
        QCOMPARE(Q(run.responder.lastText()),
                 Q(std::string(std::strerror(EACCES)) + "\r\n\r\nThe file " + path + " was not saved."));
        QCOMPARE(ReadAll(Q(path)), before);
        struct stat st {};
        QVERIFY(::stat(path.c_str(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0444));
        QVERIFY(gblnModified);
        QCOMPARE(Q(gstrProgramPath), Q(path));
        // Save As is still open to the user.
        const std::string other = run.Path("copy.lx4");
        run.dialogs.Choose(other);
        run.responder.clear();
        run.Trigger("mnuFileSaveAs");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QVERIFY(!gblnModified);
        QCOMPARE(Q(gstrProgramPath), Q(other));
        QVERIFY(ReadAll(Q(other)).find("edited") != std::string::npos);
    }

    // def.txt and Config.ini of mode 0444 are not replaced either; each box names its file.
    void settingsTheUserMayNotWriteAreNotReplaced() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        const std::string config = ConfigIniPath();
        const std::string before = ReadAll(Q(config));
        QVERIFY(::chmod(config.c_str(), 0444) == 0);
        {
            WithoutFileOverride ordinaryUser;
            QVERIFY(ordinaryUser.ok());
            run.responder.clear();
            run.Trigger("mnuEnglish");
        }
        QVERIFY(run.responder.anyContains(std::string(std::strerror(EACCES)) + "\r\n\r\nThe file " + config +
                                          " was not written."));
        QCOMPARE(ReadAll(Q(config)), before);

        const std::string def = gstrDefFilePath;
        QVERIFY(WriteFileReplacing(def, "earlier\r\n") == std::error_code());
        QVERIFY(::chmod(def.c_str(), 0444) == 0);
        {
            WithoutFileOverride ordinaryUser;
            run.responder.clear();
            QVERIFY(run.Close());
        }
        QVERIFY(run.responder.anyContains(std::string(std::strerror(EACCES)) + "\r\n\r\nThe file " + def +
                                          " was not saved."));
        QCOMPARE(ReadAll(Q(def)), std::string("earlier\r\n"));
    }

    // The system's text, then the file and that it was not saved or written.
    void everyWriteFailureNamesItsFile() {
        // A full disk at Save.
        {
            ShellRun run;
            run.WriteConfig(1, 0);
            const std::string path = run.MakeProject("full.lx4");
            QCOMPARE(run.Start({path}), 0);
            gblnModified = true;
            gFault = ENOSPC;
            SetDurableFaultInjector(FailWrite);
            run.responder.clear();
            run.Trigger("mnuFileSave");
            SetDurableFaultInjector(nullptr);
            QCOMPARE(Q(run.responder.lastText()),
                     Q(std::string(std::strerror(ENOSPC)) + "\r\n\r\nThe file " + path + " was not saved."));
            QVERIFY(gblnModified);
        }
        // The folder of the open file is gone.
        {
            ShellRun run;
            run.WriteConfig(1, 0);
            QVERIFY(QDir().mkdir(Q(run.Path("gone"))));
            const std::string path = run.MakeProject("gone/pump.lx4");
            QCOMPARE(run.Start({path}), 0);
            QVERIFY(QDir(Q(run.Path("gone"))).removeRecursively());
            gblnModified = true;
            run.responder.clear();
            run.Trigger("mnuFileSave");
            QCOMPARE(Q(run.responder.lastText()),
                     Q(std::string(std::strerror(ENOENT)) + "\r\n\r\nThe file " + path + " was not saved."));
        }
        // def.txt is a folder at exit.
        {
            ShellRun run;
            run.WriteConfig(1, 0);
            QCOMPARE(run.Start(), 0);
            const std::string def = gstrDefFilePath;
            QVERIFY(QDir().mkpath(Q(def + "/inside")));
            run.responder.clear();
            QVERIFY(run.Close());
            QCOMPARE(Q(run.responder.lastText()),
                     Q(std::string(std::strerror(EISDIR)) + "\r\n\r\nThe file " + def + " was not saved."));
        }
        // Config.ini on a full disk, in the language just chosen.
        {
            ShellRun run;
            run.WriteConfig(1, 0);
            QCOMPARE(run.Start(), 0);
            gFault = ENOSPC;
            SetDurableFaultInjector(FailWrite);
            run.responder.clear();
            run.Trigger("mnuSpanish");
            SetDurableFaultInjector(nullptr);
            QVERIFY(!run.responder.shown().empty());
            QCOMPARE(
                Q(run.responder.shown().front().text),
                Q(std::string(std::strerror(ENOSPC)) + "\r\n\r\nEl archivo " + ConfigIniPath() + " no se ha escrito."));
            gintLanguageBase = 0;
        }
    }

    // A name of bytes that are not UTF-8, from the command line, in both editions.
    void aNameThatIsNotUtf8OpensAndSavesUnderItsBytes() {
        for (const Edition edition : {Edition::Telvik, Edition::Mardun}) {
            ShellRun run(edition);
            run.WriteConfig(1, 0);
            const std::string name = std::string("\xff\xfe\x80") + (edition == Edition::Telvik ? ".lx4" : ".lx3");
            const std::string path = run.MakeProject(name.c_str(), 3);
            const std::vector<std::string> before = Names(run.folder);
            QVERIFY(std::find(before.begin(), before.end(), name) != before.end());
            QCOMPARE(run.Start({path}), 0);
            QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
            QVERIFY(gstrProgramPath == path);
            QVERIFY(gstrProgramName == name);
            QCOMPARE(gintModel, int16_t(3));
            QVERIFY(::access(LockFileName(path).c_str(), F_OK) == 0);
            gstrRungComments[0] = "saved again";
            gblnModified = true;
            run.Trigger("mnuFileSave");
            QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
            QVERIFY(!gblnModified);
            std::ifstream in(path, std::ios::binary);  // the name as bytes
            const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            QVERIFY(saved.find("saved again") != std::string::npos);
            // Saved in place: the folder holds what it held and the file's lock, under the same bytes.
            std::vector<std::string> expected = before;
            const std::string lock = LockFileName(path);
            expected.push_back(lock.substr(lock.find_last_of('/') + 1));
            std::sort(expected.begin(), expected.end());
            QVERIFY(Names(run.folder) == expected);
            // The temporary folder cannot name the file; it goes here.
            QVERIFY(run.Close(true));
            QCOMPARE(::unlink(path.c_str()), 0);
        }
    }
};

LUMORA_QTEST_MAIN(SpecialFilesTest)
#include "unusual_files_qtest.moc"
