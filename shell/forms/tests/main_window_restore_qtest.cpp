// The main window un-maximised in the running program keeps its whole frame, title bar
// included, on the screen, even when its stored placement is a maximised one.
#include "shell/forms/tests/shell_fixture.h"

#include <QDir>
#include <QScreen>

using namespace lumora;
using namespace lumora::testing;

class MainWindowRestoreTest : public QObject {
    Q_OBJECT

private slots:
    void unMaximisedTheFrameStaysOnTheScreen() {
        ShellRun run;
        run.WriteConfig(1, 0);
        // The maximised placement of a larger screen, stored as the window closed.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        run.settings.Save("Lumora", "Settings", "MainLeft", std::to_string(-15));
        run.settings.Save("Lumora", "Settings", "MainTop", std::to_string(-15));
        run.settings.Save("Lumora", "Settings", "MainWidth", std::to_string((screen.width() + 400) * 15));
        run.settings.Save("Lumora", "Settings", "MainHeight", std::to_string((screen.height() + 300) * 15));
        QCOMPARE(run.Start(), 0);
        QVERIFY(run.main->isMaximized());
        run.main->showNormal();
        QTRY_VERIFY2(screen.contains(run.main->frameGeometry()),
                     qPrintable(QString("frame %1,%2 %3 x %4")
                                    .arg(run.main->frameGeometry().x())
                                    .arg(run.main->frameGeometry().y())
                                    .arg(run.main->frameGeometry().width())
                                    .arg(run.main->frameGeometry().height())));
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/shell-screens";
        QDir().mkpath(dir);
        QVERIFY(run.main->grab().save(dir + "/main_window_restored.png"));
    }
};

LUMORA_QTEST_MAIN(MainWindowRestoreTest)
#include "main_window_restore_qtest.moc"
