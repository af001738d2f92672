// Port readiness before every device operation, the USB programming cable's COM port, and
// the one-shot transfer of the device's settings record.
#pragma once

#include "platform/hook.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

struct DeviceSettingsRecord;

extern int32_t glngUsbCableCount;

// Texts of port readiness.
extern const char* const kUsbNotConnectedText;
extern const char* const kUsbUnavailableText;

// True when the chosen link can be used; every refusal has been shown. A COM port that does not
// open is refused with the serial failure warning, then a blank line and the port's reason.
bool MakePortReady();
void CountUsbCables();
void FindUsbCablePort();
std::string BytesToText(const std::vector<uint8_t>& bytes, size_t count);
// The name of a Windows version by platform identifier, major and minor version and build.
std::string GetWindowsVersionName(int platformId, int major, int minor, int build);
// Reads (read = true) or writes the device's settings record with port handling around it.
bool TransferSettingsRecord(DeviceSettingsRecord& record, bool read);

// The hourglass pointer while TransferSettingsRecord runs; unset, nothing is shown.
extern Hook<void(bool busy)> gSetWaitCursor;

}  // namespace lumora
