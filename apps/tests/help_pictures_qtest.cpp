// The pictures of the help pages, made by the whole program as it is: the main window of each
// edition with a small program, a running simulation with the PC (the main window, the Simulate
// IO window and the Device Screen window where they stand), the device simulator and the timer
// dialog. They are written into <build>/screenshots/help/; help/images/ holds the copies the
// pages show. Each picture also checks what its page says of the window it shows.
#include "apps/register_windows.h"
#include "blocks/forms/timer_form.h"
#include "editor/forms/form2.h"
#include "editor/view_refresh.h"
#include "model/testing/program_builder.h"
#include "platform/commands.h"
#include "platform/pump.h"
#include "platform/qt/qt_link.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simpanel/forms/frm_dev_simulation.h"
#include "simulation/forms/i_o_form.h"
#include "simulation/forms/run_windows.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

using namespace lumora;
using namespace lumora::testing;

namespace {

QString HelpPicture(const QString& name) {
    const QString folder = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/screenshots/help";
    QDir().mkpath(folder);
    return folder + "/" + name;
}

// I1 -> Q1, I2 (normally closed) -> Q2, I3 triggers T1, T1 -> Q3; T1 is an Equal/Unequal ON/OFF
// 1 timer of 2.5 s on and 30 s off.
void SmallProgram() {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    PutRung(1, kKindInputI + kInvertedOffset, 2, kCoilContactor, kKindOutputQ, 2);
    PutRung(2, kKindInputI, 3, kCoilTrigger, kKindTimerT, 1);
    PutRung(3, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 3);
    uint8_t* t = gbytTimerParams[0];
    t[1] = 0x10;
    t[2] = 3;
    t[5] = 2;
    t[6] = 5;
    t[9] = 3;
    t[10] = 0;
    gstrTimerComments[0] = "Pump on and off";
    gstrRungComments[0] = "Start button";
    RefreshLadderView(-1);
}

// Top-level windows pictured where they stand on the screen, each under a plain title bar with
// its caption (the offscreen platform draws no window frames), on a grey desktop.
QImage Screen(const QList<QWidget*>& windows) {
    constexpr int kBar = 22;
    QRect all;
    for (QWidget* w : windows) all |= w->frameGeometry().adjusted(0, -kBar, 0, 0);
    QImage image(all.size(), QImage::Format_RGB32);
    image.fill(QColor(96, 104, 112));
    QPainter p(&image);
    for (QWidget* w : windows) {
        const QPoint at = w->geometry().topLeft() - all.topLeft();
        const QRect bar(at.x(), at.y() - kBar, w->width(), kBar);
        p.fillRect(bar, QColor(64, 96, 160));
        p.setPen(Qt::white);
        p.drawText(bar.adjusted(8, 0, 0, 0), Qt::AlignVCenter, w->windowTitle());
        p.drawPixmap(at, w->grab());
    }
    return image;
}

QWidget* ShownTopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

class HelpPicturesTest : public QObject {
    Q_OBJECT

    QtEventPump pump_;
    EventPump* previousPump_ = nullptr;
    std::unique_ptr<ShellRun> run_;

    // The program of `edition` on an RB model (display, analog inputs), maximised on a screen of
    // 1024 x 768 as it starts.
    void Start(Edition edition) {
        run_.reset();
        run_ = std::make_unique<ShellRun>(edition);
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        frmMain* main = run_->main;
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        gintModel = 1;
        SmallProgram();
        // As start-up lays the windows out, then opens the palette on its first category.
        main->ArrangeChildWindows();
        auto* palette = qobject_cast<Form2*>(main->Form2);
        QVERIFY(palette);
        palette->ShowDetails(true);
        QApplication::processEvents();
    }

private slots:
    void initTestCase() {
        RegisterSubsystemWindows();
        previousPump_ = SetPump(&pump_);
        frmDevSimulation::SetLibraryFolder(QFileInfo(SIMKEL_LIBRARY_PATH).absolutePath());
    }
    void cleanupTestCase() {
        run_.reset();
        SetPump(previousPump_);
    }

    // The main window of each edition, with the toolbar the program draws; Lumora(Mardun) has no
    // Analog and no What's New? menu.
    void mainWindow_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("file");
        QTest::newRow("telvik") << int(Edition::Telvik) << "main_window.png";
        QTest::newRow("mardun") << int(Edition::Mardun) << "main_window_mardun.png";
    }
    void mainWindow() {
        QFETCH(int, edition);
        QFETCH(QString, file);
        Start(Edition(edition));
        frmMain* main = run_->main;
        auto* toolbar = main->findChild<QToolBar*>();
        QVERIFY(toolbar && toolbar->isVisible());
        int drawn = 0;
        for (QToolButton* b : toolbar->findChildren<QToolButton*>())
            if (b->isVisible() && !b->icon().isNull()) ++drawn;
        QVERIFY2(drawn >= 10, qPrintable(QString::number(drawn)));
        const bool telvik = Edition(edition) == Edition::Telvik;
        QCOMPARE(run_->Menu("mnuAnalog")->menuAction()->isVisible(), telvik);
        QCOMPARE(run_->Action("mnuWhatNew")->isVisible(), telvik);
        QCOMPARE(run_->Menu("mnuLanguage")->menuAction()->isVisible(), telvik);
        QVERIFY(run_->main->Form1->isVisible() && run_->main->Form2->isVisible());
        QVERIFY(main->grab().save(HelpPicture(file)));
    }

    // Simulation > With PC on a display model: the Simulate IO window and the Device Screen
    // window are windows of their own beside the main window, the palette and the error list go
    // away for the run, and the Transfer menu's items are off.
    void simulationWithPc() {
        Start(Edition::Telvik);
        frmMain* main = run_->main;
        bool shot = false;
        RunSteps([] { return gblnRunMode && SimulateIoPanel() && SimulateIoPanel()->isVisible(); },
                 {{300,
                   [] {
                       SimulateIoPanel()->Check1[0]->click();
                       SimulateIoPanel()->Check1[2]->click();
                       SimulateIoPanel()->HScroll1[0]->setValue(650);
                   }},
                  {1500,
                   [&] {
                       I_O_form* panel = SimulateIoPanel();
                       QVERIFY(panel->isWindow());
                       QWidget* screen = ShownTopLevel("run_text_form");
                       QVERIFY2(screen, "the Device Screen window is open");
                       QCOMPARE(screen->windowTitle(), QString("Device Screen"));
                       QVERIFY(!main->Form2->isVisible());
                       QVERIFY(!run_->Action("mnuTransferProg")->isEnabled());
                       QVERIFY(!run_->Action("mnuTransferDeviceClock")->isEnabled());
                       QVERIFY(Screen({main, panel, screen}).save(HelpPicture("simulation_with_pc.png")));
                       shot = true;
                       main->mnuSimulationEnd->trigger();
                   }}},
                 [main] {
                     if (gblnRunMode) main->mnuSimulationEnd->trigger();
                 });
        main->mnuSimulateWithPC->trigger();  // returns when the run has ended
        QVERIFY(shot);
        QVERIFY(!gblnRunMode);
    }

    // Options > Device Simulator: while its window is open only the Analog and What's New? menus
    // of the main window stay enabled.
    void deviceSimulator() {
        Start(Edition::Telvik);
        gintExtModules[1] = 1;
        run_->Trigger("mnuOptionDevSim");
        frmDevSimulation* sim = frmDevSimulation::Instance();
        QVERIFY2(sim, run_->responder.lastText().c_str());
        QTRY_VERIFY(sim->tmrInfinit->isActive());
        for (QAction* a : run_->main->menuBar()->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const bool stays = a == run_->Menu("mnuAnalog")->menuAction() || a == run_->Action("mnuWhatNew");
            QVERIFY2(a->isEnabled() == stays, qPrintable(a->text()));
        }
        // The program's first display, as the device shows it after its start.
        QTRY_VERIFY(!sim->picDeviceSimulation->grab().isNull());
        QVERIFY(sim->picDeviceSimulation->grab().save(HelpPicture("device_simulator.png")));
        QPointer<frmDevSimulation> w = sim;
        w->close();
        QTRY_VERIFY(w.isNull());
        QVERIFY(run_->Menu("mnuFile")->menuAction()->isEnabled());
    }

    // The timer dialog of T1, opened from its coil, in a mode of two presets.
    void timerDialog() {
        Start(Edition::Telvik);
        bool seen = false;
        WhenModal(
            "timer_form",
            [](QWidget* d) {
                auto* form = qobject_cast<timer_form*>(d);
                QVERIFY(form);
                QVERIFY(form->fraPreset2->isVisible());
                QCOMPARE(form->gd1->currentRow(), 3);
                QVERIFY(d->grab().save(HelpPicture("timer_form.png")));
                d->close();
            },
            &seen);
        RunCommand(Command::OpenBlockProperties, CellIndex(2, kCoilKindColumn));
        QVERIFY(seen);
    }
};

LUMORA_QTEST_MAIN(HelpPicturesTest)
#include "help_pictures_qtest.moc"
