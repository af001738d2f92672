// The program as it starts, with every window that is built (ladder window, palette, error
// list), pictured in each of the four languages into <build>/screenshots/program-<language>.png.
#include "apps/register_windows.h"
#include "shell/forms/tests/shell_fixture.h"

#include <QDir>
#include <QMdiArea>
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
};

LUMORA_QTEST_MAIN(ProgramScreenshotTest)
#include "program_screenshot_qtest.moc"
