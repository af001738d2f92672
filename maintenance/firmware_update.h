// The firmware update after Start: the choice of the bootloader kind, the two flashing
// sequences with their dialogue (compatibility, version, key prompts, overwrite question,
// progress, failure messages), and the Start and Stop of the update window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/hook.h"
#include "platform/transport.h"

namespace lumora {

// The update window's progress bar and status label, followed by the window.
struct FirmwareProgress {
    int min = 1, max = 768, value = 1;
};
extern FirmwareProgress gFirmwareProgress;
extern std::string gstrFirmwareStatus;

// Every value the maintenance folder holds as at start-up: the bootloader link, the update's
// progress and files, the clock dialog's answer. The installed port and the hooks stay. For tests.
void ResetMaintenanceState();

struct FirmwareHooks {
    Hook<void()> progressChanged{"FirmwareHooks.progressChanged", "frmUpdateFirmware"};
    Hook<void()> statusChanged{"FirmwareHooks.statusChanged", "frmUpdateFirmware"};
};
FirmwareHooks& FirmwareUpdateHooks();

void InitProgress();
void StepProgress();
void FillProgress();
void SetFirmwareStatus(const std::string& text);
bool ConfirmFirmwareOverwrite();

bool EraseKind2Memory();
bool FlashKind1Firmware(bool verify, const std::string& path);
bool FlashKind2Firmware(bool verify, const std::string& path);

uint8_t DetectBootloaderKind();
bool UpdateFirmware(bool verify, const std::string& path);

// The serial settings an update needs on the link (whatever the link): 9600 baud, no parity,
// 8 data bits, 1 stop bit.
inline constexpr SerialLine kFirmwareLinkSettings{9600, SerialParity::None, 8, 1};
// True when the link's serial settings are those.
bool FirmwareLinkSettingsOk();
// "Change Comm Port settings on both Device and Application Software to " CR LF "Baud Rate
// <9600>, Parity <NONE>, Stop Bit <1> and then proceed.", the values as the dialog names them.
std::string FirmwareSettingsText();

// The Start button: port and settings checks, Comm1 open around the update, "Successful!".
// `running` is told when the window enters and leaves its running state. True on success.
bool StartFirmwareUpdate(const std::string& path, const std::function<void(bool running)>& running);
// The Stop button and the close request: the request under way fails and no further one goes out.
void StopFirmwareUpdate();

}  // namespace lumora
