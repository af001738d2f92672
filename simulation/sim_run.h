// The simulation runs: With PC (inputs from the Simulate IO panel) and With Device (the
// device's real inputs read before every scan, the computed outputs written after it), their
// shared preparation, and the end of a run. A run lives inside its menu command's handler:
// it loops until Stop, Shift+F5 or a failure, yielding to the message loop through the pump.
//
// How the passes are scheduled: With PC, a pass starts on a steady 5 ms tick of the pump's
// clock (kPcPassMicros), waiting for it with the pump's wait, which keeps the windows live
// and the processor idle in between; a late pass is not caught up in a burst. With Device, a
// pass follows the previous one at once, its device requests being the wait. The display
// steps (the ladder's live colours, the open block dialogs and the Parameters window) run at
// most every 33 ms (kDisplayMicros, about 30 per second), on the first pass and then on the
// first pass after each display tick, not after every scan. The timers and hour meters take
// their time from the pump's clock, so the pass rate does not change their timing.
#pragma once

#include "platform/hook.h"
#include "platform/service_slot.h"

#include <cstdint>

namespace lumora {

// -1 in the system's terms: a With Device run holds the device link, from just before its
// port opens until EndSimulation. (gblnRunMode, the run flag itself, is in model/run_state.h.)
extern bool gblnWithDevice;
// The run being prepared is a With Device run (its device screen loads without the keys the
// device itself gives).
extern bool gblnRunStartsWithDevice;

inline constexpr int64_t kPcPassMicros = 5'000;
inline constexpr int64_t kDisplayMicros = 33'333;

// -1 ready to run; 0 the program has errors or does not compile (the user has been told).
int16_t PrepareSimulation();
// Run until the run ends; always 0.
int16_t SimulateWithPC();
int16_t SimulateWithDevice();
// Ends the run: the device link (With Device: port closed, device stopped unless an exchange
// failed), the run flags, the run's windows, the editing windows back. Always 0.
int16_t EndSimulation();
// Simulation > With Device after the main window's own first step (the Find window closed):
// the question about the device's run mode, the port, the device's identification and
// firmware series, the probe (Try Again starts over), then the run with the main window's
// commands off. Every refusal has been shown by the step that refused.
void RunWithDeviceCommand();

// The device exchange of one With Device pass: -1 done, 0 the request failed (reported).
int16_t ReadDeviceInputs();
int16_t ReadDeviceAnalogInputs();
int16_t WriteDeviceOutputs();

// The dialogs' display step of a pass: -1 done, 0 after an error (shown), which ends the run.
// (The ladder's step, ColourLadderStates, belongs to the ladder window's drawing.)
int16_t RefreshOpenDialogs();

// Counts of the last run (the benchmark and the tests read them).
struct RunCounts {
    int64_t passes = 0;
    int64_t displays = 0;
};
extern RunCounts gRunCounts;

// ---- What the run asks of the windows --------------------------------------------------
// The open block dialogs' live views (timer, counter, analog compare, time switch, compare
// counter, hour meter) connect here, each with its order below, so that they refresh in the
// system's order at display rate. A listener that throws ends the run with the error's box.
extern Hook<void()> gRunDisplayRefresh;
namespace RunRefreshOrder {
inline constexpr int Timer = 10;
inline constexpr int Counter = 20;
inline constexpr int Analog = 30;
inline constexpr int TimeSwitch = 40;
inline constexpr int Compare = 50;
inline constexpr int HourMeter = 60;
}  // namespace RunRefreshOrder
// The Parameters window's live values (ShowRunParameters) while it is open: false ends the run.
extern Hook<bool()> gRunParametersRefresh;
// The run has ended: the block dialogs and the Parameters window opened during it close.
extern Hook<void()> gRunEnded;

// The ladder window, the panel, the device screen and the main window, as the run steps
// need them. Unset hooks do nothing (a run without windows).
struct RunWindowHooks {
    Hook<void()> clearRungSelection{"RunWindowHooks.clearRungSelection"};  // Form1.SelectRung (-1)
    Hook<void()> hideEditingWindows{
        "RunWindowHooks.hideEditingWindows"};                // the error list and the element palette go away
    Hook<void()> showIoPanel{"RunWindowHooks.showIoPanel"};  // placed at the main window's bottom, rows enabled, shown
    // The device screen: loaded hidden and View > Device Screen ticked for a model with a display
    // (else the entry hidden); shown by the run; the device's keys while it is visible. The
    // screen unloads with the run's other windows (gRunEnded) and paints at display rate
    // (gRunDisplayRefresh, after the hour meter).
    Hook<void(bool hasDisplay)> prepareDeviceScreen{"RunWindowHooks.prepareDeviceScreen"};
    Hook<void(bool withKeys)> showDeviceScreen{
        "RunWindowHooks.showDeviceScreen"};  // With PC with its key window, With Device without
    Hook<void(int key, bool down)> deviceScreenKey{
        "RunWindowHooks.deviceScreenKey"};  // a device key pressed or released on the screen
    Hook<void()> drawSelectedCell{"RunWindowHooks.drawSelectedCell"};
    Hook<void()> rememberSelectedCell{"RunWindowHooks.rememberSelectedCell"};
    Hook<void()> reselectRememberedCell{"RunWindowHooks.reselectRememberedCell"};
    Hook<void()> buildCellMenu{"RunWindowHooks.buildCellMenu"};
    Hook<void()> focusLadder{"RunWindowHooks.focusLadder"};
    Hook<void()> unloadRunWindows{
        "RunWindowHooks.unloadRunWindows"};  // the panel (its unload repaints the ladder), the device screen
    Hook<void()> showEditingWindows{
        "RunWindowHooks.showEditingWindows"};  // View > Program Errors and Function Toolbox ticked and shown
    // The With Device command: the hourglass pointer, and the main window's run commands with
    // Undo and Redo (false while the run goes on).
    Hook<void(bool busy)> setWaitCursor{"RunWindowHooks.setWaitCursor"};
    Hook<void(bool enabled)> setRunCommandsEnabled{"RunWindowHooks.setRunCommandsEnabled"};
};
extern RunWindowHooks gRunWindows;

// What a run asks the windows above it, installed at start-up: whether the device screen is
// visible (its keys then follow the device's; without the service it is not), and the
// ladder's live colours (false after an error, which has been shown; without the service the
// colouring counts as done).
class DeviceScreenVisibleService {
public:
    virtual ~DeviceScreenVisibleService() = default;
    virtual bool DeviceScreenVisible() = 0;
};
inline ServiceSlot<DeviceScreenVisibleService> gDeviceScreenVisibleSlot{"DeviceScreenVisibleSlot"};
inline ServiceSlot<DeviceScreenVisibleService>& DeviceScreenVisibleSlot() { return gDeviceScreenVisibleSlot; }
class LadderColourService {
public:
    virtual ~LadderColourService() = default;
    virtual bool ColourLadderStates() = 0;
    // The ladder's cells back in their normal colours (the Simulate IO panel closes).
    virtual void PaintNormalColours() {}
};
inline ServiceSlot<LadderColourService> gLadderColourSlot{"LadderColourSlot"};
inline ServiceSlot<LadderColourService>& LadderColourSlot() { return gLadderColourSlot; }

// ---- What With Device asks before it runs -------------------------------------------------
// With Device calls the link's gates itself (link/device_gates.h: CheckDevicePassword,
// CheckDeviceExtensionModules, SendDeviceBlock8, IsDeviceInfoCodeAbove2, StopDevice); each
// gives true to go on and has shown its own refusal. The program gate is this one: it compiles
// the program and reads the error list; true when the program has errors.
bool RunProgramHasErrors();

}  // namespace lumora
