// The device screen in the running program: Simulation > With PC on a small program whose
// soft-text message shows a timer's present value; the screen comes up with View > Device
// Screen ticked, shows the value counting, hides and comes back with the View item, and goes
// with the end of the run. A picture of the main window with the screen goes to the build folder.
#include "blocks/forms/register.h"
#include "editor/forms/register.h"
#include "editor/view_refresh.h"
#include "model/testing/program_builder.h"
#include "platform/pump.h"
#include "platform/qt/qt_link.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simulation/forms/i_o_form.h"
#include "simulation/forms/register.h"
#include "simulation/forms/run_windows.h"
#include "simulation/run_tables.h"
#include "softtext/forms/register.h"
#include "softtext/forms/run_text_form.h"

#include <QCheckBox>
#include <QPainter>

using namespace lumora;
using namespace lumora::testing;

namespace {

QString ScreenText(run_text_form* screen, int first, int count) {
    QString text;
    for (int c = first; c < first + count; ++c) text += screen->findChild<QLabel*>(QString("Label1_%1").arg(c))->text();
    return text;
}

}  // namespace

class DeviceScreenRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellRun> run_;
    QtEventPump pump_;
    EventPump* previousPump_ = nullptr;

private slots:
    void initTestCase() {
        RegisterEditorWindows();
        RegisterBlockWindows();
        RegisterSimulationWindows();
        RegisterSoftTextWindows();
        previousPump_ = SetPump(&pump_);
    }
    void cleanupTestCase() { SetPump(previousPump_); }
    void cleanup() {
        gblnRunMode = false;
        run_.reset();
    }

    void aTimersValueCountsOnTheScreenDuringAWithPcRun() {
        run_ = std::make_unique<ShellRun>();
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        frmMain* main = run_->main;
        main->resize(1280, 860);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->ArrangeChildWindows();
        gintModel = 1;  // a model with a display
        // I1 starts T1 (on-delay, 00:30 in minutes and seconds) and shows X1: "T1 PV" and the value.
        PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
        PutRung(1, kKindInputI, 1, kCoilContactor, kKindTextX, 1);
        gbytTimerParams[0][1] = 1;
        gbytTimerParams[0][5] = 3;
        for (auto& b : gbytSoftText[0]) b = 32;
        const uint8_t text[] = {'T', '1', ' ', 'P', 'V'};
        std::copy(std::begin(text), std::end(text), gbytSoftText[0]);
        const uint8_t field[] = {96, 1, 1, 1, 32};
        std::copy(std::begin(field), std::end(field), &gbytSoftText[0][12]);
        RefreshLadderView(-1);
        gblnModified = false;

        QStringList seen;
        bool checked = false;
        auto endRun = [main] {
            if (gblnRunMode) main->mnuSimulationEnd->trigger();
        };
        std::vector<TimedStep> steps;
        steps.push_back({0, [&] {
                             run_text_form* screen = DeviceScreenWindow();
                             QVERIFY(main->mnuViewTextDisplay->isVisible());
                             QVERIFY(main->mnuViewTextDisplay->isChecked());
                             QCOMPARE(screen->findChild<QLabel*>("lblMessageNum")->text(), QString("No message"));
                             SimulateIoPanel()->findChild<QCheckBox*>("Check1_0")->click();
                         }});
        auto* sampler = new QTimer(this);
        connect(sampler, &QTimer::timeout, this, [&] {
            if (run_text_form* screen = DeviceScreenWindow()) {
                const QString value = ScreenText(screen, 12, 5);
                if (seen.isEmpty() || seen.back() != value) seen << value;
            }
        });
        sampler->start(100);
        steps.push_back({2500, [&] {
                             run_text_form* screen = DeviceScreenWindow();
                             QVERIFY(screen);
                             QCOMPARE(ScreenText(screen, 0, 5), QString("T1 PV"));
                             QCOMPARE(screen->findChild<QLabel*>("lblMessageNum")->text(),
                                      QString("Priority Message 1 of 1"));
                             // The main window with the screen where it stands, under a plain title bar.
                             QImage image = main->grab().toImage();
                             {
                                 QPainter p(&image);
                                 const QPoint at = screen->geometry().topLeft() - main->geometry().topLeft();
                                 p.fillRect(QRect(at.x(), at.y() - 20, screen->width(), 20), QColor(64, 96, 160));
                                 p.setPen(Qt::white);
                                 p.drawText(QRect(at.x() + 6, at.y() - 20, screen->width(), 20), Qt::AlignVCenter,
                                            screen->windowTitle());
                                 p.drawPixmap(at, screen->grab());
                             }
                             const QString folder = qEnvironmentVariable("LUMORA_BUILD_DIR", ".") + "/softtext-screens";
                             QDir().mkpath(folder);
                             QVERIFY(image.save(folder + "/program-with-pc-device-screen.png"));
                             // View > Device Screen hides the screen and brings it back.
                             main->mnuViewTextDisplay->trigger();
                             QVERIFY(!screen->isVisible());
                             main->mnuViewTextDisplay->trigger();
                             QVERIFY(screen->isVisible());
                             checked = true;
                             main->mnuSimulationEnd->trigger();
                         }});
        // The first step once the screen and the panel are up; a failing step ends the run.
        RunSteps(
            [] {
                run_text_form* screen = DeviceScreenWindow();
                return gblnRunMode && screen && screen->isVisible() && SimulateIoPanel();
            },
            std::move(steps), endRun);
        main->mnuSimulateWithPC->trigger();  // returns when the run has ended
        sampler->stop();
        QVERIFY(checked);
        QVERIFY(!DeviceScreenWindow());
        QVERIFY(!main->mnuViewTextDisplay->isChecked());
        QVERIFY(gSimulationHooks.evaluateSoftTextScreen.empty());
        // The value counted up second by second from 00:00.
        seen.removeAll(QString("     "));
        QVERIFY2(seen.size() >= 3, qPrintable(seen.join(",")));
        QVERIFY2(seen.contains("00:01") && seen.contains("00:02"), qPrintable(seen.join(",")));
    }
};

LUMORA_QTEST_MAIN(DeviceScreenRunTest)
#include "device_screen_run_qtest.moc"
