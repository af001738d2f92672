// The device requests: the maker-defined functions 100 and 101 with their blocks and paged
// areas, and the standard functions 2, 3, 4, 15, 16 and 17 with the clock registers.
#pragma once

#include "platform/hook.h"
#include "platform/service_slot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// Maker-defined blocks and areas.
inline constexpr uint8_t kBlockInfo = 1;
inline constexpr uint8_t kAreaLadder = 2;
inline constexpr uint8_t kAreaBlockData = 3;
inline constexpr uint8_t kAreaSettings = 4;
inline constexpr uint8_t kBlockDate = 5;
inline constexpr uint8_t kBlockTime = 6;
inline constexpr uint8_t kBlockCommand8 = 8;
inline constexpr uint8_t kBlockMode = 9;
inline constexpr uint8_t kBlockStatus = 13;
inline constexpr uint8_t kBlockCompatibility = 14;

// Page phases.
inline constexpr uint8_t kPhaseBlock = 0;
inline constexpr uint8_t kPhaseNext = 1;
inline constexpr uint8_t kPhaseRepeat = 2;
inline constexpr uint8_t kPhaseLast = 3;
inline constexpr uint8_t kPhaseFirst = 4;

// A date-and-time value as the device blocks carry it.
struct DeviceDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The Transfer dialog's progress bar, followed while the dialog is open.
extern bool gblnTransferFormOpen;
struct TransferProgress {
    int min = 0, max = 100, value = 0;
};
extern TransferProgress gTransferProgress;
// Called after every change of the progress while the dialog is open.
extern Hook<void()> gTransferProgressChanged;
void SetTransferProgressRange(int min, int max);
void StepTransferProgress(int step);

// The PC's long time format (9:05:30 AM under a 12-hour format); the platform layer installs
// it. Without it, or when it gives nothing, the time stays as the device gives it (09:05:30).
class LongTimeFormatService {
public:
    virtual ~LongTimeFormatService() = default;
    virtual std::optional<std::string> Format(int hour, int minute, int second) = 0;
};
inline ServiceSlot<LongTimeFormatService> gLongTimeFormatSlot{"LongTimeFormatSlot"};
inline ServiceSlot<LongTimeFormatService>& LongTimeFormatSlot() { return gLongTimeFormatSlot; }
// "hh:mm:ss" of the three reply bytes, in the long time format when one is installed.
std::string FormatLongTime(uint8_t hour, uint8_t minute, uint8_t second);

// Hooks into the clock dialog.
struct RequestHooks {
    // frmClockSettings.SetClockSettings (reply, offset of the first register's low byte).
    Hook<void(const std::vector<uint8_t>& reply, int offset)> setClockSettings{"RequestHooks.setClockSettings",
                                                                               "frmClockSettings"};
};
extern RequestHooks gRequestHooks;

// frmClockSettings.SetDSTSettings, installed while the clock dialog is open: true when it
// accepted the daylight saving registers of the reply. Without the dialog they count as
// accepted.
class DstSettingsService {
public:
    virtual ~DstSettingsService() = default;
    virtual bool SetDstSettings(const std::vector<uint8_t>& reply) = 0;
};
inline ServiceSlot<DstSettingsService> gDstSettingsSlot{"DstSettingsSlot", "frmClockSettings"};
inline ServiceSlot<DstSettingsService>& DstSettingsSlot() { return gDstSettingsSlot; }

// Request builders (the frame with room for the CRC; unit = gbytModbusId).
std::vector<uint8_t> BuildMakerRead(uint8_t phase, uint8_t block);
std::vector<uint8_t> BuildMakerWrite(uint8_t phase, uint8_t block, uint8_t page, const uint8_t* data, uint8_t count);

// Function 100 and 101 blocks.
std::string ReadDeviceBlock(uint8_t block);
bool WriteDeviceBlock(const DeviceDateTime& value, uint8_t block);
bool WriteDeviceByte(uint8_t value);
bool SendDeviceBlock8Command();
bool ReadDeviceStatus();
std::string ReadDeviceDateTime(uint8_t block);
bool WriteDeviceDateTime(const DeviceDateTime& value, uint8_t block);
bool SetDeviceMode(uint8_t mode);

// Paged areas.
uint8_t ReadAreaPageCount(uint8_t area, std::vector<uint8_t>& request, std::vector<uint8_t>& reply);
uint8_t ReadAreaPage(uint8_t phase, uint8_t area, std::vector<uint8_t>& request, std::vector<uint8_t>& reply);
// Number of bytes read into bytes (n pages × page size long); 0 on failure.
int ReadDeviceArea(uint8_t area, std::vector<uint8_t>& bytes);
bool WriteAreaPage(uint8_t area, const std::vector<uint8_t>& bytes, int count, int offset, uint8_t phase, uint8_t page);
bool WriteDeviceArea(uint8_t area, const std::vector<uint8_t>& bytes, int count);

// Standard functions.
bool ReadDiscreteInputs(uint16_t start, uint16_t quantity, uint8_t byteCount, std::vector<uint8_t>& values);
bool ReadAnalogRegisters(std::vector<uint16_t>& values);
bool WriteOutputCoils(uint16_t start, uint16_t quantity, uint8_t byteCount, const std::vector<uint8_t>& data);
uint8_t ReportSlaveId(std::vector<uint8_t>& reply);
bool ReadClockRegisters();
bool ReadDstRegisters();
bool WriteClockRegisters(uint16_t quantity, uint8_t byteCount, const std::vector<uint16_t>& values);
bool WriteDstRegisters(uint16_t quantity, uint8_t byteCount, const std::vector<uint16_t>& values);
bool WriteDstDisable(uint16_t quantity, uint8_t byteCount);
// Function 3 and 16 frames on any unit.
std::vector<uint8_t> BuildReadHolding(uint8_t unit, uint16_t first, uint16_t quantity);
std::vector<uint8_t> BuildWriteHolding(uint8_t unit, uint16_t first, uint16_t quantity, uint8_t byteCount,
                                       const std::vector<uint16_t>& values);

// Tells the user that a reply that passed the frame checks cannot be used, and marks the
// exchange as reported.
void ReportUnusableReply(bool critical = true);

}  // namespace lumora
