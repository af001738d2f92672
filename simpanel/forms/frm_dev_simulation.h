// frmDevSimulation: the Device Simulator window, the front panel of the simulated Pelion
// device. A picture of the selected model with its extension modules, the supply and input
// wiring with one switch per input, the output loads, the expansion bus and, on the DC models,
// the voltage sliders of inputs 7 and 8; Simkel's display is painted into the base picture
// picPelion through the library's pixel surface. The window's logic is DevSimulation
// (simpanel/dev_simulation.h); the window shows its state after every event.
#pragma once

#include "simkel/simkel_surface.h"
#include "simpanel/dev_simulation.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QAbstractButton;
class QLabel;
class QScrollBar;
class QTimer;

namespace lumora {

class frmDevSimulation : public QWidget {
    Q_OBJECT

public:
    // The controls of one module (Base, ExtA, ExtB, ExtC).
    struct ModuleControls {
        QWidget* picture = nullptr;             // picPelion, picExtA ...
        std::array<QAbstractButton*, 8> chk{};  // chkInputBase, chkInput_ExtA ...
        std::array<QWidget*, 4> loads{};        // picBaseOuput, picOutputs_ExtA ...
        std::array<QScrollBar*, 2> scr{};       // scrVolt_Base ...
        std::array<QLabel*, 2> lbl{};           // lblVolt_Base ...
        std::array<QWidget*, 8> inputLed{};     // InputLED_Base, InputLED_EXTA ...
        std::array<QWidget*, 4> outputLed{};    // OutputLED_Base, OutputLED_EXTA ...
        QWidget* shape1 = nullptr;              // the extension's green circle
    };

    // Options > Device Simulator: the compile check (not for an empty program), Simkel from
    // the programs' folder with all its exports, the data file; then the window, maximised.
    // Every refusal has been shown in a box; nothing of the program changes.
    static void mnuOptionDevSim_Click();
    // The open window, or nullptr.
    static frmDevSimulation* Instance();
    // Where libsimkel.so is looked for: the programs' folder unless a test sets another.
    static void SetLibraryFolder(const QString& folder);
    // The two blocking waits at load and close (1000 ms; tests shorten them).
    static int gintSettleMs;
    // Milliseconds between two repaints of the display (25 frames a second).
    static const int kDisplayFrameMs;

    ~frmDevSimulation() override;

    DevSimulation& panel() { return *panel_; }
    const QImage& lcdImage() const { return lcd_; }
    // The current state of the panel shown by the controls.
    void Sync();
    // Form_Resize: the scroll bars' places and ranges for the client area.
    void Form_Resize();

    QWidget* picDeviceSimulation = nullptr;
    QScrollBar* hsbDeviceSimulation = nullptr;
    QScrollBar* vsbDeviceSimulation = nullptr;
    std::array<ModuleControls, 4> modules;
    QWidget *picPelion = nullptr, *picExtA = nullptr, *picExtB = nullptr, *picExtC = nullptr;
    QAbstractButton* chkSupply = nullptr;
    QAbstractButton* Check1 = nullptr;
    QWidget *Z1Key = nullptr, *Z2Key = nullptr, *Z3Key = nullptr, *Z4Key = nullptr, *DelKey = nullptr,
            *AltKey = nullptr, *EscKey = nullptr, *OkKey = nullptr, *StartKey = nullptr;
    QWidget *Power_LED = nullptr, *Run_LED = nullptr, *Error_LED = nullptr;
    QTimer *Timer1 = nullptr, *tmrInfinit = nullptr, *tmrBlinkingPowerLEDTimer = nullptr,
           *tmrBlinkingRunStopLEDTimer = nullptr, *tmrBlinkingErrorLEDTimer = nullptr, *tmrTimeDifferance = nullptr;

    // picPelion's events, as the picture hands them over.
    void PictureMouseDown(double x, double y);
    void PictureMouseUp(double x, double y);
    void PictureKeyDown(int keyCode);
    void PictureKeyUp(int keyCode);
    // One firmware pass (tmrInfinit's tick); public for the benchmark.
    void tmrInfinit_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmDevSimulation(const SimkelExports& simkel, QWidget* parent);
    void BuildControls();
    void Form_Load();
    void FitToScreen();
    void SyncOutputs();
    QTimer* TimerOf(DevSimTimer t) const;
    void SwitchTimer(DevSimTimer t, bool on);

    std::unique_ptr<DevSimulation> panel_;
    QImage lcd_;
    SimkelSurface surface_{};
    std::array<QWidget*, 8> keyShapes_{};  // in KeypadKeyAreas() order
    QElapsedTimer displayShown_;
    qint64 nextFrameMs_ = 0;
    bool outputsSynced_ = false;
    uint32_t outputsShown_ = 0;
    uint8_t ledsShown_ = 0;
    bool closed_ = false;
    bool syncing_ = false;
};

// Sets Enabled of the main window's menus File to Help (Analog and What's New are left), its
// toolbar and the ladder window's drawing area, and of the element palette.
void EnableMenusForSimulation(bool enabled);

}  // namespace lumora
