// Files dropped on the ladder window: a name that is not valid UTF-8 (as a file manager
// percent-encodes it in the URL) opens under its own bytes, and a FIFO dropped gives the box of
// a file that cannot be opened at once, the program staying as it was.
#include "shell/forms/tests/shell_fixture.h"

#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "platform/tests/hang_watchdog.h"

#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;
using namespace lumora::testing;

class DroppedFileTest : public QObject {
    Q_OBJECT

    static void Drop(ShellRun& run, const QUrl& url) {
        QMimeData data;
        data.setUrls({url});
        qobject_cast<Form1*>(run.main->Form1)->HandleDrop(&data);
    }

private slots:
    void initTestCase() { RegisterEditorWindows(); }

    void aNameThatIsNotUtf8OpensUnderItsBytes() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        const std::string path = run.MakeProject("\xff\xfe\x80.lx4", 3);
        Drop(run, QUrl::fromEncoded("file://" + QByteArray::fromStdString(run.folder) + "/%FF%FE%80.lx4"));
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QVERIFY(gstrProgramPath == path);
        QCOMPARE(gintModel, int16_t(3));
        QVERIFY(run.Close(true));
        QCOMPARE(::unlink(path.c_str()), 0);  // the temporary folder cannot name it
    }

    void aDroppedFifoGivesItsBoxAtOnce() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string good = run.MakeProject("good.lx4", 3);
        QCOMPARE(run.Start({good}), 0);
        const std::string fifo = run.Path("pipe.lx4");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        run.responder.clear();
        {
            HangWatchdog watchdog("a dropped FIFO");
            Drop(run, QUrl::fromLocalFile(Q(fifo)));
        }
        QCOMPARE(Q(run.responder.lastText()), Q("Unable to open file." + fifo));
        QVERIFY(gstrProgramPath.empty());
        QVERIFY(!Exists(LockFileName(fifo)));
    }
};

QTEST_MAIN(DroppedFileTest)
#include "dropped_file_qtest.moc"
