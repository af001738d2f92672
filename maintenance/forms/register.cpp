#include "maintenance/forms/register.h"

#include "maintenance/device_clock.h"
#include "maintenance/forms/frm_clock_settings.h"
#include "maintenance/forms/frm_update_firmware.h"
#include "maintenance/forms/frm_device_utilities.h"
#include "model/small_routines.h"
#include "platform/commands.h"

namespace lumora {

void RegisterMaintenanceWindows() {
    // File > Update Firmware after the user's Yes; Configuration > Device Utilities.
    SetCommandHandler(Command::frmUpdateFirmware, &ShowMaintenanceDialog<frmUpdateFirmware>);
    SetCommandHandler(Command::mnuTransferDeviceClock, [] { ShowClockSettings(); });
    SetCommandHandler(Command::mnuConfigDeviceUtilities, &ShowMaintenanceDialog<frmDeviceUtilities>);
    InstallDstQuestions();
    // The device date of the older devices is written in the PC's short-date order.
    SetShortDatePatternSource(&SystemShortDatePattern);
}

}  // namespace lumora
