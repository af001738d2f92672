// The all-comments editor's border and place: a fixed dialog without minimise or maximise
// button, centred on the screen once its load has scaled it.
#include "cellmenu/forms/frm_all_comments.h"
#include "platform/qt/tests/window_frame_checks.h"

#include <QApplication>
#include <QTest>

using namespace lumora;
using namespace lumora::testing;

class AllCommentsFrameTest : public QObject {
    Q_OBJECT

private slots:
    void aCentredFixedDialog() {
        QWidget owner;
        owner.setGeometry(10, 10, 300, 200);  // not where the editor is centred
        owner.show();
        frmAllComments window(&owner);
        window.Load();
        window.show();
        QApplication::processEvents();
        const QString fault = BorderFault(&window, WindowBorder::FixedDialog) + CentringFault(&window);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(AllCommentsFrameTest)
#include "all_comments_frame_qtest.moc"
