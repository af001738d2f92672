#include "simulation/sim_run.h"

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_gates.h"
#include "link/device_identity.h"
#include "link/device_probe.h"
#include "link/device_requests.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
#include "model/device_models.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/used_flags.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"
#include "simulation/io_panel_state.h"
#include "simulation/run_tables.h"
#include "simulation/scan.h"
#include "simulation/sim_reset.h"
#include "simulation/text_helpers.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace lumora {

bool gblnWithDevice = false;
bool gblnRunStartsWithDevice = false;
RunCounts gRunCounts;
Hook<void()> gRunDisplayRefresh{"gRunDisplayRefresh"};
Hook<bool()> gRunParametersRefresh{"gRunParametersRefresh", "run_parameters"};
Hook<void()> gRunEnded{"gRunEnded"};
RunWindowHooks gRunWindows;

namespace {

constexpr std::string_view kTitle = "Lumora";

// A run has started and not ended yet: the end steps run once per run, also when the main
// window's close ends the run while its loop yields and the loop then ends it as well.
bool gRunOpen = false;

// The models with a text display: Telvik RA-KM10, RB-KM10, RC-KM10; Mardun RA-KM9, RB-KM9.
bool ModelHasDisplay() { return ModelHasTextDisplay(gintModel); }

bool SerialLink() { return !gblnEthernet; }

// The steady pass clock of a run and its display tick.
class PassClock {
public:
    explicit PassClock(int64_t period) : period_(period) {
        const int64_t now = Pump().MonotonicMicros();
        nextPass_ = now;
        nextDisplay_ = now;
    }
    // Lets pending events run until the next pass is due (at once when it is due already).
    void Yield() {
        const int64_t now = Pump().MonotonicMicros();
        if (period_ > 0 && now < nextPass_)
            Pump().WaitMicros(nextPass_ - now);
        else
            Pump().ProcessPendingEvents();
        // A late pass is not caught up: the next one is a period after this one at the latest.
        nextPass_ = std::max(nextPass_ + period_, Pump().MonotonicMicros());
    }
    // True once per display tick.
    bool DisplayDue() {
        const int64_t now = Pump().MonotonicMicros();
        if (now < nextDisplay_) return false;
        nextDisplay_ = std::max(nextDisplay_ + kDisplayMicros, now);
        return true;
    }

private:
    int64_t period_;
    int64_t nextPass_;
    int64_t nextDisplay_;
};

bool ColourLadder() {
    LadderColourService* ladder = LadderColourSlot().Get();
    return !ladder || ladder->ColourLadderStates();
}

// The display steps of a pass when the display is due; false ends the run.
bool Display(PassClock& clock) {
    if (!clock.DisplayDue()) return true;
    ++gRunCounts.displays;
    if (!ColourLadder()) return false;
    return RefreshOpenDialogs() != 0;
}

void ShowRunError(const std::exception& e) { ShowUnexpectedError(e); }

// The device's status block said something is wrong with it.
void ShowDeviceStatusError() {
    MsgBox(TableText(327, "Communication error on device."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
}

}  // namespace

bool RunProgramHasErrors() {
    bool errors = !CompileProgram();
    if (ErrorListHasErrors()) errors = true;
    if (errors)
        MsgBox(TableText(4257, "Few errors have been noticed while compiling the program. ") +
                   TableText(4258, "Please verify the program before proceeding."),
               MsgButtons::Ok, MsgIcon::Information);
    return errors;
}

void RunWithDeviceCommand() {
    constexpr HelpTopic kFirmwareHelpTopic = HelpTopic::Firmware;
    auto busy = [](bool on) { gRunWindows.setWaitCursor(on); };
    for (;;) {
        if (!ConfirmLeaveRunMode() || !MakePortReady()) return;
        busy(true);
        gblnCommError = false;
        // Identification; when the serial port does not open, it and the series check are skipped.
        bool identified = true;
        if (!gblnEthernet) {
            if (OpenSerialPort()) {
                const bool same = IdentifyDeviceModel();
                busy(false);
                CloseSerialPort();
                if (!same) return;
            } else {
                identified = false;
            }
        } else {
            const bool same = IdentifyDeviceModel();
            busy(false);
            if (!same) return;
        }
        if (identified && !gstrDeviceModelName.empty() &&
            gstrDeviceModelName.compare(0, 2, std::string(Series().firmwarePrefix)) != 0) {
            busy(false);
            MsgBoxWithHelp(kCompatibilityText, MsgButtons::Ok, MsgIcon::Critical, kTitle, kFirmwareHelpTopic);
            return;
        }
        busy(true);
        const bool found = ProbeDevice();
        const ProbeNext next = TakeProbeOutcome();
        busy(false);
        if (next == ProbeNext::TryAgain) continue;
        if (next == ProbeNext::End || !found) {
            gRunWindows.setRunCommandsEnabled(true);
            return;
        }
        gRunWindows.setRunCommandsEnabled(false);
        SimulateWithDevice();
        gRunWindows.setRunCommandsEnabled(true);
        return;
    }
}

int16_t PrepareSimulation() {
    gRunWindows.clearRungSelection();
    if (RunProgramHasErrors()) return 0;
    gRunWindows.hideEditingWindows();
    // The panel starts with every input clear and every slider at 0.
    ClearPanelInputs();
    ResetPanelSliders();
    gRunWindows.showIoPanel();
    ResetSimulation();
    for (int n = 0; n < 16; ++n) {
        TimerRunState.ElapsedSeconds[n] = 0;
        gintTimerBaseChanged[n] = 0;
        gintTimerPresetChanged[n] = 0;
        gintTimerAwaitEdge[n] = 0;
    }
    gRunWindows.prepareDeviceScreen(ModelHasDisplay());
    gRunWindows.drawSelectedCell();
    UpdateBlockUsedFlags();
    ConvertTimerPresets();
    ConvertCounterPresets();
    if (IsTelvik()) ConvertHourMeterPresets();
    return CompileProgram() ? -1 : 0;
}

int16_t SimulateWithPC() {
    gRunCounts = {};
    gRunOpen = true;
    try {
        gRunWindows.rememberSelectedCell();
        gblnRunMode = true;
        gblnRunStartsWithDevice = false;
        if (!PrepareSimulation()) {
            EndSimulation();
            return 0;
        }
        gblnWithDevice = false;
        gPanelHooks.rowsEnabledChanged();
        if (ModelHasDisplay()) gRunWindows.showDeviceScreen(true);
        gRunWindows.buildCellMenu();
        gRunWindows.focusLadder();
        PassClock clock(kPcPassMicros);
        for (;;) {
            if (!gblnRunMode) {
                gRunWindows.buildCellMenu();
                EndSimulation();
                gRunWindows.reselectRememberedCell();
                return 0;
            }
            clock.Yield();
            // Stop, Shift+F5 or closing the main window during the yield: no scan after it.
            if (!gblnRunMode) continue;
            ++gRunCounts.passes;
            if (PcScan(0) != kScanDone || !Display(clock)) {
                EndSimulation();
                return 0;
            }
        }
    } catch (const std::exception& e) {
        EndSimulation();
        ShowRunError(e);
    }
    return 0;
}

int16_t SimulateWithDevice() {
    gRunCounts = {};
    gRunOpen = true;
    try {
        gblnRunMode = true;
        gblnRunStartsWithDevice = true;
        gintCommAbort[0] = 0;
        // The device's password guards every run that drives its outputs.
        if (!CheckDevicePassword() || !CheckDeviceExtensionModules() || !PrepareSimulation() || !SendDeviceBlock8()) {
            EndSimulation();
            return 0;
        }
        const bool statusCheck = IsDeviceInfoCodeAbove2();
        if (statusCheck && ReadDeviceStatus()) {
            ShowDeviceStatusError();
            EndSimulation();
            return 0;
        }
        gblnWithDevice = true;
        // The panel's input rows now show the device's inputs and take no clicks.
        gPanelHooks.rowsEnabledChanged();
        if (SerialLink() && !OpenSerialPort()) {
            gblnWithDevice = false;
            EndSimulation();
            return 0;
        }
        if (ModelHasDisplay()) gRunWindows.showDeviceScreen(false);
        gRunWindows.focusLadder();
        PassClock clock(0);
        for (;;) {
            if (!gblnRunMode) break;
            clock.Yield();
            if (!gblnRunMode) break;
            ++gRunCounts.passes;
            if (statusCheck) {
                if (ReadDeviceStatus()) {
                    ShowDeviceStatusError();
                    break;
                }
                // The status request closes the serial port behind it; the run keeps it open.
                if (SerialLink() && !SerialPortIsOpen() && !OpenSerialPort()) break;
            }
            if (gblnCommError) {
                // An exchange failed without ending its step: end now, and the device is stopped.
                gblnCommError = false;
                break;
            }
            if (!ReadDeviceInputs() || !ReadDeviceAnalogInputs()) break;
            if (PcScan(1) != kScanDone) break;
            if (!WriteDeviceOutputs() || !Display(clock)) break;
        }
        EndSimulation();
    } catch (const std::exception& e) {
        ShowRunError(e);
        EndSimulation();
    }
    return 0;
}

int16_t EndSimulation() {
    if (!gRunOpen) {
        gblnRunMode = false;
        return 0;
    }
    gRunOpen = false;
    try {
        if (gblnWithDevice) {
            if (SerialLink()) CloseSerialPort();
            // After a failed exchange the device is not sent the stop command.
            if (!gblnCommError) StopDevice();
        }
        gblnRunMode = false;
        gblnWithDevice = false;
        gPanelHooks.rowsEnabledChanged();
        gRunWindows.unloadRunWindows();
        ResetPanelSliders();
        gRunEnded();
        gRunWindows.showEditingWindows();
    } catch (const std::exception& e) {
        if (SerialLink()) CloseSerialPort();
        gblnRunMode = false;
        gblnWithDevice = false;
        ShowRunError(e);
    }
    return 0;
}

int16_t ReadDeviceInputs() {
    std::vector<uint8_t> bytes(5, 0);
    if (!ReadDiscreteInputs(0, 40, 5, bytes)) return 0;
    DeviceScreenVisibleService* visible = DeviceScreenVisibleSlot().Get();
    const bool screen = visible && visible->DeviceScreenVisible();
    static const int kNoBases[4] = {kOperandBaseI, kOperandBaseJ, kOperandBaseK, kOperandBaseL};
    for (int byte = 0; byte < 5; ++byte) {
        for (int i = 0; i < 8; ++i) {
            const int16_t b = (bytes[static_cast<size_t>(byte)] >> i) & 1;
            if (byte < 4) {
                gintOperandImage[kNoBases[byte] + i] = b;
                gintOperandImage[kNoBases[byte] + 8 + i] = static_cast<int16_t>(1 - b);
                SetPanelCheck(8 * byte + i, b);
            } else if (screen) {
                // A key held on the device is pressed again in every pass; a clear bit releases it.
                gRunWindows.deviceScreenKey(i, b == 1);
            }
        }
    }
    return -1;
}

int16_t ReadDeviceAnalogInputs() {
    std::vector<uint16_t> values(8, 0);
    if (!ReadAnalogRegisters(values)) return 0;
    const int16_t maximum = PanelSliderMaximum();
    for (int k = 0; k < 8; ++k) SetPanelSlider(k, std::min<int>(values[static_cast<size_t>(k)], maximum));
    return -1;
}

int16_t WriteDeviceOutputs() {
    std::vector<uint8_t> data(2, 0);
    auto bits = [](int base) {
        uint8_t v = 0;
        for (int n = 0; n < 4; ++n)
            if (gintOperandImage[base + n] == 1) v = static_cast<uint8_t>(v | (1 << n));
        return v;
    };
    data[0] = bits(kOperandBaseQ);
    if (gintExtModules[0]) data[0] = static_cast<uint8_t>(data[0] | (bits(kOperandBaseU) << 4));
    if (gintExtModules[1]) data[1] = bits(kOperandBaseV);
    if (gintExtModules[2]) data[1] = static_cast<uint8_t>(data[1] | (bits(kOperandBaseW) << 4));
    return WriteOutputCoils(0, 16, 2, data) ? -1 : 0;
}

int16_t RefreshOpenDialogs() {
    try {
        gRunDisplayRefresh();
        return gRunParametersRefresh.Ask(true) ? -1 : 0;
    } catch (const std::exception& e) {
        ShowRunError(e);
        return 0;
    }
}

}  // namespace lumora
