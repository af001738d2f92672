// The Device Simulator window in the running program, both editions: opened by Options >
// Device Simulator for an LED and an LCD model, worked with its switches, sliders and keys,
// its outputs and display read, closed, and the program found back in the editor. Simkel is
// the real libsimkel.so; its clock is held still and the passes are run one by one.
#include "cellmenu/forms/cell_menu_window.h"
#include "editor/forms/register.h"
#include "model/file_lock.h"
#include "model/undo.h"
#include "platform/commands.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simpanel/forms/frm_dev_simulation.h"
#include "simpanel/forms/register.h"
#include "simpanel/tests/image_builder.h"
#include "simulation/forms/register.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>

using namespace lumora;
using namespace lumora::testing;

namespace {

void (*gClock)(int32_t, uint64_t) = nullptr;
void (*gReadScreen)(uint16_t*, uint8_t*) = nullptr;
uint64_t gNow = 500000;

void BindTestExports() {
    void* h = ::dlopen(SIMKEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY(h);
    gClock = reinterpret_cast<void (*)(int32_t, uint64_t)>(::dlsym(h, "SimkelSetTestClock"));
    gReadScreen = reinterpret_cast<void (*)(uint16_t*, uint8_t*)>(::dlsym(h, "SimkelReadScreen"));
    QVERIFY(gClock && gReadScreen);
}

QString ScreenRow(int row) {
    uint16_t cells[48] = {};
    gReadScreen(cells, nullptr);
    QString out;
    for (int c = 0; c < 12; ++c) {
        const uint16_t g = cells[row * 12 + c];
        out += g == 128 ? QChar(' ') : (g > 32 && g < 127) ? QChar(g) : QChar('?');
    }
    while (out.endsWith(' ')) out.chop(1);
    return out;
}

// I1 triggers T1 (Leading Edge Impulse 2) for Q1; I2 counts C2 (preset 3) for Q2; P1 (C2 >= 2)
// drives Q3; I3 drives Q4.
void Program(int16_t model, bool a, bool b, bool c) {
    ImageBuilder p;
    p.Rung(0, {{kI, 1}}, 0, kT, 1);
    p.Rung(1, {{kT, 1}}, 0, kQ, 1);
    p.Rung(2, {{kI, 2}}, 0, kC, 2);
    p.Rung(3, {{kC, 2}}, 0, kQ, 2);
    p.Rung(4, {{kP, 1}}, 0, kQ, 3);
    p.Rung(5, {{kI, 3}}, 0, kQ, 4);
    p.Timer(1, IsTelvik() ? 9 : 8, 20);
    p.Counter(2, 3);
    p.CompareWithReference(1, 2, 2, 2);
    p.Take(model, a, b, c);
}

uint32_t CounterPreset(int n) {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) v = v * 10 + gbytCounterParams[n - 1][1 + i];
    return v;
}

}  // namespace

class DevSimulationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellRun> run_;

    frmDevSimulation* Window() { return frmDevSimulation::Instance(); }
    template <class T = QWidget>
    T* Control(const char* name) {
        return Window() ? Window()->findChild<T*>(name) : nullptr;
    }
    // Passes with Simkel's clock moving 50 ms each.
    void Passes(int n) {
        for (int i = 0; i < n; ++i) {
            gNow += 50;
            gClock(1, gNow);
            Window()->tmrInfinit_Timer();
        }
    }
    void ClickOn(QWidget* picture, int x, int y) {
        QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(x, y));
        Passes(1);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(x, y));
        Passes(1);
    }
    void ClickKey(const char* shape) {
        QWidget* key = Control(shape);
        QVERIFY2(key, shape);
        ClickOn(Control("picPelion"), key->x() + 8, key->y() + 8);
    }
    void Toggle(const char* name) {
        auto* chk = Control<QAbstractButton>(name);
        QVERIFY2(chk, name);
        QTest::mouseClick(chk, Qt::LeftButton);
        Passes(2);
    }
    QString Picture(const char* name) {
        QWidget* w = Control(name);
        return w ? w->property("Picture").toString() : QString("missing");
    }
    void Open() {
        QVERIFY(run_->Action("mnuOptionDevSim"));
        run_->Trigger("mnuOptionDevSim");
        QVERIFY2(Window(), run_->responder.lastText().c_str());
        QVERIFY(Window()->isVisible());
        QCOMPARE(Window()->windowTitle(), QString("Device Simulator"));
        QVERIFY(Window()->isMaximized());
        QVERIFY2(!run_->Menu("mnuFile")->menuAction()->isEnabled(), "menus off while it is open");
        QVERIFY(!run_->Action("mnuOptionDevSim")->isEnabled() || !run_->Menu("mnuOptionS")->menuAction()->isEnabled());
        // Timer1's four repaints, then the passes begin.
        QTRY_VERIFY(Window()->tmrInfinit->isActive());
        QVERIFY(!Window()->Timer1->isActive());
        Window()->tmrInfinit->stop();  // the test runs the passes itself
    }
    void CloseWindow() {
        QPointer<frmDevSimulation> w = Window();
        w->close();
        QTRY_VERIFY(w.isNull());
        QVERIFY(run_->Menu("mnuFile")->menuAction()->isEnabled());
        QVERIFY(run_->main->Form2->isEnabled());
    }
    void Screenshot(const QString& name) {
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR") + "/screenshots";
        QDir().mkpath(dir);
        QVERIFY(Window()->picDeviceSimulation->grab().save(dir + "/simpanel_" + name + ".png"));
    }

private slots:
    void initTestCase() {
        RegisterEditorWindows();
        RegisterCellMenuWindows();
        RegisterSimulationWindows();
        RegisterSimPanelWindows();
        frmDevSimulation::SetLibraryFolder(QFileInfo(SIMKEL_LIBRARY_PATH).absolutePath());
        frmDevSimulation::gintSettleMs = 0;
        BindTestExports();
    }
    void init() { gClock(1, gNow); }
    void cleanup() {
        if (Window()) Window()->close();
        run_.reset();
    }

    // Runs before any other case has bound the library: a folder without libsimkel.so gives
    // the box and no window, and the menus stay on.
    void libraryMissing() {
        run_ = std::make_unique<ShellRun>(Edition::Telvik);
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        Program(0, false, false, false);
        frmDevSimulation::SetLibraryFolder(QString::fromStdString(run_->folder));
        run_->responder.clear();
        run_->Trigger("mnuOptionDevSim");
        frmDevSimulation::SetLibraryFolder(QFileInfo(SIMKEL_LIBRARY_PATH).absolutePath());
        QVERIFY(!Window());
        QVERIFY2(QString::fromStdString(run_->responder.lastText()).contains("cannot be loaded"),
                 run_->responder.lastText().c_str());
        QVERIFY(run_->Menu("mnuFile")->menuAction()->isEnabled());
        QVERIFY(!Exists(GetImageFileName(gstrProgramPath)));
    }

    void ledModel_data() {
        QTest::addColumn<int>("edition");
        QTest::newRow("Telvik") << static_cast<int>(Edition::Telvik);
        QTest::newRow("Mardun") << static_cast<int>(Edition::Mardun);
    }
    void ledModel() {
        QFETCH(int, edition);
        run_ = std::make_unique<ShellRun>(static_cast<Edition>(edition));
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        Program(2, true, false, false);
        gblnModified = false;
        Open();
        if (QTest::currentTestFailed()) return;
        QVERIFY(Control("StartKey")->isVisible());
        QVERIFY(!Control("OkKey")->isVisible());
        QVERIFY(Control("Power_LED")->isVisible());
        QVERIFY2(Window()->tmrBlinkingRunStopLEDTimer->isActive(), "stopped: the Run LED blinks");
        QVERIFY(Control("picExtA")->isVisible());
        QVERIFY(!Control("picExtB")->isVisible());
        QVERIFY2(!Control("scrVolt_Base_0")->isVisible(), "an AC model has no sliders");
        QCOMPARE(Picture("chkSupply"), QString("AC_ON"));

        ClickKey("StartKey");  // a short press: run
        QVERIFY(Window()->panel().blnRunLedSteady);
        QVERIFY(Control("Run_LED")->isVisible());
        QVERIFY(!Window()->tmrBlinkingRunStopLEDTimer->isActive());

        Toggle("chkInputBase_0");
        QCOMPARE(Picture("chkInputBase_0"), QString("I_ON"));
        QVERIFY(Control("InputLED_Base_0")->isVisible());
        Passes(2);
        QCOMPARE(Picture("picBaseOuput_0"), QString("Q_ON"));
        QVERIFY(Control("OutputLED_Base_0")->isVisible());
        Passes(45);
        QCOMPARE(Picture("picBaseOuput_0"), QString("Q_OFF"));  // the 2.0 s pulse is over
        for (int edge = 0; edge < 3; ++edge) {
            Toggle("chkInputBase_1");
            Toggle("chkInputBase_1");
        }
        QCOMPARE(Picture("picBaseOuput_1"), QString("Q_ON"));
        QCOMPARE(Picture("picBaseOuput_2"), QString("Q_ON"));
        Toggle("chkInput_ExtA_0");
        QVERIFY(Control("InputLED_EXTA_0")->isVisible());
        Screenshot(QString("led_") + (edition == 0 ? "telvik" : "mardun"));

        const std::string data = GetImageFileName(gstrProgramPath);
        QVERIFY(Exists(data));
        CloseWindow();
        QVERIFY2(!gblnModified, "nothing was edited on the device");
        QCOMPARE(CounterPreset(2), 3u);
        QVERIFY2(Exists(data), "LAD.LAD of a program without a path stays");
    }

    void lcdModel_data() { ledModel_data(); }
    void lcdModel() {
        QFETCH(int, edition);
        run_ = std::make_unique<ShellRun>(static_cast<Edition>(edition));
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        Program(1, false, true, false);
        gstrProgramPath = run_->Path(edition == 0 ? "pump.lx4" : "pump.lx3");
        gblnModified = false;
        Open();
        if (QTest::currentTestFailed()) return;
        QVERIFY(Control("OkKey")->isVisible());
        QVERIFY(!Control("StartKey")->isVisible());
        QVERIFY(!Control("Power_LED")->isVisible());
        QVERIFY(Control("scrVolt_Base_0")->isVisible());
        QVERIFY(Control("scrVolt_ExtB_1")->isVisible());
        QVERIFY2(!Control("scrVolt_ExtA_0")->isVisible(), "module A is not fitted");
        QCOMPARE(Picture("chkSupply"), QString("DC_ON"));
        QCOMPARE(Control<QLabel>("lblVolt_Base_0")->text(), QString(edition == 0 ? "00.00" : "0000"));

        // The display: the main menu, drawn on the picture.
        Passes(24);
        QCOMPARE(ScreenRow(0), QString("PROGRAM"));
        int dark = 0;
        const QImage& lcd = Window()->lcdImage();
        for (int y = 114; y < 194; ++y)
            for (int x = 4; x < 158; ++x)
                if ((lcd.pixel(x, y) & 0xFFFFFF) == 0) ++dark;
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
        // The picture shows every dot Simkel set, at least where Simkel set it.
        const QImage shown = Control("picPelion")->grab().toImage();
        int missing = 0;
        for (int y = 114; y < 194; ++y)
            for (int x = 4; x < 158; ++x)
                if ((lcd.pixel(x, y) & 0xFFFFFF) == 0 && (shown.pixel(x, y) & 0xFFFFFF) != 0) ++missing;
        QCOMPARE(missing, 0);

        // A slider: one step over 8.18 V switches input 7 on.
        auto* scr = Control<QScrollBar>("scrVolt_Base_0");
        scr->setValue(scr->maximum() - 819);
        QCOMPARE(Control<QLabel>("lblVolt_Base_0")->text(), QString(edition == 0 ? "08.19" : "0819"));
        QVERIFY(Control<QAbstractButton>("chkInputBase_6")->isChecked());
        QCOMPARE(Picture("chkInputBase_6"), QString("I_ON"));

        // PARAMETERS by the PC keys: the list opens on C2; its preset's first digit goes up.
        QWidget* pic = Control("picPelion");
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
            QTest::keyPress(pic, k);
            Passes(1);
            QTest::keyRelease(pic, k);
            Passes(1);
        }
        QCOMPARE(ScreenRow(0), QString(" 00003?"));
        for (const char* key : {"Z3Key", "Z3Key", "AltKey", "Z4Key", "AltKey"}) ClickKey(key);
        QCOMPARE(ScreenRow(0), QString(" 10003?"));
        Passes(24);  // two whole refresh cycles of the display
        Screenshot(QString("lcd_") + (edition == 0 ? "telvik" : "mardun"));
        ClickKey("OkKey");  // saved on the device
        QCOMPARE(ScreenRow(0), QString("PROGRAM"));

        CloseWindow();
        QCOMPARE(CounterPreset(2), 10003u);
        QVERIFY(gblnModified);
        QVERIFY2(run_->Action("mnuEditUndo")->isEnabled(), "the read-back is one undo step");
        QVERIFY2(!Exists(GetImageFileName(gstrProgramPath)), "a saved program's data file goes");
    }

    // Closing the main window while the simulator is open: the simulator closes first and its
    // keypad edit is in the program the save question asks about.
    void closingTheProgramReadsTheSimulatedDeviceBackFirst() {
        run_ = std::make_unique<ShellRun>(Edition::Telvik);
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        Program(1, false, true, false);
        gstrProgramPath = run_->Path("pump.lx4");
        gblnModified = false;
        Open();
        if (QTest::currentTestFailed()) return;
        Passes(24);
        QWidget* pic = Control("picPelion");
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
            QTest::keyPress(pic, k);
            Passes(1);
            QTest::keyRelease(pic, k);
            Passes(1);
        }
        for (const char* key : {"Z3Key", "Z3Key", "AltKey", "Z4Key", "AltKey"}) ClickKey(key);
        ClickKey("OkKey");  // saved on the device
        QPointer<frmDevSimulation> w = Window();
        run_->responder.Answer(MsgAnswer::Cancel);  // the save question: the program stays open
        run_->main->close();
        QTRY_VERIFY(w.isNull());
        QVERIFY(!run_->main->unloaded());
        QVERIFY(run_->responder.anyContains("Do you want to save the changes you made?"));
        QCOMPARE(CounterPreset(2), 10003u);
        QVERIFY(gblnModified);
    }

    // Refusals: a program with errors, a library that is not there, a data file that cannot be
    // written. Each shows its box, opens nothing and leaves the menus on.
    void refusals() {
        run_ = std::make_unique<ShellRun>(Edition::Telvik);
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        Program(0, false, false, false);
        gintLadderCells[CellIndex(0, 11)] = 128;  // rung 1's coil loses its number
        run_->responder.clear();
        run_->Trigger("mnuOptionDevSim");
        QVERIFY(!Window());
        QVERIFY(QString::fromStdString(run_->responder.lastText()).startsWith("Few errors"));

        Program(0, false, false, false);
        gstrProgramPath = run_->Path("missing/pump.lx4");
        run_->responder.clear();
        run_->Trigger("mnuOptionDevSim");
        QVERIFY(!Window());
        // The box keeps the system's text and names the data file that was not written.
        QCOMPARE(QString::fromStdString(run_->responder.lastText()),
                 QString::fromStdString(std::string(std::strerror(ENOENT)) + "\r\n\r\nThe file " +
                                        GetImageFileName(gstrProgramPath) + " was not written."));
        QVERIFY(run_->Menu("mnuFile")->menuAction()->isEnabled());
    }

    // The scroll bars: a client area smaller than the panel puts them at its edges with ranges
    // over the rest of the panel; a larger one moves them out of sight with no range left.
    void scrollBars() {
        run_ = std::make_unique<ShellRun>(Edition::Telvik);
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        Program(0, true, true, true);
        Open();
        if (QTest::currentTestFailed()) return;
        Window()->showNormal();
        Window()->resize(600, 400);
        auto* h = Window()->hsbDeviceSimulation;
        auto* v = Window()->vsbDeviceSimulation;
        QCOMPARE(h->y(), 400 - h->height());
        QCOMPARE(v->x(), 600 - v->width());
        QCOMPARE(h->maximum(), 1017 - v->x());
        QCOMPARE(v->maximum(), 737 - h->y());
        h->setValue(h->maximum());
        QCOMPARE(Window()->picDeviceSimulation->x(), -h->maximum());
        Window()->resize(1200, 900);
        QCOMPARE(h->y(), 900);
        QCOMPARE(v->x(), 1200);
        QCOMPARE(h->maximum(), 0);
        QCOMPARE(v->maximum(), 0);
        Window()->resize(900, 640);
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR") + "/screenshots";
        QVERIFY(Window()->grab().save(dir + "/simpanel_window_900x640.png"));
        CloseWindow();
    }

    // Each model family with its extension modules, for the eye.
    void pictures_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("model");
        QTest::newRow("telvik_lcd_ac") << 0 << 0;
        QTest::newRow("telvik_lcd_dc") << 0 << 1;
        QTest::newRow("telvik_led_dc") << 0 << 3;
        QTest::newRow("telvik_lcd_acdc") << 0 << 4;
        QTest::newRow("telvik_led_acdc") << 0 << 5;
        QTest::newRow("mardun_lcd_dc") << 1 << 1;
        QTest::newRow("mardun_led_ac") << 1 << 2;
    }
    void pictures() {
        QFETCH(int, edition);
        QFETCH(int, model);
        run_ = std::make_unique<ShellRun>(static_cast<Edition>(edition));
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        Program(static_cast<int16_t>(model), true, model != 1, true);
        Open();
        if (QTest::currentTestFailed()) return;
        Passes(24);
        Screenshot(QTest::currentDataTag());
        CloseWindow();
    }
};

LUMORA_QTEST_MAIN(DevSimulationTest)
#include "dev_simulation_qtest.moc"
