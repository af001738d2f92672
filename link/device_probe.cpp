/*
 * Finds out whether a device answers, and under which Modbus ID, by sending a small read and
 * waiting for a valid reply. ProbeDevice moves gbytProbeStep through its steps while the CommError
 * functions change the same shared flags from the dialog and can end the loop. TakeProbeOutcome
 * then turns the flags into the caller's next move. ScanModbusIds is the longer search, for which
 * CommErrorStartScan resets the trial ID.
 */
#include "link/device_probe.h"

#include <exception>
#include <vector>

#include "link/comm_settings.h"
#include "link/device_requests.h"
#include "link/modbus_link.h"
#include "platform/message_box.h"
#include "platform/pump.h"

namespace lumora {

uint8_t gbytTrialId = 1;
bool gblnProbeTryAgain = false;
bool gblnProbeCancel = false;
ProbeHooks gProbeHooks;

const char* const kCommErrorDialogText =
    "The communication with the device was unsuccessful because \n"
    "1. The communication cable may be faulty or not connected or \n"
    "2. The device may not be powered ON.\n"
    "\n"
    "Please verify the proper connection and try again. \n"
    "Please also verify the MODBUS ID settings. Press Scan Modbus ID \n"
    "to automatic scanning of ID (in case of Device Modbus ID is \n"
    "not matching with that which set at PC.)";

namespace {

constexpr std::string_view kTitle = "Lumora";
constexpr uint8_t kProbeBlock = 6;
constexpr uint8_t kProbeStepStop = 254;

void ShowWarning(const char* what) { MsgBox(what, MsgButtons::Ok, MsgIcon::Exclamation, kTitle); }

void StoreModbusId(uint8_t id) {
    gbytModbusId = id;
    if (ConfigIniWriterService* writer = ConfigIniWriterSlot().Required()) writer->WriteConfigIni();
}

}  // namespace

std::string ProbeDeviceId(uint8_t block, uint8_t id) {
    try {
        std::vector<uint8_t> request = {id, 100, 0, block, 0, 0, 0, 0}, reply;
        bool pageFlag = false;
        if (ModbusTransaction(request, reply, 80, pageFlag) && block == kProbeBlock) return "Success";
    } catch (const std::exception& e) {
        ShowWarning(e.what());
    }
    return {};
}

bool ProbeDevice() {
    bool result = false;
    try {
        gbytProbeStep = 0;
        gbytTrialId = 1;
        gblnDeviceFound = false;
        gblnFastScan = false;
        if (!gblnEthernet && OpenSerialPort()) gintCommAbort[0] = 0;
        gblnProbeMode = true;
        while (gbytProbeStep <= 2) {
            gintCommAbort[0] = 0;
            std::string answer;
            // When gblnCommError is already set nothing is sent and the steps run out without an
            // answer, which is why callers clear it before the probe.
            if (!gblnCommError) answer = ProbeDeviceId(kProbeBlock, gbytProbeStep == 0 ? gbytModbusId : gbytTrialId);
            if (answer == "Success") {
                result = true;
                // At step 0 the ID that answered is already gbytModbusId, so only a fallback ID
                // needs storing.
                if ((gbytProbeStep == 1 || gbytProbeStep == 2) && !gblnFastScan) StoreModbusId(gbytTrialId);
                gblnDeviceFound = true;
                break;
            }
            if (gbytProbeStep == 0)
                gbytTrialId = 254;
            else if (gbytProbeStep == 1)
                gbytTrialId = 1;
            ++gbytProbeStep;  // a step the dialog moved to 254 becomes 255 and ends the loop
        }
    } catch (const std::exception& e) {
        ShowWarning(e.what());
    }
    // Reached after success, failure and exception alike, so probe mode does not leak into later
    // transactions.
    gblnProbeMode = false;
    gbytProbeStep = 0;
    if (!gblnEthernet) CloseSerialPort();
    gProbeHooks.setWaitCursor(false);
    return result;
}

// The order decides: Try Again wins over Cancel, and Cancel over a communication error. Only the
// flag acted on is cleared, so gblnCommError can still be set after TryAgain.
ProbeNext TakeProbeOutcome() {
    gblnProbeMode = false;
    gblnDeviceFound = false;
    if (gblnProbeTryAgain) {
        gblnProbeTryAgain = false;
        return ProbeNext::TryAgain;
    }
    if (gblnProbeCancel) {
        gblnProbeCancel = false;
        return ProbeNext::End;
    }
    if (gblnCommError) {
        gblnCommError = false;
        return ProbeNext::End;
    }
    return ProbeNext::GoOn;
}

// With a maximum of 100, 98 becomes 99 and 99 becomes 1. The maximum itself is not returned; the
// scan sets 100 when it has found a device.
int NextScanProgress(int value, int maximum) {
    ++value;
    if (value >= maximum) value = 1;
    return value;
}

bool ScanModbusIds(const ScanView& view) {
    bool found = false;
    try {
        gProbeHooks.setWaitCursor(true);
        // Cancel or closing the dialog, handled while pending events run, sets the step to 254.
        // The ID of the current round is still asked, then this test ends the scan.
        while (gbytProbeStep <= 250) {
            gintCommAbort[0] = 0;
            Pump().ProcessPendingEvents();
            // Raised before the request, so a start value of 1 makes 2 the first ID asked.
            ++gbytTrialId;
            if (view.setProgress) view.setProgress(NextScanProgress(view.progress ? view.progress() : 0, 100));
            gblnDeviceFound = false;
            if (view.showTrialId) view.showTrialId(gbytTrialId);
            if (gbytTrialId > kHighestModbusId) break;
            if (ProbeDeviceId(kProbeBlock, gbytTrialId) == "Success" || gblnDeviceFound) {
                found = true;
                break;
            }
            if (view.showTrialId) view.showTrialId(gbytTrialId);
            ++gbytProbeStep;
        }
        if (found) {
            if (view.setProgress) view.setProgress(100);
            MsgBox("ModBus ID modified\nDevice ModBus ID =" + std::to_string(gbytTrialId), MsgButtons::Ok,
                   MsgIcon::Information, kTitle);
            StoreModbusId(gbytTrialId);
            // The transaction that opened the dialog reports the probe's success by this flag.
            gblnDeviceFound = true;
        }
    } catch (const std::exception& e) {
        ShowWarning(e.what());
        if (view.setProgress) view.setProgress(0);
    }
    gProbeHooks.setWaitCursor(false);
    return found;
}

void CommErrorLoaded() {
    gblnProbeTryAgain = false;
    gblnProbeCancel = false;
    gblnFastScan = false;
}

void CommErrorTryAgain() {
    gblnProbeTryAgain = true;
    gblnProbeCancel = false;
    gblnFastScan = false;
}

void CommErrorCancel() {
    gblnProbeCancel = true;
    gblnFastScan = false;
    gblnProbeMode = false;
    gbytProbeStep = kProbeStepStop;
}

void CommErrorStartScan() {
    gblnFastScan = true;
    gbytTrialId = 1;
}

// Stops the loops as Cancel does, but leaves the Try Again and Cancel flags for TakeProbeOutcome
// to read.
void CommErrorClosed() {
    gblnFastScan = false;
    gblnProbeMode = false;
    gbytProbeStep = kProbeStepStop;
}

}  // namespace lumora
