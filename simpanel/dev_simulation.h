// The device simulator's front panel without its window: what frmDevSimulation shows and what
// it sends to Simkel. The window owns one DevSimulation per opening, hands every event of its
// controls and timers to it and then shows the state it holds: the visibility and pictures of
// the modules, switches, loads, keys and LEDs, the slider values and labels, which of its
// timers run. Simkel is reached only through the bound exports.
#pragma once

#include "simpanel/simkel_binding.h"
#include "simpanel/simulator_image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumora {

// The window's timers.
enum class DevSimTimer : int {
    Timer1,                      // 20 ms, the start-up repaints
    tmrInfinit,                  // the firmware passes: 10 ms, a pass for each millisecond (Mardun 50 ms, one pass)
    tmrBlinkingPowerLEDTimer,    // 500 ms
    tmrBlinkingRunStopLEDTimer,  // 500 ms
    tmrBlinkingErrorLEDTimer,    // 200 ms
    tmrTimeDifferance,           // 1000 ms, the start key's clock
};
inline constexpr int kDevSimTimerCount = 6;
int DevSimTimerInterval(DevSimTimer timer);
// The Telvik pass timer ticks every 10 ms and runs as many passes as milliseconds have passed
// since its last tick, at most kMaxPassesPerTick: the device keeps its time by its own 50 ms
// tick, which a pass only samples, so fewer, fuller ticks keep its timers, display slices and
// keys while the window costs a fraction of a 1 ms timer.
inline constexpr int kPassTimerMs = 10;
inline constexpr int kMaxPassesPerTick = 2 * kPassTimerMs;

// Modules in the order of Simkel's exports.
enum DevSimModuleIndex : int { kModuleBase = 0, kModuleExtA = 1, kModuleExtB = 2, kModuleExtC = 3 };

// Model groups of the current edition (gintModel): the LCD models have a keypad and a display,
// the LED models one start key and the Power, Run and Error LEDs; 1 and 3 are the DC models
// with voltage sliders on inputs 7 and 8.
bool IsLcdPanelModel(int model);
bool IsLedPanelModel(int model);
bool IsDcPanelModel(int model);
// The mode InitialiseDLL gets: the model, model 4 as 0 and 5 as 2 (Telvik).
uint16_t SimulatorModeOf(int model);

// A keypad key of the LCD models: its shape, device code, PC key (Windows key code) and area
// on the device picture in pixels, both bounds included.
struct KeypadKeyArea {
    const char* shape;
    uint8_t code;
    int pcKey;
    int left, top;  // the area is left..left+17, top..top+17
    bool Holds(double x, double y) const { return left <= x && x <= left + 17 && top <= y && y <= top + 17; }
};
// In the order they are tested: Del, Alt, OK, Esc, Z1, Z2, Z3, Z4.
const std::array<KeypadKeyArea, 8>& KeypadKeyAreas();
// The start key's area of the LED models (one pixel lower in the Mardun edition).
KeypadKeyArea StartKeyArea();
inline constexpr int kDevicePictureWidth = 243, kDevicePictureHeight = 308;

// Windows key codes the panel maps.
inline constexpr int kVkReturn = 13, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40,
                     kVkInsert = 45, kVkDelete = 46;

// Start-key release codes (StartKeyReleaseCode).
inline constexpr uint8_t kStartKeyShort = 9, kStartKeyMiddle = 10, kStartKeyLong = 11;

// What the panel shows of one module.
struct DevSimModule {
    bool visible = true;                // the picture and everything that belongs to it
    std::array<uint8_t, 8> chkInput{};  // input switches, 1 on
    std::array<bool, 8> inputOn{};      // picture "I_ON" (else "I_OFF")
    std::array<bool, 8> inputLed{};
    std::array<bool, 4> outputOn{};  // picture "Q_ON" (else "Q_OFF")
    std::array<bool, 4> outputLed{};
    std::array<int, 2> scrVolt{};  // slider values (0 at the top = full voltage)
    std::array<std::string, 2> lblVolt;
    bool slidersVisible = false;
};

// The window's own services the panel uses.
struct DevSimHost {
    std::function<void(DevSimTimer, bool)> switchTimer;  // the window's QTimer on or off
    std::function<void()> processEvents;                 // let pending window events run
    std::function<void()> focusPicture;                  // the keyboard focus to picPelion
    std::function<void(int)> sleep;                      // the blocking waits at load and close
    std::function<void(bool)> enableMenus;               // EnableMenusForSimulation and Form2
    std::function<uint64_t()> nowMs;                     // a steady clock in ms (unset: the system's)
};

class DevSimulation {
public:
    DevSimulation(const SimkelExports& simkel, DevSimHost host);

    // Form_Load: writes the data file first (ImageError leaves nothing started), then the
    // pictures, Simkel's start and Timer1.
    void Load();
    // Form_QueryUnload: stops Simkel, reads the program back unless a PC run goes on, deletes
    // the data file of a saved program. Returns true when the program was read back (the
    // caller redraws the ladder and checks it); `changed` says whether it differed. Errors
    // (ImageError) end the steps and reach the caller.
    bool Close(bool& changed);
    // A window that goes without closing (the main window ends): Simkel and the timers stop,
    // nothing is read back.
    void Abandon();

    // Timers.
    bool Timer1Tick();                   // true: repaint picPelion now
    void InfinitTick(intptr_t surface);  // one firmware pass
    void BlinkPowerTick() { powerLed = !powerLed; }
    void BlinkRunTick() { runLed = !runLed; }
    void BlinkErrorTick() { errorLed = !errorLed; }
    void TimeDifferanceTick();

    // Input switches and sliders: setting a value runs its handler when it changed, as a
    // user's click or an arrow step does.
    void SetInput(int module, int index, bool on);
    void SetSlider(int module, int index, int value);
    void SupplyClick();

    // picPelion's mouse and keys (picture pixels; Windows key codes).
    // A key press reaches the device at once, but what follows it (its release, the next key)
    // waits until a firmware pass has read the press, so that no press is lost however short.
    void MouseDown(double x, double y);
    void MouseUp(double x, double y);
    void KeyDown(int keyCode);
    void KeyUp(int keyCode);

    // The state shown.
    int model() const { return model_; }
    bool lcd() const { return IsLcdPanelModel(model_); }
    int sliderMax() const;
    int VoltageCount(int module, int index) const { return sliderMax() - modules[module].scrVolt[index]; }
    bool TimerOn(DevSimTimer t) const { return timers_[static_cast<int>(t)]; }
    const SimulatorHandOver& handOver() const { return handOver_; }

    std::array<DevSimModule, 4> modules;
    std::array<bool, 8> keyVisible{};  // in KeypadKeyAreas() order
    bool startKeyVisible = false;
    bool powerLed = false, runLed = false, errorLed = false;
    bool supplyOn = true;
    std::string supplyPicture = "AC_ON";  // chkSupply
    std::string check1Picture = "AC_ON";  // the outputs' supply
    std::array<bool, 6> busSegments{};    // lnC1/lnC2 0..5 in pairs
    std::array<bool, 4> busDrops{};       // lnC1Base/lnC2Base, lnC1_ExtA/lnC2_ExtA ...

    // Form-level state.
    uint8_t bytInputMaskBase = 0, bytInputMaskExtA = 0, bytInputMaskExtB = 0, bytInputMaskExtC = 0;
    bool blnRunLedSteady = false;
    bool blnStartKeyLongHold = false;
    double dblStartKeySeconds = 0;
    int intRefreshTicks = 0;
    std::array<uint8_t, 4> bytOutputsShown{};

private:
    uint8_t& Mask(int module);
    void Switch(DevSimTimer t, bool on);
    void Focus();
    void InputClick(int module, int index);
    void SliderChange(int module, int index);
    void RefreshOutputs();
    bool OnePass(intptr_t surface);
    uint64_t NowMs() const;
    // Keys to the device in order: a press is held back while an earlier one is unread.
    void SendKey(bool press, uint8_t code);
    void DeliverKeys();
    void ResendVoltages();
    void SendVoltage(int module, uint16_t count7, uint16_t count8);
    void ToggleRunLed();
    void StartKeyPress();
    void StartKeyRelease();
    void ShowReleasedKeys();
    void LoadModelPictures();
    void HideAbsentModules();
    void HideUnusedBusLines();
    void ShowSupplyPictures();
    void ResetInputPictures();

    SimkelExports simkel_;
    DevSimHost host_;
    SimulatorHandOver handOver_;
    int model_ = 0;
    bool fitted_[3] = {};
    std::array<bool, kDevSimTimerCount> timers_{};
    struct KeyEvent {
        bool press;
        uint8_t code;
    };
    std::vector<KeyEvent> keys_;  // waiting for the device to read the press before them
    bool pressUnread_ = false;
    bool passClockSet_ = false;
    uint64_t lastPassMs_ = 0;
};

}  // namespace lumora
