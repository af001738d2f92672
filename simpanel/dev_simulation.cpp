/*
 * Keeps the state of the simulated device's panel (lamps, keys, inputs, sliders) and carries it to
 * and from the Simkel library, while timers, focus and menus are left to the host's callbacks.
 * Load writes the program file, starts the library and then Timer1, which after a few repaints
 * hands over to the pass timer. InfinitTick runs firmware passes, takes over the outputs and
 * delivers waiting keys. Input and slider changes meet in one mask per module, which goes to the
 * library. Close stops the timers and the library before the program is read back.
 */
#include "simpanel/dev_simulation.h"

#include "editions/series.h"
#include "model/device_models.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/small_routines.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace lumora {

namespace {

// Each row gives the picture's name, the code sent to the library, the PC key and the position. A
// row's index is also its index in keyVisible.
constexpr std::array<KeypadKeyArea, 8> kKeys = {{
    {"DelKey", 3, kVkDelete, 166, 100},
    {"AltKey", 4, kVkInsert, 210, 100},
    {"OkKey", 6, kVkReturn, 210, 201},
    {"EscKey", 1, kVkEscape, 166, 201},
    {"Z1Key", 5, kVkLeft, 168, 151},
    {"Z2Key", 7, kVkDown, 189, 176},
    {"Z3Key", 0, kVkRight, 208, 151},
    {"Z4Key", 2, kVkUp, 189, 126},
}};
// Must follow OkKey's place in kKeys, because MouseUp uses it to recognise the key after which the
// voltages are sent again.
constexpr int kOkKeyIndex = 2;

// Slider thresholds on the bar's value (input switches) and on the count (sliders).
constexpr int kSwitchOnValue = 205, kSwitchOffValue = 614;
// Counts from 409 to 818 leave the input as it was, so a slider resting near one threshold does
// not make it flicker.
constexpr int kCountOff = 409, kCountOn = 818;

// Pads with zeros, so 57 becomes "0057"; SliderChange relies on the width when it puts a point
// after the second digit.
std::string FourDigits(int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", count);
    return text;
}

// Skips everything that is not a digit, so "05.12" gives 512, and a label without digits gives 0.
int LabelCount(const std::string& label) {
    int value = 0;
    for (char c : label)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

}  // namespace

int DevSimTimerInterval(DevSimTimer timer) {
    switch (timer) {
        case DevSimTimer::Timer1:
            return 20;
        case DevSimTimer::tmrInfinit:
            // Mardun does one pass a tick, while Telvik makes up for the time between ticks in
            // InfinitTick.
            return IsMardun() ? 50 : kPassTimerMs;
        case DevSimTimer::tmrBlinkingPowerLEDTimer:
            return 500;
        case DevSimTimer::tmrBlinkingRunStopLEDTimer:
            return 500;
        case DevSimTimer::tmrBlinkingErrorLEDTimer:
            return 200;
        case DevSimTimer::tmrTimeDifferance:
            return 1000;
    }
    return 1000;
}

bool IsLcdPanelModel(int model) { return ModelHasTextDisplay(model); }
bool IsLedPanelModel(int model) { return IsXModel(model); }
bool IsDcPanelModel(int model) { return ModelHasDcSupply(model); }

uint16_t SimulatorModeOf(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    // A model without an entry in the device table passes its own number as the mode.
    return info ? info->simulatorMode : static_cast<uint16_t>(model);
}

const std::array<KeypadKeyArea, 8>& KeypadKeyAreas() { return kKeys; }

// The code 0 here is not what gets sent: StartKeyRelease picks the code from how long the key was
// held.
KeypadKeyArea StartKeyArea() { return {"StartKey", 0, kVkReturn, 105, IsMardun() ? 167 : 166}; }

DevSimulation::DevSimulation(const SimkelExports& simkel, DevSimHost host) : simkel_(simkel), host_(std::move(host)) {
    model_ = gProgram.gintModel;
    // fitted_ counts the extensions from 0, while modules and the masks have the base at 0, so
    // fitted_[m] belongs to modules[m + 1].
    for (int m = 0; m < 3; ++m) fitted_[m] = gProgram.gintExtModules[m] != 0;
}

int DevSimulation::sliderMax() const { return Series().analogSliderMaximum; }

// Returns a reference so that callers can change single bits in place. Any number other than the
// three extensions gives the base mask.
uint8_t& DevSimulation::Mask(int module) {
    switch (module) {
        case kModuleExtA:
            return bytInputMaskExtA;
        case kModuleExtB:
            return bytInputMaskExtB;
        case kModuleExtC:
            return bytInputMaskExtC;
        default:
            return bytInputMaskBase;
    }
}

void DevSimulation::Switch(DevSimTimer t, bool on) {
    // The state is recorded even when the host has no callback, so the logic also runs without a
    // window.
    timers_[static_cast<int>(t)] = on;
    if (host_.switchTimer) host_.switchTimer(t, on);
}

void DevSimulation::Focus() {
    if (host_.focusPicture) host_.focusPicture();
}

// ---- Lifecycle -------------------------------------------------------------------------------
void DevSimulation::Load() {
    // The program goes into the data file before anything is shown or started.
    WriteSimulatorProgram(handOver_);

    // Not steady means that the first short start key makes the run lamp steady in ToggleRunLed.
    blnRunLedSteady = false;
    if (lcd()) {
        startKeyVisible = false;
        powerLed = runLed = errorLed = false;
        Switch(DevSimTimer::tmrBlinkingErrorLEDTimer, false);
        Switch(DevSimTimer::tmrBlinkingRunStopLEDTimer, false);
        Switch(DevSimTimer::tmrBlinkingPowerLEDTimer, false);
        Switch(DevSimTimer::tmrTimeDifferance, false);
    } else {
        // Models without the LCD start with the power lamp lit and the run lamp blinking.
        Switch(DevSimTimer::tmrBlinkingRunStopLEDTimer, true);
        Switch(DevSimTimer::tmrBlinkingErrorLEDTimer, false);
        Switch(DevSimTimer::tmrBlinkingPowerLEDTimer, false);
        Switch(DevSimTimer::tmrTimeDifferance, false);
        powerLed = true;
        runLed = true;
        errorLed = false;
    }
    if (host_.enableMenus) host_.enableMenus(false);
    if (host_.sleep) host_.sleep(1000);

    bytInputMaskBase = bytInputMaskExtA = bytInputMaskExtB = bytInputMaskExtC = 0;
    // The order matters: LoadModelPictures shows the sliders of every module on a DC model, and
    // HideAbsentModules then takes away those of modules that are not fitted.
    LoadModelPictures();
    HideAbsentModules();
    ResetInputPictures();
    ShowSupplyPictures();
    HideUnusedBusLines();

    // The library gets the path of the file written at the top of Load, so that write has to come
    // first.
    simkel_.InitialiseDLL(handOver_.path.c_str(), SimulatorModeOf(model_));
    simkel_.StartDLLTimer();
    // The pass timer is not started here; Timer1Tick does it once the first repaints are done.
    Switch(DevSimTimer::Timer1, true);
}

// Returns whether the program was read back; changed carries the result of that reading and stays
// false without one.
bool DevSimulation::Close(bool& changed) {
    changed = false;
    // No pass and no blink after this point.
    for (int t = 0; t < kDevSimTimerCount; ++t) Switch(static_cast<DevSimTimer>(t), false);
    // The library is stopped, and given a second where the host can sleep, before its file is read
    // or removed.
    simkel_.EndDLLTimer();
    if (host_.sleep) host_.sleep(1000);
    if (host_.enableMenus) host_.enableMenus(true);
    bool readBack = false;
    // In run mode the program in the editor is left as it is.
    if (!gblnRunMode) {
        changed = ReadSimulatorProgramBack(handOver_);
        readBack = true;
    }
    // Comes after the read-back, which needs the file. A program without a path keeps its
    // hand-over file.
    if (!gstrProgramPath.empty()) std::remove(handOver_.path.c_str());
    return readBack;
}

// The short way out: timers and library stop, but nothing is waited for, read back or removed. An
// empty path is taken to mean that Load never got as far as the library.
void DevSimulation::Abandon() {
    for (int t = 0; t < kDevSimTimerCount; ++t) Switch(static_cast<DevSimTimer>(t), false);
    if (!handOver_.path.empty()) simkel_.EndDLLTimer();
}

void DevSimulation::LoadModelPictures() {
    const bool keypad = lcd();
    // A visible key picture means a released key; pressing hides it.
    for (bool& v : keyVisible) v = keypad;
    startKeyVisible = !keypad;
    for (auto& m : modules) m.slidersVisible = IsDcPanelModel(model_);
}

void DevSimulation::HideAbsentModules() {
    for (int m = 0; m < 3; ++m) {
        DevSimModule& module = modules[m + 1];
        module.visible = fitted_[m];
        if (!fitted_[m]) module.slidersVisible = false;
    }
}

// The segments go in pairs, one for each extension, and a pair stays if its own module or a later
// one is fitted. With only ExtB fitted, segments 4 and 5 go, 0 to 3 stay, and of the extensions'
// drops only ExtB's remains.
void DevSimulation::HideUnusedBusLines() {
    busSegments.fill(true);
    busDrops.fill(true);
    for (int m = 0; m < 3; ++m) busDrops[m + 1] = fitted_[m];  // a module's own drop lines
    if (!fitted_[2]) busSegments[4] = busSegments[5] = false;
    if (!fitted_[1] && !fitted_[2]) busSegments[2] = busSegments[3] = false;
    if (!fitted_[0] && !fitted_[1] && !fitted_[2]) {
        busSegments[0] = busSegments[1] = false;
        busDrops[0] = false;
    }
}

void DevSimulation::ShowSupplyPictures() {
    supplyPicture = IsDcPanelModel(model_) ? "DC_ON" : "AC_ON";
    check1Picture = "AC_ON";
}

void DevSimulation::ResetInputPictures() {
    for (int m = 0; m < 4; ++m) {
        DevSimModule& module = modules[m];
        module.chkInput.fill(0);
        module.inputOn.fill(false);
        module.inputLed.fill(false);
        module.outputOn.fill(false);
        module.outputLed.fill(false);
        // The slider runs backwards: its maximum stands for no voltage, which is why the labels
        // start at zero.
        module.scrVolt = {sliderMax(), sliderMax()};
        module.lblVolt = {IsMardun() ? "0000" : "00.00", IsMardun() ? "0000" : "00.00"};
    }
    // Matches the cleared output pictures, so the first RefreshOutputs changes only those outputs
    // that are on.
    bytOutputsShown.fill(0);
}

// ---- Timers ----------------------------------------------------------------------------------
bool DevSimulation::Timer1Tick() {
    bool repaint = false;
    // Counts 0 to 3 only ask for a repaint; at 4 the timer switches itself off and the passes
    // begin.
    if (intRefreshTicks < 4) {
        repaint = true;
    } else {
        Switch(DevSimTimer::Timer1, false);
        Switch(DevSimTimer::tmrInfinit, true);
    }
    ++intRefreshTicks;
    return repaint;
}

uint64_t DevSimulation::NowMs() const {
    // A host clock takes precedence. The steady clock does not jump when the system time is set,
    // so the difference between two ticks stays meaningful.
    if (host_.nowMs) return host_.nowMs();
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void DevSimulation::InfinitTick(intptr_t surface) {
    // Mardun: one pass a 50 ms tick. Telvik: a pass for each millisecond since the last tick.
    int passes = 1;
    if (IsTelvik()) {
        const uint64_t now = NowMs();
        // The first tick has nothing to measure from and makes one pass, as does a tick at an
        // unchanged time. Otherwise 12 ms since the last tick give 12 passes, up to
        // kMaxPassesPerTick.
        if (passClockSet_ && now > lastPassMs_)
            passes = now - lastPassMs_ >= static_cast<uint64_t>(kMaxPassesPerTick)
                         ? kMaxPassesPerTick
                         : static_cast<int>(now - lastPassMs_);
        passClockSet_ = true;
        // Set to now even when the passes were capped, so time beyond the cap is dropped and not
        // caught up later.
        lastPassMs_ = now;
    }
    // Keys are delivered after each pass, not after each tick, so a press and its release waiting
    // together still get separate passes.
    for (int i = 0; i < passes; ++i) {
        const bool ok = OnePass(surface);
        DeliverKeys();
        if (!ok) break;  // an error shown: the next tick goes on
    }
}

// One firmware pass; false when it ended in the error display.
bool DevSimulation::OnePass(intptr_t surface) {
    uint8_t status = simkel_.RunInfiniteLoopFunction(surface);
    // The pass has had its chance to read the key, so DeliverKeys may hand over the next one.
    pressUnread_ = false;
    if (status == 0) {
        RefreshOutputs();
        Switch(DevSimTimer::tmrBlinkingErrorLEDTimer, false);
        errorLed = false;
        return true;
    }
    // A non-zero status is checked with a second pass. Only a 1 from that pass on an LED model
    // brings up the error lamp, and not during a long hold of the start key, when the power lamp
    // is blinking instead.
    status = simkel_.RunInfiniteLoopFunction(surface);
    if (status == 1 && !blnStartKeyLongHold && IsLedPanelModel(model_)) {
        runLed = false;
        // Failing passes repeat, so the host is asked to start the blinking only once.
        if (!TimerOn(DevSimTimer::tmrBlinkingErrorLEDTimer)) Switch(DevSimTimer::tmrBlinkingErrorLEDTimer, true);
        Switch(DevSimTimer::tmrBlinkingRunStopLEDTimer, false);
        Switch(DevSimTimer::tmrBlinkingPowerLEDTimer, false);
        if (blnRunLedSteady) blnRunLedSteady = false;
        return false;
    }
    return true;
}

void DevSimulation::SendKey(bool press, uint8_t code) {
    // A keyboard's repeats of a press still waiting add nothing.
    if (press && !keys_.empty() && keys_.back().press && keys_.back().code == code) return;
    // A press must be seen by a pass before the next event reaches the library. On a quick click
    // the press goes out at once and the release waits for DeliverKeys. While anything is waiting,
    // new events queue up behind it to keep their order.
    if (pressUnread_ || !keys_.empty()) {
        // At most 64 events wait; later ones are dropped.
        if (keys_.size() < 64) keys_.push_back({press, code});
        return;
    }
    if (press) {
        simkel_.SetNewKeyCode(code);
        pressUnread_ = true;
    } else {
        simkel_.ResetNewKeyCode(code);
    }
}

void DevSimulation::DeliverKeys() {
    size_t i = 0;
    // Stops after handing over a press, while releases let the loop go on. From release A, press
    // B, release B, the first two go out now and the last after the next pass.
    while (i < keys_.size() && !pressUnread_) {
        const KeyEvent k = keys_[i++];
        if (k.press) {
            simkel_.SetNewKeyCode(k.code);
            pressUnread_ = true;
        } else {
            simkel_.ResetNewKeyCode(k.code);
        }
    }
    keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(i));
}

void DevSimulation::RefreshOutputs() {
    std::array<uint8_t, 4> now{};
    for (int m = 0; m < 4; ++m) now[m] = simkel_.UpdateOutputs[m]();
    const bool led = IsLedPanelModel(model_);
    for (int i = 0; i < 4; ++i) {
        for (int m = 0; m < 4; ++m) {
            const bool bit = (now[m] >> i) & 1;
            // Only bits that differ from the last pass are worked on: going from 0001 to 0011
            // touches output index 1 alone.
            if (bit == static_cast<bool>((bytOutputsShown[m] >> i) & 1)) continue;
            DevSimModule& module = modules[m];
            if (module.outputOn[i] == bit) continue;
            module.outputOn[i] = bit;
            // The extensions have output lamps on every model, the base only on LED models.
            if (m != kModuleBase || led) module.outputLed[i] = bit;
        }
    }
    bytOutputsShown = now;
}

void DevSimulation::TimeDifferanceTick() {
    dblStartKeySeconds += 1;
    // With a steady run lamp the length of the hold does not matter, because StartKeyRelease then
    // takes the short code anyway.
    if (blnRunLedSteady) return;
    // The lamps show while the key is held which code its release will send: from 2 seconds the
    // run lamp is dark, from 5 the power lamp blinks. The limits must match those in
    // StartKeyRelease.
    if (dblStartKeySeconds >= 2 && dblStartKeySeconds < 5) {
        runLed = false;
        Switch(DevSimTimer::tmrBlinkingRunStopLEDTimer, false);
    } else if (dblStartKeySeconds >= 5) {
        runLed = false;
        Switch(DevSimTimer::tmrBlinkingPowerLEDTimer, true);
        Switch(DevSimTimer::tmrBlinkingRunStopLEDTimer, false);
        Switch(DevSimTimer::tmrBlinkingErrorLEDTimer, false);
        // Keeps OnePass from replacing the blinking power lamp with the error display.
        blnStartKeyLongHold = true;
    }
}

// ---- Inputs and sliders ----------------------------------------------------------------------
void DevSimulation::SetInput(int module, int index, bool on) {
    if (module < 0 || module > 3 || index < 0 || index > 7) return;
    DevSimModule& m = modules[module];
    const uint8_t value = on ? 1 : 0;
    // Inputs and sliders set each other, and this test ends the circle. Switching input index 6 on
    // can move slider 0, whose SliderChange calls SetInput again with the same value. The new
    // value therefore has to be stored before InputClick is called.
    if (m.chkInput[index] == value) return;
    m.chkInput[index] = value;
    InputClick(module, index);
}

void DevSimulation::SetSlider(int module, int index, int value) {
    if (module < 0 || module > 3 || index < 0 || index > 1) return;
    // Values outside the range are moved to its nearest end, unlike a wrong module or index, which
    // is ignored.
    if (value < 0) value = 0;
    if (value > sliderMax()) value = sliderMax();
    DevSimModule& m = modules[module];
    if (m.scrVolt[index] == value) return;
    m.scrVolt[index] = value;
    SliderChange(module, index);
}

void DevSimulation::InputClick(int module, int index) {
    if (host_.processEvents) host_.processEvents();
    // No pass timer while mask, pictures and slider are being changed; it is switched on again
    // after the catch, so an exception does not stop the passes for good.
    Switch(DevSimTimer::tmrInfinit, false);
    try {
        DevSimModule& m = modules[module];
        const bool on = m.chkInput[index] == 1;
        const bool led = module != kModuleBase || IsLedPanelModel(model_);
        m.inputOn[index] = on;
        if (on)
            Mask(module) = static_cast<uint8_t>(Mask(module) | (1u << index));
        else
            Mask(module) = static_cast<uint8_t>(Mask(module) & ~(1u << index));
        if (led) m.inputLed[index] = on;
        // On DC models inputs 6 and 7 share their place with sliders 0 and 1, so the switch takes
        // its slider along.
        if (index >= 6 && IsDcPanelModel(model_)) {
            const int slider = index - 6;
            // The slider moves only if it contradicts the switch. Switching on with the slider at
            // 600 sends it to 0, the highest voltage, but at 100 it stays where the user left it.
            if (on && m.scrVolt[slider] > kSwitchOnValue) SetSlider(module, slider, 0);
            if (!on && m.scrVolt[slider] < kSwitchOffValue) SetSlider(module, slider, sliderMax());
        }
        simkel_.UpdateInputs[module](Mask(module));
        Focus();
    } catch (const std::exception&) {
        // The passes go on; nothing is shown.
    }
    Switch(DevSimTimer::tmrInfinit, true);
}

void DevSimulation::SliderChange(int module, int index) {
    if (host_.processEvents) host_.processEvents();
    Switch(DevSimTimer::tmrInfinit, false);
    try {
        DevSimModule& m = modules[module];
        int count7, count8;
        if (IsTelvik()) {
            // The counts are read back from the labels before the point goes in: 512 gives "0512",
            // then the count 512, then "05.12".
            m.lblVolt[0] = FourDigits(VoltageCount(module, 0));
            m.lblVolt[1] = FourDigits(VoltageCount(module, 1));
            count7 = LabelCount(m.lblVolt[0]);
            count8 = LabelCount(m.lblVolt[1]);
            m.lblVolt[0] = InsertText(m.lblVolt[0], ".", 2);
            m.lblVolt[1] = InsertText(m.lblVolt[1], ".", 2);
        } else {
            // Only the moved slider's label is renewed; the other count comes from the label it
            // already has.
            m.lblVolt[index] = FourDigits(VoltageCount(module, index));
            count7 = LabelCount(m.lblVolt[0]);
            count8 = LabelCount(m.lblVolt[1]);
        }
        // The library takes both voltages of a module in one call, so the unmoved one is sent too.
        simkel_.UpdateVoltage[module](static_cast<uint16_t>(count7), static_cast<uint16_t>(count8));
        const int counts[2] = {count7, count8};
        for (int k = 0; k < 2; ++k) {
            const int input = 6 + k;
            // A count of 300 clears the input, 900 sets it and 600 changes nothing.
            if (counts[k] < kCountOff) {
                // The mask is changed here as well as through SetInput, which returns early when
                // the switch already has this value.
                Mask(module) = static_cast<uint8_t>(Mask(module) & ~(1u << input));
                if (module != kModuleBase) m.inputLed[input] = false;
                SetInput(module, input, false);
            } else if (counts[k] > kCountOn) {
                Mask(module) = static_cast<uint8_t>(Mask(module) | (1u << input));
                if (module != kModuleBase) m.inputLed[input] = true;
                SetInput(module, input, true);
            }
        }
        // Simkel applies thresholds of its own to a voltage: the panel's mask follows at once,
        // so that both agree on inputs 7 and 8.
        simkel_.UpdateInputs[module](Mask(module));
        Focus();
    } catch (const std::exception&) {}
    Switch(DevSimTimer::tmrInfinit, true);
}

void DevSimulation::SendVoltage(int module, uint16_t count7, uint16_t count8) {
    // Voltage first, mask second, as in SliderChange: the library's own thresholds must not have
    // the last word on inputs 7 and 8.
    simkel_.UpdateVoltage[module](count7, count8);
    simkel_.UpdateInputs[module](Mask(module));
}

void DevSimulation::ResendVoltages() {
    for (int module = 0; module < 4; ++module) {
        // The base has no entry in fitted_ and is always sent.
        if (module != kModuleBase && !fitted_[module - 1]) continue;
        const DevSimModule& m = modules[module];
        int c7, c8;
        if (IsTelvik()) {
            c7 = VoltageCount(module, 0);
            c8 = VoltageCount(module, 1);
        } else {
            c7 = LabelCount(m.lblVolt[0]);
            c8 = LabelCount(m.lblVolt[1]);
        }
        SendVoltage(module, static_cast<uint16_t>(c7), static_cast<uint16_t>(c8));
    }
}

void DevSimulation::SupplyClick() {
    supplyOn = !supplyOn;
    supplyPicture = IsDcPanelModel(model_) ? "DC_ON" : "AC_ON";
    Focus();
}

// ---- Keys ------------------------------------------------------------------------------------
void DevSimulation::ShowReleasedKeys() {
    const bool keypad = lcd();
    for (bool& v : keyVisible) v = keypad;
    startKeyVisible = !keypad;
}

void DevSimulation::MouseDown(double x, double y) {
    if (lcd()) {
        for (size_t k = 0; k < kKeys.size(); ++k) {
            // The first key area holding the point takes the click, so one click presses at most
            // one key.
            if (!kKeys[k].Holds(x, y)) continue;
            keyVisible[k] = false;
            SendKey(true, kKeys[k].code);
            return;
        }
    } else if (IsLedPanelModel(model_)) {
        if (StartKeyArea().Holds(x, y)) StartKeyPress();
    }
}

void DevSimulation::MouseUp(double x, double y) {
    if (!lcd() && !IsLedPanelModel(model_)) return;
    // The pictures go back to released wherever the button is let go, even outside the key areas.
    ShowReleasedKeys();
    if (lcd()) {
        for (size_t k = 0; k < kKeys.size(); ++k) {
            if (!kKeys[k].Holds(x, y)) continue;
            SendKey(false, kKeys[k].code);
            if (static_cast<int>(k) == kOkKeyIndex && IsDcPanelModel(model_)) ResendVoltages();
            return;
        }
    } else if (StartKeyArea().Holds(x, y)) {
        StartKeyRelease();
    }
}

void DevSimulation::KeyDown(int keyCode) {
    if (lcd()) {
        for (const auto& k : kKeys)
            if (k.pcKey == keyCode) SendKey(true, k.code);
    } else if (IsLedPanelModel(model_) && keyCode == kVkReturn) {
        StartKeyPress();
    }
}

void DevSimulation::KeyUp(int keyCode) {
    if (lcd()) {
        for (const auto& k : kKeys) {
            if (k.pcKey != keyCode) continue;
            SendKey(false, k.code);
            // The same resending as MouseUp does for the OK key.
            if (keyCode == kVkReturn && IsDcPanelModel(model_)) ResendVoltages();
        }
    } else if (IsLedPanelModel(model_) && keyCode == kVkReturn) {
        StartKeyRelease();
    }
}

// Nothing goes to the library yet, since the code depends on the length of the hold. The count
// starts at zero, and a blinking error lamp is cleared.
void DevSimulation::StartKeyPress() {
    startKeyVisible = false;
    dblStartKeySeconds = 0;
    Switch(DevSimTimer::tmrTimeDifferance, true);
    errorLed = false;
    Switch(DevSimTimer::tmrBlinkingErrorLEDTimer, false);
    blnStartKeyLongHold = false;
}

void DevSimulation::StartKeyRelease() {
    startKeyVisible = true;
    Switch(DevSimTimer::tmrBlinkingPowerLEDTimer, false);
    Switch(DevSimTimer::tmrTimeDifferance, false);
    uint8_t code;
    // The timer counts whole seconds. A hold of 3 sends the middle code while the run lamp blinks,
    // but the short code when it is steady.
    if (blnRunLedSteady || dblStartKeySeconds < 2) {
        code = kStartKeyShort;
        ToggleRunLed();
    } else if (dblStartKeySeconds < 5) {
        code = kStartKeyMiddle;
        ToggleRunLed();
    } else {
        // The blinking may have stopped while the lamp was dark, so it is lit again. The run lamp
        // is not toggled after a long hold.
        powerLed = true;
        code = kStartKeyLong;
        blnStartKeyLongHold = false;
    }
    // Start key codes go out as releases, without a press before them.
    SendKey(false, code);
    if (IsLedPanelModel(model_) && IsDcPanelModel(model_)) ResendVoltages();
}

// Changes between blinking and steady. Going steady also lights the lamp, since the blink timer
// may have left it dark.
void DevSimulation::ToggleRunLed() {
    if (blnRunLedSteady) {
        blnRunLedSteady = false;
        Switch(DevSimTimer::tmrBlinkingRunStopLEDTimer, true);
    } else {
        blnRunLedSteady = true;
        Switch(DevSimTimer::tmrBlinkingRunStopLEDTimer, false);
        runLed = true;
    }
}

}  // namespace lumora
