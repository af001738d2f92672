// The program as it starts, with every window that is built (ladder window, palette, error
// list), pictured in each of the four languages into <build>/screenshots/program-<language>.png,
// and the child windows docked in an un-maximised main window.
#include "apps/register_windows.h"
#include "shell/forms/tests/shell_fixture.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

using namespace lumora;
using namespace lumora::testing;

class ProgramScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterSubsystemWindows(); }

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
        QTest::qWait(100);
        // The ladder window fills the area left of the palette once the window is maximised.
        QVERIFY(run.main->Form1);
        QVERIFY(run.main->Form1->width() > run.main->width() / 2);
        const QByteArray build = qgetenv("LUMORA_BUILD_DIR");
        const QString folder = (build.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(build)) + "/screenshots";
        QDir().mkpath(folder);
        const QPixmap picture = run.main->grab();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(folder + "/program-" + name + ".png"));
        QVERIFY(run.main->windowTitle().startsWith("Lumora"));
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
        auto frame = [](QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; };
        QWidget* ladder = frame(run.main->Form1);
        QWidget* palette = frame(run.main->Form2);
        QWidget* list = frame(run.main->error_form);
        QWidget* area = run.main->mdiArea()->viewport();
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/screenshots";
        QDir().mkpath(dir);
        for (const QSize size : {QSize(640, 480), QSize(760, 560), QSize(700, 420), QSize(780, 590)}) {
            run.main->resize(size);
            QApplication::processEvents();
            const QString at = QString("%1 x %2").arg(size.width()).arg(size.height());
            QVERIFY2(palette->isVisible() && list->isVisible(), qPrintable(at));
            QVERIFY2(area->rect().contains(palette->geometry()), qPrintable(at));
            QCOMPARE(palette->x() + palette->width(), area->width());
            QCOMPARE(palette->height(), area->height());
            QVERIFY2(area->rect().contains(list->geometry()), qPrintable(at));
            QVERIFY2(area->rect().contains(ladder->geometry()), qPrintable(at));
            QVERIFY2(ladder->x() + ladder->width() <= palette->x(), qPrintable(at));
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
            QVERIFY(
                palette->rect().contains(details->mapTo(palette, QPoint(details->width() - 1, details->height() - 1))));
        }
        QVERIFY(run.main->grab().save(dir + "/program-640x480.png"));
    }
};

LUMORA_QTEST_MAIN(ProgramScreenshotTest)
#include "program_screenshot_qtest.moc"
