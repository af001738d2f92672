// The program as it starts, with every window that is built (ladder window, palette, error
// list), pictured in each of the four languages into <build>/screenshots/program-<language>.png,
// the child windows docked in an un-maximised main window, and the dialogs' captions whole in
// every language (pictures in <build>/screenshots/captions/).
#include "apps/register_windows.h"
#include "blocks/forms/compare_form.h"
#include "blocks/forms/counter_form.h"
#include "blocks/forms/frm_timeswitch_block.h"
#include "blocks/forms/hour_meter_frm.h"
#include "blocks/forms/timer_form.h"
#include "cellmenu/forms/frm_all_comments.h"
#include "link/forms/frm_communication_error_msg.h"
#include "link/forms/frm_password_check.h"
#include "link/forms/ser_setting_form.h"
#include "link/forms/transfer_form.h"
#include "maintenance/forms/frm_clock_settings.h"
#include "printing/forms/print_pages_form.h"
#include "shell/forms/about_form.h"
#include "shell/forms/config_form.h"
#include "shell/forms/tests/shell_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

using namespace lumora;
using namespace lumora::testing;

// Qt Test runs each private slot as a test and feeds it rows from the slot of the same name ending
// in _data, when there is one. Each test starts the program through its own ShellRun, so the
// language set for one pass does not come from the pass before.
class ProgramScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the other slots, so the registration is in place when the
    // first ShellRun starts.
    void initTestCase() { RegisterSubsystemWindows(); }

    // The base goes into the configuration that selects the language, and the name goes into the
    // picture's file name, so the four rows write four separate files.
    void programInEachLanguage_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("name");
        QTest::newRow("english") << 0 << "english";
        QTest::newRow("portuguese") << 900 << "portuguese";
        QTest::newRow("polish") << 1800 << "polish";
        QTest::newRow("spanish") << 2700 << "spanish";
    }

    void programInEachLanguage() {
        QFETCH(int, base);
        QFETCH(QString, name);
        ShellRun run;
        run.WriteConfig(1, static_cast<int16_t>(base));
        QCOMPARE(run.Start(), 0);
        // The wait keeps the event loop running, so resizing and painting still queued after the
        // start are done before the width is read and the picture taken.
        QTest::qWait(100);
        // The ladder window fills the area left of the palette once the window is maximised.
        QVERIFY(run.main->Form1);
        // A lower bound rather than an exact width leaves room for the palette: in a main window
        // 1000 pixels wide the ladder window needs at least 501.
        QVERIFY(run.main->Form1->width() > run.main->width() / 2);
        const QByteArray build = qgetenv("LUMORA_BUILD_DIR");
        const QString folder = (build.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(build)) + "/screenshots";
        // Saving a pixmap does not create folders, so the path is made first; mkpath also succeeds
        // when it is already there.
        QDir().mkpath(folder);
        const QPixmap picture = run.main->grab();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(folder + "/program-" + name + ".png"));
        QVERIFY(run.main->windowTitle().startsWith("Lumora"));
    }

    // A caption longer in a translation than in English is shown whole: its control grows
    // into free room or its font gives way, in every language.
    void dialogCaptionsAreWholeInEveryLanguage() {
        using Factory = std::function<QWidget*(QWidget*)>;
        // The list holds ways to make the windows, not the windows themselves: each one is built
        // anew after the program has started in the language under test, with that run's main
        // window as parent. The name labels failures and picture files.
        const std::vector<std::pair<QString, Factory>> windows = {
            {"ser_setting_form", [](QWidget* p) { return new ser_setting_form(p); }},
            {"transfer_form", [](QWidget* p) { return new transfer_form(p); }},
            {"frmPasswordCheck", [](QWidget* p) { return new frmPasswordCheck(p); }},
            {"frmCommunicationErrorMsg", [](QWidget* p) { return new frmCommunicationErrorMsg(p); }},
            {"config_form", [](QWidget* p) { return new config_form(p); }},
            {"about_form", [](QWidget* p) { return new about_form(p); }},
            {"frmClockSettings", [](QWidget* p) { return new frmClockSettings(p); }},
            {"timer_form", [](QWidget* p) { return new timer_form(p); }},
            {"counter_form", [](QWidget* p) { return new counter_form(p); }},
            {"compare_form", [](QWidget* p) { return new compare_form(p); }},
            {"frmTimeswitchBlock", [](QWidget* p) { return new frmTimeswitchBlock(p); }},
            {"HourMeterFrm", [](QWidget* p) { return new HourMeterFrm(p); }},
            {"frmAllComments", [](QWidget* p) { return new frmAllComments(p); }},
            {"print_pages_form", [](QWidget* p) { return new print_pages_form(p); }},
        };
        const QString folder = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/screenshots/captions";
        QDir().mkpath(folder);
        for (int base : {0, 900, 1800, 2700}) {
            ShellRun run;
            run.WriteConfig(1, static_cast<int16_t>(base));
            QCOMPARE(run.Start(), 0);
            for (const auto& [name, make] : windows) {
                // The window has a parent and an owning pointer. The pointer deletes it at the end
                // of this pass, while the main window still lives, and Qt then takes it off the
                // parent's list, so it is not deleted twice.
                std::unique_ptr<QWidget> window(make(run.main));
                window->show();
                QApplication::processEvents();
                for (QWidget* w : window->findChildren<QWidget*>()) {
                    // Controls hidden within the window, such as those on a page not in front, are
                    // passed over. So are children of a widget with a layout, because the layout
                    // sets their size.
                    if (!w->isVisibleTo(window.get()) || (w->parentWidget() && w->parentWidget()->layout())) continue;
                    QString text;
                    // A label that wraps can use further lines and one with a picture has no
                    // caption to measure. Both leave the text empty and are skipped below.
                    if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull())
                        text = label->text();
                    else if (auto* button = qobject_cast<QAbstractButton*>(w))
                        text = button->text();
                    if (text.isEmpty()) continue;
                    // A command button needs its caption's width and a small margin.
                    int need = w->sizeHint().width();
                    if (qobject_cast<QPushButton*>(w)) {
                        need = 0;
                        // An ampersand marks the shortcut letter and takes no width of its own, so
                        // it is removed before measuring. The widest line decides: for
                        // "&Read\nClock" with lines of 30 and 36 pixels, the need is 36 + 6 = 42.
                        const QStringList lines = QString(text).remove('&').split('\n');
                        for (const QString& line : lines)
                            need = std::max(need, w->fontMetrics().horizontalAdvance(line) + 6);
                        // Width alone would pass a caption cut off at the bottom: two lines at a
                        // spacing of 15 need a button at least 30 high.
                        QVERIFY2(lines.size() * w->fontMetrics().lineSpacing() <= w->height(),
                                 qPrintable(name + " " + text));
                    }
                    QVERIFY2(need <= w->width(), qPrintable(QString("%1 %2 (%3): \"%4\" needs %5, has %6")
                                                                .arg(name, w->objectName())
                                                                .arg(base)
                                                                .arg(text)
                                                                .arg(need)
                                                                .arg(w->width())));
                }
                // The picture comes after the checks, and a failed check leaves the function, so a
                // window with a cut caption gets no picture in that run.
                QVERIFY(window->grab().save(QString("%1/%2-%3.png").arg(folder, name).arg(base)));
                window->hide();
            }
        }
    }

    // Un-maximised at any size, the palette keeps to the right edge of the window area and the
    // error list stands below the ladder window; the ladder window gives way and scrolls, and
    // no child window leaves the area.
    void unMaximisedTheChildWindowsStayDocked() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QVERIFY(run.main->isMaximized());
        run.main->showNormal();
        QApplication::processEvents();
        // QMdiArea wraps a child window in a QMdiSubWindow, and it is this frame that is placed in
        // the area. A form without such a parent stands for itself.
        auto frame = [](QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; };
        QWidget* ladder = frame(run.main->Form1);
        QWidget* palette = frame(run.main->Form2);
        QWidget* list = frame(run.main->error_form);
        // The frames are children of the viewport, so their geometry compares directly with its
        // rectangle.
        QWidget* area = run.main->mdiArea()->viewport();
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/screenshots";
        QDir().mkpath(dir);
        // The sizes go up, down and up again, so docking is checked when the window shrinks as
        // well as when it grows.
        for (const QSize size : {QSize(640, 480), QSize(760, 560), QSize(700, 420), QSize(780, 590)}) {
            run.main->resize(size);
            QApplication::processEvents();
            const QString at = QString("%1 x %2").arg(size.width()).arg(size.height());
            QVERIFY2(palette->isVisible() && list->isVisible(), qPrintable(at));
            QVERIFY2(area->rect().contains(palette->geometry()), qPrintable(at));
            // With an area 640 wide and a palette 200 wide, the palette must stand at x = 440.
            QCOMPARE(palette->x() + palette->width(), area->width());
            QCOMPARE(palette->height(), area->height());
            QVERIFY2(area->rect().contains(list->geometry()), qPrintable(at));
            QVERIFY2(area->rect().contains(ladder->geometry()), qPrintable(at));
            QVERIFY2(ladder->x() + ladder->width() <= palette->x(), qPrintable(at));
            // Ladder window and list fill one column without gap or overlap: in an area 400 high,
            // a ladder window from 0 to 300 puts the list at 300 with a height of 100.
            QCOMPARE(list->y(), ladder->y() + ladder->height());
            QCOMPARE(list->width(), ladder->width());
            QCOMPARE(list->y() + list->height(), area->height());
            // Narrower than its cells, the ladder window scrolls sideways.
            QVERIFY2(run.main->Form1->findChild<QWidget*>("HScroll1")->isVisible(), qPrintable(at));
            // The palette's lower controls can be reached: shown, or scrolled to.
            auto* cancel = run.main->Form2->findChild<QWidget*>("Command1");
            QVERIFY(cancel);
            auto* details = run.main->Form2->findChild<QWidget*>("detailsArea");
            QVERIFY(details && details->isVisible());
            // The last pixel inside is at width - 1 and height - 1, so a 180 by 200 area is tested
            // at (179, 199). mapTo needs an ancestor as its target, which the palette's frame is.
            QVERIFY(
                palette->rect().contains(details->mapTo(palette, QPoint(details->width() - 1, details->height() - 1))));
        }
        QVERIFY(run.main->grab().save(dir + "/program-640x480.png"));
    }
};

LUMORA_QTEST_MAIN(ProgramScreenshotTest)
#include "program_screenshot_qtest.moc"
