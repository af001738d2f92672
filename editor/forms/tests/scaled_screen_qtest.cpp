// The program on a 1920 x 1080 screen whose windows the platform scales by 200 % (as a
// high-density laptop screen does): the ladder's columns, captions and element names and the
// palette's controls keep the proportions they have at 100 %.
#include "shell/forms/tests/shell_fixture.h"

#include "editor/cell_drawing.h"
#include "editor/forms/form1.h"
#include "editor/forms/form2.h"
#include "editor/forms/register.h"
#include "model/program_model.h"
#include "platform/qt/qt_services.h"
#include "platform/window_scale.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

using namespace lumora;
using namespace lumora::testing;

class ScaledScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterEditorWindows(); }

    void theLadderAndThePaletteKeepTheirProportions() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        QCOMPARE(screen->geometry().height(), 540);
        ShellRun run;
        run.WriteConfig(1, 0);
        // The program measures the screen through the platform's own desktop service.
        QtDesktopService platform;
        run.desktop.screenHeight = platform.ScreenHeightPixels();
        run.desktop.screenWidth = platform.ScreenWidthPixels();
        run.desktop.dpiX = platform.DpiX();
        run.desktop.dpiY = platform.DpiY();
        QCOMPARE(run.Start(), 0);
        QApplication::processEvents();
        // The screen has 1080 pixels: no shrinking for a small screen.
        QVERIFY(gvarScreenScale.has_value());
        QCOMPARE(*gvarScreenScale, 768.0 / 1080);
        auto* ladder = qobject_cast<Form1*>(run.main->Form1);
        QVERIFY(ladder);
        // Every column head shows its whole caption.
        for (int c = 0; c < 8; ++c) {
            auto* head = ladder->findChild<QLabel*>(QString("Command3_%1").arg(c));
            QVERIFY(head);
            QVERIFY2(head->fontMetrics().horizontalAdvance(head->text()) <= head->contentsRect().width(),
                     qPrintable(head->text()));
        }
        // The element names keep their design size, and a coil's name and caption lie in its cell.
        QVERIFY(ladder->findChild<QLabel*>("lblElement_0")->font().pointSizeF() > 9);
        QVERIFY(ladder->findChild<QLabel*>("lblOPElement_0")->font().pointSizeF() > 9);
        QWidget* coil = ladder->findChild<QWidget*>("Pict_coil_0");
        QLabel* caption = ladder->findChild<QLabel*>("Lab_coil_0");
        QVERIFY(coil && caption);
        QVERIFY(QRect(QPoint(), coil->size()).contains(caption->geometry()));
        // The palette's button stands inside the palette, under its rows.
        auto* palette = qobject_cast<Form2*>(run.main->Form2);
        QVERIFY(palette);
        QWidget* cancel = palette->findChild<QWidget*>("Command1");
        QVERIFY(cancel && cancel->isVisibleTo(palette));
        QVERIFY(cancel->fontMetrics().horizontalAdvance(static_cast<QPushButton*>(cancel)->text()) < cancel->width());
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/editor-screens";
        QDir().mkpath(dir);
        QVERIFY(run.main->grab().save(dir + "/program_at_200_percent.png"));
    }
};

// The screen: 1920 x 1080 pixels, windows scaled by 2.
int main(int argc, char** argv) {
    const int held = ::lumora::testing::HoldLockIfAsked();
    if (held >= 0) return held;
    const QString config =
        QDir::tempPath() + QString("/lumora-scaled-screen-%1.json").arg(QCoreApplication::applicationPid());
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);
        ScaledScreenTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return result;
}
#include "scaled_screen_qtest.moc"
