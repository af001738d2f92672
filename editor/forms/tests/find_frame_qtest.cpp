// Find's border and place in the running program: a fixed dialog without minimise or
// maximise button, centred on the screen.
#include "shell/forms/tests/shell_fixture.h"

#include "editor/forms/frm_find.h"
#include "editor/forms/register.h"
#include "platform/qt/tests/window_frame_checks.h"

using namespace lumora;
using namespace lumora::testing;

class FindFrameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterEditorWindows(); }

    void aCentredFixedDialog() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        run.Trigger("mnuEditFind");
        frmFind* find = frmFind::Instance();
        QVERIFY(find && find->isVisible());
        QApplication::processEvents();
        const QString fault = BorderFault(find, WindowBorder::FixedDialog) + CentringFault(find);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        frmFind::CloseFind();
    }
};

QTEST_MAIN(FindFrameTest)
#include "find_frame_qtest.moc"
