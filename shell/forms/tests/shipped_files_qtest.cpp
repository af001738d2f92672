// What the program finds beside it and what it hands to the desktop: the USB cable's page
// of an installation whose program folder is the user's own, and the mail's attachment.
#include "shell/forms/tests/shell_fixture.h"

#include "model/undo.h"
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace lumora;
using namespace lumora::testing;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Sets a file's or folder's modification time `hours` back.
void MakeOlder(const std::string& path, int hours) {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= hours * 3600;
    times[1] = times[0];
    QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace

class ShippedFilesTest : public QObject {
    Q_OBJECT

private slots:
    // The attachment folder of each case is its own.
    void init() {
        data_ = std::make_unique<QTemporaryDir>();
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_->path().toLocal8Bit());
    }
    void cleanup() {
        qputenv("XDG_DATA_HOME", saved_);
        data_.reset();
    }

    // Installed, the program folder is the user's and holds no page: the page beside the
    // programs opens; a page of the program folder's own comes first.
    void theUsbCablePageIsFoundBesideThePrograms() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QTemporaryDir installation;
        const QString shipped = installation.path() + "/Pelion.htm";
        WriteFile(shipped, "<html>cable</html>");
        const std::string savedInstall = gstrInstallFolder;
        gstrInstallFolder = installation.path().toStdString();
        run.Trigger("mnuOptionUSBDrvVideo");
        QCOMPARE(run.desktop.opened.size(), size_t(1));
        QCOMPARE(Q(run.desktop.opened[0]), shipped);
        QCOMPARE(run.desktop.beeps, 1);
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        WriteFile(Q(run.Path("Pelion.htm")), "<html>own</html>");
        run.Trigger("mnuOptionUSBDrvVideo");
        QCOMPARE(run.desktop.opened.size(), size_t(2));
        QCOMPARE(Q(run.desktop.opened[1]), Q(run.Path("Pelion.htm")));
        gstrInstallFolder = savedInstall;
    }

    // The attachment carries the program's name, in a folder of each Send's own; what Sends
    // left more than a day ago goes, what is newer stays for the mail program.
    void theAttachmentIsNamedAfterTheProgram() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start({run.MakeProject("pump.lx4")}), 0);
        QCOMPARE(Q(gstrProgramName), QString("pump.lx4"));
        const std::string base = SnapshotBaseFolder("Attachment");
        QDir().mkpath(Q(base));
        const std::string stale = base + "/Send-stale", recent = base + "/Send-recent",
                          older = base + "/Attachment.lx4";
        QVERIFY(QDir().mkpath(Q(stale)));
        WriteFile(Q(stale + "/old.lx4"), "old");
        MakeOlder(stale, 25);
        QVERIFY(QDir().mkpath(Q(recent)));
        MakeOlder(recent, 23);
        WriteFile(Q(older), "older version's");
        MakeOlder(older, 48);
        run.Trigger("mnuFileSend");
        run.Trigger("mnuFileSend");
        QCOMPARE(run.desktop.mails.size(), size_t(2));
        QStringList folders;
        for (const FakeDesktop::Mail& mail : run.desktop.mails) {
            const QFileInfo file(Q(mail.attachmentPath));
            QCOMPARE(file.fileName(), QString("pump.lx4"));
            QCOMPARE(Q(mail.attachmentName), QString("pump.lx4"));
            QVERIFY(file.isFile());
            QCOMPARE(file.dir().absolutePath(), QDir(Q(base)).absoluteFilePath(file.dir().dirName()));
            folders << file.dir().dirName();
        }
        QVERIFY2(folders[0] != folders[1], qPrintable(folders.join(", ")));
        QVERIFY(!Exists(stale));
        QVERIFY(!Exists(older));
        QVERIFY(Exists(recent));
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
    }

    // A program name is a file name, never a path: one that would lead elsewhere gives the
    // untitled name, inside the Send's folder.
    void aNameThatIsNoFileNameStaysInTheAttachmentFolder() {
        struct Case {
            const char* name;
            const char* attached;
        };
        const Case cases[] = {{"pump.lx4", "pump.lx4"},      {"../../escape.lx4", "Untitled.lx4"},
                              {"a/b.lx4", "Untitled.lx4"},   {"..", "Untitled.lx4"},
                              {".", "Untitled.lx4"},         {"", "Untitled.lx4"},
                              {".hidden.lx4", ".hidden.lx4"}};
        for (const Case& c : cases) QCOMPARE(Q(AttachmentFileName(c.name)), QString(c.attached));
        QCOMPARE(Q(AttachmentFileName(std::string("a\0b", 3))), QString("Untitled.lx4"));
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        gstrProgramName = "../../escape.lx4";
        run.Trigger("mnuFileSend");
        QCOMPARE(run.desktop.mails.size(), size_t(1));
        const QFileInfo file(Q(run.desktop.mails[0].attachmentPath));
        QCOMPARE(file.fileName(), QString("Untitled.lx4"));
        QVERIFY(file.absoluteFilePath().startsWith(Q(SnapshotBaseFolder("Attachment")) + "/Send-"));
        QVERIFY(file.isFile());
    }

    // A Send whose folder cannot be made says so once and hands nothing to the mail program.
    void aSendWithoutItsFolderSaysSoOnce() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        const std::string base = SnapshotBaseFolder("Attachment");
        QVERIFY(QDir(Q(base)).removeRecursively());
        WriteFile(Q(base), "not a folder");
        run.responder.clear();
        run.Trigger("mnuFileSend");
        QCOMPARE(run.desktop.mails.size(), size_t(0));
        QCOMPARE(run.responder.shown().size(), size_t(1));
    }

private:
    std::unique_ptr<QTemporaryDir> data_;
    QByteArray saved_;
};

LUMORA_QTEST_MAIN(ShippedFilesTest)
#include "shipped_files_qtest.moc"
