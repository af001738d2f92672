// A program file that cannot be read, by each of the three roads a file comes in (the command
// line at start-up, File > Open, a file dropped on the ladder window): the program is reset and
// the unused blocks are purged after it, so every counter reads 1 pulse and 1 display unit.
#include "shell/forms/tests/shell_fixture.h"

#include "editor/forms/form1.h"
#include "editor/forms/register.h"

#include <QMimeData>
#include <QUrl>

using namespace lumora;
using namespace lumora::testing;

class UnreadableFileTest : public QObject {
    Q_OBJECT

    static std::string WriteBadFile(ShellRun& run) {
        const std::string bad = run.Path("bad.lx4");
        QFile f(Q(bad));
        if (f.open(QIODevice::WriteOnly)) f.write("not a project\r\n");
        return bad;
    }

    // The reset program's tables after the purge; `how` names the road.
    static void CheckPurgedTables(ShellRun& run, const char* how) {
        QVERIFY2(run.responder.anyContains("bad.lx4"), how);
        QVERIFY2(gstrProgramPath.empty(), how);
        for (int c = 0; c < kCounterCount; ++c) {
            QVERIFY2(gbytCounterParams[c][10] == 1, how);  // pulses
            QVERIFY2(gbytCounterParams[c][15] == 1, how);  // display units
        }
        for (int a = 0; a < kAnalogCount; ++a) QVERIFY2(gbytAnalogParams[a][2] == 128, how);
        for (int p = 0; p < kCompareCount; ++p) QVERIFY2(gbytCompareParams[p][0] == 128, how);
    }

private slots:
    void initTestCase() { RegisterEditorWindows(); }

    void theCommandLineFile() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string bad = WriteBadFile(run);
        run.Start({bad});
        QVERIFY(run.main);
        CheckPurgedTables(run, "command line");
    }

    void fileOpen() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        const std::string bad = WriteBadFile(run);
        run.dialogs.Choose(bad);
        run.Trigger("mnuFileOpen");
        CheckPurgedTables(run, "File > Open");
    }

    void aDroppedFile() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        const std::string bad = WriteBadFile(run);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(Q(bad))});
        qobject_cast<Form1*>(run.main->Form1)->HandleDrop(data);
        delete data;
        CheckPurgedTables(run, "drop");
    }
};

QTEST_MAIN(UnreadableFileTest)
#include "unreadable_file_qtest.moc"
