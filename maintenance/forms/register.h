// Connects the device maintenance windows to the program: File > Update Firmware (after the
// user's Yes), Transfer > Device Clock and Configuration > Device Utilities, and the clock
// dialog's questions that the link's compatibility query asks.
#pragma once

namespace lumora {

void RegisterMaintenanceWindows();

}  // namespace lumora
