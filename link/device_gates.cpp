/*
 * Carries out the steps around a transfer: changing the device's mode, checking its password and
 * extension modules, checking the program and asking the user. On a serial line the mode, module
 * and block functions open the port for their own exchange and close it again; over Ethernet they
 * skip the opening. CheckProgramBeforeTransfer answers the other way round from the password and
 * module checks: true holds the transfer back.
 */
#include "link/device_gates.h"

#include <exception>

#include "link/comm_settings.h"
#include "editions/series.h"
#include "link/device_areas.h"
#include "link/device_identity.h"
#include "link/device_requests.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "platform/pump.h"

namespace lumora {

GateHooks gGateHooks;

namespace {

constexpr std::string_view kTitle = "Lumora";
constexpr uint8_t kModeRun = 1;
constexpr uint8_t kModeStop = 3;
constexpr int64_t kStopWaitMicros = 400'000;

void LockMainWindow() { gGateHooks.setMainCommandsEnabled(false); }
void UnlockMainWindow() { gGateHooks.setMainCommandsEnabled(true); }

// Overwrites a value so that the compiler cannot drop the store.
void Wipe(int16_t& value) {
    volatile int16_t* p = &value;
    *p = 0;
}

}  // namespace

bool RunDevice() {
    bool result = false;
    const bool serial = !gblnEthernet;
    try {
        if (!serial || OpenSerialPort()) {
            LockMainWindow();
            // Clears an abort request left from an earlier exchange, which would otherwise still
            // stand when this command is sent.
            gintCommAbort[0] = 0;
            result = SetDeviceMode(kModeRun);
            if (serial) CloseSerialPort();
        }
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        if (serial) CloseSerialPort();
    }
    // Placed after the try block so that the main window is enabled again after success, a port
    // that did not open, or a caught exception.
    UnlockMainWindow();
    return result;
}

bool StopDevice() {
    LockMainWindow();
    bool result = false;
    const bool serial = !gblnEthernet;
    try {
        gintCommAbort[0] = 0;
        if (!serial || OpenSerialPort()) {
            // The pause comes after the port is open and before the stop command. It is spent over
            // Ethernet too, and each further stop in a run adds another 400 ms.
            Pump().SleepMicros(kStopWaitMicros);
            result = SetDeviceMode(kModeStop);
            if (serial) CloseSerialPort();
        }
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        if (serial) CloseSerialPort();
    }
    UnlockMainWindow();
    return result;
}

bool PasswordsMatch(int16_t entered, int16_t stored) {
    const uint16_t a = static_cast<uint16_t>(entered), b = static_cast<uint16_t>(stored);
    // Both bytes are compared whatever the first one gives, and volatile keeps the compiler from
    // merging the steps into an early exit. For 0x1234 against 0x1334 the XOR is 0x0100: the low
    // step adds 0, the high step 1, and the result is false.
    volatile unsigned difference = 0;
    difference = difference | ((a ^ b) & 0xFFu);
    difference = difference | (((a ^ b) >> 8) & 0xFFu);
    return difference == 0;
}

bool CheckDevicePassword() {
    DeviceSettingsRecord record;
    if (!TransferSettingsRecord(record, true)) return false;
    bool accepted = false;
    if ((record.Flags & DeviceSettingsRecord::kFlagPasswordOn) == 0) {
        accepted = true;
    } else {
        DevicePasswordService* dialog = DevicePasswordSlot().Required();
        // Nothing typed: the question was cancelled or closed, and ends the operation quietly.
        std::optional<int16_t> typed = dialog ? dialog->AskPassword() : std::nullopt;
        if (typed) {
            int16_t entered = *typed;
            Wipe(*typed);
            accepted = PasswordsMatch(entered, record.Password);
            Wipe(entered);
            if (!accepted) MsgBox(LinkText(4256, "Invalid password. "), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        }
    }
    // Reached whether the password was accepted, wrong, not needed or not typed, so the copy read
    // from the device is cleared in each case.
    Wipe(record.Password);
    return accepted;
}

bool CheckProgramBeforeTransfer() {
    // A program that cannot be checked is not sent (the internal error is shown).
    ProgramCompileService* check = ProgramCompileSlot().Required();
    if (!check) return true;
    bool errors = !check->CompileProgram();
    // One "Error" entry in the list is enough to hold the program back, even when CompileProgram
    // reported success.
    for (const std::string& kind : check->ErrorListKinds())
        if (kind == "Error") errors = true;
    if (errors) {
        MsgBox(LinkText(4257, "Few errors have been noticed while compiling the program. ") +
                   LinkText(4258, "Please verify the program before proceeding."),
               MsgButtons::Ok, MsgIcon::Information);
    }
    return errors;
}

bool ConfirmLeaveRunMode() {
    const char* english =
        IsMardun() ? "If device is in a run mode,the requested operation will move the device out from the Run Mode."
                   : "If device is in  run mode, the requested operation will move the device out from the Run Mode.";
    const std::string text = LinkText(4279, english) + "\r\n" + LinkText(4282, "Do you want to continue?");
    // Only an explicit No refuses; any other answer counts as consent.
    return MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, kTitle) != MsgAnswer::No;
}

bool CheckDeviceExtensionModules() {
    bool ok = false;
    std::string message;
    const bool serial = !gblnEthernet;
    try {
        if (!serial || OpenSerialPort()) {
            DeviceSettingsRecord record;
            if (ReadSettingsArea(record)) {
                ok = true;
                static const char* const kMissing[3] = {"Extension module A is not selected in device.",
                                                        "Extension module B is not selected in device.",
                                                        "Extension module C is not selected in device."};
                // Bit k of ExtModules stands for module k. With all three set in gintExtModules
                // and ExtModules 5 (A and C), k = 1 tests mask 2 and picks the text for B. When
                // several are missing, the last one's text is shown.
                for (int k = 0; k < 3; ++k)
                    if (gintExtModules[k] != 0 && (record.ExtModules & (1 << k)) == 0) message = kMissing[k];
            }
        }
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        ok = false;
    }
    if (serial) CloseSerialPort();
    if (message.empty()) return ok;
    MsgBox(message, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    return false;
}

bool SendDeviceBlock8() {
    if (gblnEthernet) return SendDeviceBlock8Command();
    // The command is sent only if the port opened; the close follows in both cases.
    const bool result = OpenSerialPort() && SendDeviceBlock8Command();
    CloseSerialPort();
    return result;
}

bool IsDeviceInfoCodeAbove2() {
    if (gblnEthernet) return ReadDeviceInfoCode() > 2;
    // A port that does not open gives false, the same answer as a code of 2 or less.
    const bool result = OpenSerialPort() && ReadDeviceInfoCode() > 2;
    CloseSerialPort();
    return result;
}

}  // namespace lumora
