// The device probe that every device operation runs after MakePortReady: the stored Modbus
// ID, then 254, then 1; and the Modbus ID scan (2 to 247) of the communication-error dialog.
//
// How an operation calls it (the same contract for every caller):
//
//   gblnCommError = false;
//   const bool found = ProbeDevice();
//   switch (TakeProbeOutcome()) {
//   case ProbeNext::TryAgain: /* start again from MakePortReady */ break;
//   case ProbeNext::End:      /* end quietly: the user cancelled or was told */ break;
//   case ProbeNext::GoOn:     if (found) { /* talk to the device */ } break;
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/hook.h"
#include "platform/service_slot.h"

namespace lumora {

// Probe state besides the flags the transaction reads (modbus_link.h).
extern uint8_t gbytTrialId;     // the ID tried at the fallback steps and during the scan
extern bool gblnProbeTryAgain;  // the communication-error dialog's Try Again
extern bool gblnProbeCancel;    // either Cancel of that dialog

// The highest Modbus ID the scan asks.
inline constexpr uint8_t kHighestModbusId = 247;

// True when a device answered (at the stored ID, at 254 or 1, or at the ID the scan found).
// A device found at a fallback ID makes that ID the stored one and Config.ini is rewritten.
bool ProbeDevice();
// "Success" when the maker-defined read of `block` at unit `id` got a valid answer and the
// block is 6; an empty text otherwise.
std::string ProbeDeviceId(uint8_t block, uint8_t id);

// What the caller does after ProbeDevice; clears the flag it acted on, and probe mode and
// the found flag as the contract asks.
enum class ProbeNext { GoOn, TryAgain, End };
ProbeNext TakeProbeOutcome();

// The scan of the communication-error dialog, as plain steps. The view shows the trial ID and
// the progress bar (0 to 100); pending events run between the IDs, so its Cancel can stop it.
struct ScanView {
    std::function<void(uint8_t trialId)> showTrialId;
    std::function<void(int value)> setProgress;
    std::function<int()> progress;
};
// Asks 2, 3, ... 247 once each (fast-scan rules); true when one answered. A found ID is
// stored, Config.ini is rewritten and the user is told the new ID.
bool ScanModbusIds(const ScanView& view);
// The progress bar's step: up by one, starting again at 1 after the maximum.
int NextScanProgress(int value, int maximum);

// The dialog's load, its buttons and its closing, as the probe sees them.
void CommErrorLoaded();
void CommErrorTryAgain();
void CommErrorCancel();
void CommErrorStartScan();
void CommErrorClosed();

// The failure text of the communication-error dialog.
extern const char* const kCommErrorDialogText;

// WriteConfigIni of the shell, which the link windows install: the probe has stored another
// Modbus ID. Without it the ID is only kept in memory.
class ConfigIniWriterService {
public:
    virtual ~ConfigIniWriterService() = default;
    virtual bool WriteConfigIni() = 0;
};
inline ServiceSlot<ConfigIniWriterService> gConfigIniWriterSlot{"ConfigIniWriterSlot"};
inline ServiceSlot<ConfigIniWriterService>& ConfigIniWriterSlot() { return gConfigIniWriterSlot; }

struct ProbeHooks {
    // The screen's mouse pointer: the hourglass (true) or the normal pointer.
    Hook<void(bool busy)> setWaitCursor{"ProbeHooks.setWaitCursor"};
};
extern ProbeHooks gProbeHooks;

}  // namespace lumora
