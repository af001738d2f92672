// A With PC run in the running main window, by control names: the Simulate IO panel's input
// toggles reach the coils, the lamps and the ladder's live colours; editing is refused during
// the run and allowed again after it; Stop and Shift+F5 end the run; a timer dialog shows its
// live view. Pictures of the running simulation go to the build folder.
#include "blocks/block_state.h"
#include "blocks/forms/register.h"
#include "editor/editor_state.h"
#include "model/testing/program_builder.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "editor/view_refresh.h"
#include "platform/commands.h"
#include "platform/pump.h"
#include "platform/qt/qt_link.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simulation/forms/i_o_form.h"
#include "simulation/forms/register.h"
#include "simulation/forms/run_windows.h"
#include "simulation/io_panel_state.h"
#include "simulation/run_tables.h"
#include "simulation/sim_run.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>

using namespace lumora;
using namespace lumora::testing;

namespace {

// I1 -> Q1, I2 (normally closed) -> Q2, I3 -> T1, T1 -> Q3 (a 3-second on-delay).
void SmallProgram() {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    PutRung(1, kKindInputI + kInvertedOffset, 2, kCoilContactor, kKindOutputQ, 2);
    PutRung(2, kKindInputI, 3, kCoilTrigger, kKindTimerT, 1);
    PutRung(3, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 3);
    uint8_t* t = gbytTimerParams[0];
    t[1] = 0;
    t[2] = 0;
    t[3] = 0, t[4] = 0, t[5] = 3, t[6] = 0;
    RefreshLadderView(-1);
}

QColor Back(const char* cell) {
    auto* w = Form1::Instance()->findChild<LadderCellPicture*>(cell);
    return w ? w->backColour() : QColor();
}
QColor Rgb(Colour c) { return QColor((c >> 16) & 255, (c >> 8) & 255, c & 255); }

QString Shot(const QString& name) {
    const QString folder = qEnvironmentVariable("LUMORA_BUILD_DIR", ".") + "/screenshots";
    QDir().mkpath(folder);
    return folder + "/" + name;
}

// The main window with its owned tool windows drawn where they stand on the screen, each under
// a plain title bar (the offscreen platform draws no window frames).
QImage Picture(QWidget* main, const QList<QWidget*>& owned) {
    QImage image = main->grab().toImage();
    QPainter p(&image);
    constexpr int kBar = 20;
    for (QWidget* w : owned) {
        if (!w || !w->isVisible()) continue;
        const QPoint at = w->geometry().topLeft() - main->geometry().topLeft();
        const QRect bar(at.x(), at.y() - kBar, w->width(), kBar);
        p.fillRect(bar, QColor(64, 96, 160));
        p.setPen(Qt::white);
        p.drawText(bar.adjusted(6, 0, 0, 0), Qt::AlignVCenter, w->windowTitle());
        p.drawPixmap(at, w->grab());
    }
    return image;
}

}  // namespace

class SimRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellRun> run_;
    QtEventPump pump_;
    EventPump* previousPump_ = nullptr;

    frmMain* Main() { return run_->main; }
    I_O_form* Panel() { return SimulateIoPanel(); }

    // Simulation > With PC, with `steps` run while the run loop yields: the first once the
    // panel is up, each later one after the one before it. A failing step ends the run.
    void RunWithPc(std::vector<TimedStep> steps) {
        RunSteps([this] { return gblnRunMode && Panel() && Panel()->isVisible(); }, std::move(steps),
                 [this] {
                     if (gblnRunMode) Main()->mnuSimulationEnd->trigger();
                 });
        Main()->mnuSimulateWithPC->trigger();  // returns when the run has ended
    }

private slots:
    void initTestCase() {
        RegisterEditorWindows();
        RegisterBlockWindows();
        RegisterSimulationWindows();
        previousPump_ = SetPump(&pump_);
    }
    void cleanupTestCase() { SetPump(previousPump_); }

    void init() { StartProgram(Edition::Telvik); }
    void StartProgram(Edition edition) {
        run_.reset();
        run_ = std::make_unique<ShellRun>(edition);
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        QVERIFY(Main());
        Main()->resize(1280, 900);
        Main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        Main()->ArrangeChildWindows();
        gintModel = 1;
        SmallProgram();
        gblnModified = false;
    }
    void cleanup() {
        gblnRunMode = false;
        run_.reset();
    }

    void panelInputsDriveTheCoilsLampsAndLiveColoursAndStopEndsTheRun() {
        bool checked = false;
        RunWithPc({{300,
                    [&] {
                        QVERIFY(gblnRunMode);
                        I_O_form* panel = Panel();
                        QVERIFY(panel && panel->isVisible());
                        QCOMPARE(panel->windowTitle(), QString("Simulate IO"));
                        // Only the base row: the program uses no extension module.
                        QVERIFY(panel->Picture1[0]->isEnabled());
                        QVERIFY(!panel->Picture1[1]->isVisibleTo(panel));
                        // Editing is refused and the editing commands are off; Stop is on.
                        QVERIFY(!Main()->mnuFileNew->isEnabled());
                        QVERIFY(!Main()->mnuSimulateWithPC->isEnabled());
                        QVERIFY(Main()->mnuSimulationEnd->isEnabled());
                        QVERIFY(!Main()->mnuEditCut->isEnabled());
                        auto* contact = Form1::Instance()->findChild<LadderCellPicture*>("Pict_contact_0");
                        QTest::keyClick(contact, Qt::Key_Delete);
                        QCOMPARE(Cell(0, 0), kKindInputI);
                        // The error list and the palette give way to the run.
                        QVERIFY(!Main()->mnuViewErrors->isChecked());
                        // I2 is off, so its normally closed contact and Q2 are on.
                        QCOMPARE(Back("Pict_contact_3"), Rgb(kRunningOnColour));
                        QCOMPARE(Back("Pict_coil_1"), Rgb(kRunningOnColour));
                        QCOMPARE(panel->Shape1[1]->fillColor(), QColor(255, 0, 0));
                        QCOMPARE(panel->Shape1[0]->fillColor(), QColor(192, 192, 192));
                        panel->findChild<QCheckBox*>("Check1_0")->click();
                        panel->findChild<QCheckBox*>("Check1_1")->click();
                    }},
                   {300, [&] {
                        I_O_form* panel = Panel();
                        QVERIFY(panel);
                        QCOMPARE(gintOperandImage[kOperandBaseQ], int16_t(1));
                        QCOMPARE(gintOperandImage[kOperandBaseQ + 1], int16_t(0));
                        QCOMPARE(panel->Shape1[0]->fillColor(), QColor(255, 0, 0));
                        QCOMPARE(panel->Shape1[1]->fillColor(), QColor(192, 192, 192));
                        QCOMPARE(Back("Pict_coil_0"), Rgb(kRunningOnColour));
                        QCOMPARE(Back("Pict_coil_1"), Rgb(kCoilBackColour));
                        QCOMPARE(Back("Pict_contact_3"), Rgb(kContactBackColour));
                        checked = true;
                        Main()->mnuSimulationEnd->trigger();
                    }}});
        QVERIFY(checked);
        QVERIFY(!gblnRunMode);
        QVERIFY(!Panel());
        QVERIFY(Main()->mnuFileNew->isEnabled());
        QVERIFY(!Main()->mnuSimulationEnd->isEnabled());
        QVERIFY(Main()->mnuViewErrors->isChecked());
        QVERIFY(Main()->error_form->isVisible());
        QCOMPARE(Back("Pict_coil_0"), Rgb(kCoilBackColour));
        QCOMPARE(gintAnalogInputs[0], int16_t(0));
        QVERIFY(!gblnModified);
        // Editing is back.
        auto* contact = Form1::Instance()->findChild<LadderCellPicture*>("Pict_contact_0");
        contact->setFocus();
        QTest::keyClick(contact, Qt::Key_Delete);
        QCOMPARE(Cell(0, 0), kEmptyCell);
    }

    void shiftF5OnThePanelEndsTheRun() {
        bool pressed = false;
        RunWithPc({{300, [&] {
                        pressed = true;
                        QTest::keyClick(Panel()->findChild<QCheckBox*>("Check1_3"), Qt::Key_F5, Qt::ShiftModifier);
                    }}});
        QVERIFY(pressed);
        QVERIFY(!gblnRunMode);
        QVERIFY(!Panel());
    }

    void slidersAndSharedInputsOnAModelWithAnalogInputs_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }
    void slidersAndSharedInputsOnAModelWithAnalogInputs() {
        QFETCH(bool, mardun);
        if (mardun) StartProgram(Edition::Mardun);
        const int max = mardun ? 1023 : 1000;
        bool checked = false;
        RunWithPc({{300, [&] {
                        I_O_form* panel = Panel();
                        QVERIFY(panel->HScroll1[0]->isVisibleTo(panel));
                        QCOMPARE(panel->HScroll1[0]->maximum(), max);
                        QCOMPARE(panel->Label1[0]->text(), QString(mardun ? "V1 = 0000" : "V1 = 00.00"));
                        panel->HScroll1[0]->setValue(900);
                        QVERIFY(panel->Check1[6]->isChecked());
                        QCOMPARE(panel->Label1[0]->text(), QString(mardun ? "V1 = 0900" : "V1 = 09.00"));
                        panel->Check1[7]->click();
                        QCOMPARE(panel->HScroll1[1]->value(), max);
                        QCOMPARE(gintAnalogInputs[1], int16_t(max));
                        checked = true;
                        Main()->mnuSimulationEnd->trigger();
                    }}});
        QVERIFY(checked);
        QCOMPARE(gintAnalogInputs[0], int16_t(0));
        QCOMPARE(gintPanelInputs[6], int16_t(0));
    }

    void aModelWithoutAnalogInputsShowsNoSliders() {
        gintModel = 0;
        RefreshLadderView(-1);
        bool checked = false;
        RunWithPc({{300, [&] {
                        I_O_form* panel = Panel();
                        QVERIFY(!panel->HScroll1[0]->isVisibleTo(panel));
                        QVERIFY(!panel->Label1[0]->isVisibleTo(panel));
                        QVERIFY(panel->Check1[6]->isVisibleTo(panel));
                        checked = true;
                        Main()->mnuSimulationEnd->trigger();
                    }}});
        QVERIFY(checked);
    }

    void screenshotsOfARunningSimulation() {
        gintExtModules[0] = 1;  // the panel shows module A's row too
        RefreshLadderView(-1);
        bool shot = false;
        RunWithPc({{300,
                    [&] {
                        Panel()->Check1[0]->click();
                        Panel()->Check1[2]->click();
                        Panel()->HScroll1[0]->setValue(650);
                    }},
                   {1100,
                    [&] {
                        // The timer dialog of T1, opened from its coil during the run (modeless).
                        RunCommand(Command::OpenBlockProperties, CellIndex(2, 10));
                    }},
                   {500, [&] {
                        QWidget* timer = nullptr;
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (w->objectName() == "timer_form" && w->isVisible()) timer = w;
                        QVERIFY(Panel());
                        QVERIFY(Picture(Main(), {Panel()}).save(Shot("simulation_with_pc_running.png")));
                        QVERIFY(Panel()->grab().save(Shot("simulation_io_panel.png")));
                        QVERIFY2(timer, "the timer dialog is open");
                        QVERIFY(timer->grab().save(Shot("simulation_timer_live_view.png")));
                        shot = true;
                        Main()->mnuSimulationEnd->trigger();
                    }}});
        QVERIFY(shot);
        QVERIFY(!gblnTimerFormOpen);
    }
};

LUMORA_QTEST_MAIN(SimRunTest)
#include "sim_run_qtest.moc"
