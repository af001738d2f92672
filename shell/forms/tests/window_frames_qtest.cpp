// The border styles and places of the shell's windows in the running program: fixed
// dialogs without minimise or maximise button, the splash without title bar or control box,
// the dialogs centred on the screen.
#include "shell/forms/tests/shell_fixture.h"

#include "platform/qt/tests/window_frame_checks.h"
#include "shell/forms/about_form.h"
#include "shell/forms/config_form.h"
#include "shell/forms/opening_form.h"
#include "shell/forms/frm_select_language.h"
#include "shell/forms/frm_whats_new.h"

#include <QScreen>

using namespace lumora;
using namespace lumora::testing;

class WindowFramesTest : public QObject {
    Q_OBJECT

private slots:
    void bordersAndPlaces_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("border");
        QTest::addColumn<bool>("centred");
        const int fixed = int(WindowBorder::FixedDialog), tool = int(WindowBorder::FixedToolWindow),
                  none = int(WindowBorder::NoControlBox);
        QTest::newRow("model dialog") << "config_form" << fixed << true;
        QTest::newRow("About") << "about_form" << fixed << true;
        // The language choice is centred before its load scales it, so only its border counts.
        QTest::newRow("language choice") << "frmSelectLanguage" << fixed << false;
        QTest::newRow("What's New") << "frmWhatsNew" << tool << true;
        QTest::newRow("splash") << "opening_form" << none << true;
    }
    void bordersAndPlaces() {
        QFETCH(QString, window);
        QFETCH(int, border);
        QFETCH(bool, centred);
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        std::unique_ptr<QWidget> w;
        if (window == "config_form") w.reset(new config_form(run.main));
        if (window == "about_form") w.reset(new about_form(run.main));
        if (window == "frmSelectLanguage") w.reset(new frmSelectLanguage(run.main));
        if (window == "frmWhatsNew") w.reset(new frmWhatsNew(run.main));
        if (window == "opening_form") {
            w.reset(new opening_form(run.main));
            // Shown modally by the start-up, which centres it then.
            QTimer::singleShot(0, [&] {
                QVERIFY2(CentringFault(w.get()).isEmpty(), qPrintable(CentringFault(w.get())));
                static_cast<opening_form*>(w.get())->CloseSplash();
            });
            static_cast<opening_form*>(w.get())->ShowModal();
            centred = false;  // checked while shown
        } else {
            w->show();
        }
        QApplication::processEvents();
        QCOMPARE(w->objectName(), window);
        const QString fault = BorderFault(w.get(), WindowBorder(border));
        QVERIFY2(fault.isEmpty(), qPrintable(window + ":" + fault));
        if (centred) QVERIFY2(CentringFault(w.get()).isEmpty(), qPrintable(window + ":" + CentringFault(w.get())));
        w->hide();
    }
};

LUMORA_QTEST_MAIN(WindowFramesTest)
#include "window_frames_qtest.moc"
