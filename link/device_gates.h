// The gates before the operations that change or watch the device, and the device's mode
// commands. Gates give true to go on; each refusal has been shown in a box by the gate, so
// the caller only stops. The mode commands open and close the serial port around their one
// request (nothing of the sort on Ethernet); their callers have made the port ready.
//
//   if (!CheckDevicePassword()) return;   // before every operation that changes the device
//   if (!StopDevice()) return;
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hook.h"
#include "platform/service_slot.h"

namespace lumora {

// Device run (mode 1) and stop (mode 3). The stop request waits 400 ms first. Both lock the
// main window's commands while they run and unlock them at the end.
bool RunDevice();
bool StopDevice();

// Reads the device's settings record; when its password protection is on, asks for the
// four-digit password and compares it with the device's. True: the operation may go on.
// A cancelled question ends it without a message; a wrong password says "Invalid password. ".
// The typed password is compared in constant time and wiped at once; it is never shown,
// logged or kept. (The device's protocol reads and writes without any password: this gate
// keeps this program from changing a protected device, nothing more.)
bool CheckDevicePassword();
// Compares two passwords without a data-dependent branch.
bool PasswordsMatch(int16_t entered, int16_t stored);

// Compiles the program and looks for "Error" rows in the error list. True when the program
// has errors (the transfer or run is refused; the message has been shown).
bool CheckProgramBeforeTransfer();

// "If device is in  run mode, ..." with Yes and No: true unless the user answered No.
bool ConfirmLeaveRunMode();

// True when the device's settings record was read and every extension module the program
// uses is set in the device.
bool CheckDeviceExtensionModules();

// With Device's two small requests with port handling around them.
bool SendDeviceBlock8();
bool IsDeviceInfoCodeAbove2();

// The password dialog frmPasswordCheck, modal, which the link windows install. Without it
// the password counts as cancelled.
class DevicePasswordService {
public:
    virtual ~DevicePasswordService() = default;
    // The four digits' value, or nothing when the dialog was cancelled or closed.
    virtual std::optional<int16_t> AskPassword() = 0;
};
inline ServiceSlot<DevicePasswordService> gDevicePasswordSlot{"DevicePasswordSlot"};
inline ServiceSlot<DevicePasswordService>& DevicePasswordSlot() { return gDevicePasswordSlot; }

// The program check before a transfer or a run, which the link windows install from the
// simulation's compiler and the error list. Without it the program counts as compiled and its
// error list as empty.
class ProgramCompileService {
public:
    virtual ~ProgramCompileService() = default;
    // CompileProgram: false when a step failed (it has shown its message).
    virtual bool CompileProgram() = 0;
    // The kind column ("Error", "Warning") of every row of the program error list.
    virtual std::vector<std::string> ErrorListKinds() = 0;
};
inline ServiceSlot<ProgramCompileService> gProgramCompileSlot{"ProgramCompileSlot"};
inline ServiceSlot<ProgramCompileService>& ProgramCompileSlot() { return gProgramCompileSlot; }

struct GateHooks {
    // The main window's commands while a mode command runs: false locks Undo, Redo, the run
    // commands and Simulation > Stop; true unlocks them (Stop stays off).
    Hook<void(bool enabled)> setMainCommandsEnabled{"GateHooks.setMainCommandsEnabled"};
};
extern GateHooks gGateHooks;

}  // namespace lumora
