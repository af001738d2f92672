// What the update asks the device before a firmware is written: the bootloader kind, the
// model code from the report-slave-id reply, the version comparison with its question, and
// the compatibility queries that carry the file's four compatibility bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

// Results of the compatibility queries.
enum FirmwareCompat : uint8_t {
    kCompatOk = 0,
    kCompatUnsupported = 1,
    kCompatTypeDiffers = 2,
    kCompatVersionDiffers = 3,
    kCompatNoReply = 4,
};

// The device's version text of the last information reply of the update.
extern std::string gstrDeviceFirmwareVersion;

bool QueryBootloaderKind();
uint8_t BCL_ReadSlaveId(std::vector<uint8_t>& reply);
// The two hexadecimal digits of reply byte 47 read as a decimal number; 0 without a usable reply.
int BCL_GetDeviceType();
// The model code of a slave-id reply; -1 (after an error box) when it holds none.
int ModelCodeOf(const std::vector<uint8_t>& reply, int count);
bool ConfirmFirmwareVersion();
uint8_t BCL_Device_Compatibility_CheckFirmware();
uint8_t BCL_Device_Compatibility_CheckBoot(const uint8_t compat[4]);
uint8_t BLC_Device_Compatibility();

// The judgements, on the last reply received (empty: nothing arrived).
uint8_t JudgeAppCompatibility(const std::vector<uint8_t>& reply, const uint8_t compat[4]);
uint8_t JudgeBootCompatibility(const std::vector<uint8_t>& reply, const uint8_t compat[4]);
uint8_t JudgeMardunProbe(const std::vector<uint8_t>& reply);

// Characters 1-2, 4-5 and 7-9 (the file's: its last three) joined and read as a number.
long DeviceVersionNumber(const std::string& text);
long FileVersionNumber(const std::string& text);
// "06.01.002" as the update shows the device's version.
std::string ShownDeviceVersion(const std::string& text);

}  // namespace lumora
