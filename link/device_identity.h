// What the device is: its model (report slave id), its information block and firmware
// version, the firmware compatibility query, the save command and the device's own
// communication-settings registers 1000 to 1003 (at unit 1).
#pragma once

#include "platform/service_slot.h"

#include <cstdint>
#include <string>

namespace lumora {

extern std::string gstrDeviceModelName;  // the model text of the last identification
extern uint8_t gbytModelSeries;          // series code of the recognised model
extern uint8_t gbytAdoptDeviceModel;     // 1: the next identification adopts the device's model
extern uint8_t gbytDeviceInfo[5];        // information reply bytes 15 to 19

// The compatibility query's two questions about daylight saving, which the device clock's
// maintenance steps install. Without them both answer false.
class DstQuestionService {
public:
    virtual ~DstQuestionService() = default;
    // frmClockSettings.DST_ConfirmMsg: true for Yes.
    virtual bool ConfirmDst() = 0;
    // frmClockSettings.DST_DeviceStopQuery: true when the device stopped.
    virtual bool StopDevice() = 0;
};
inline ServiceSlot<DstQuestionService> gDstQuestionSlot{"DstQuestionSlot"};
inline ServiceSlot<DstQuestionService>& DstQuestionSlot() { return gDstQuestionSlot; }

inline constexpr uint16_t kCommSettingsRegister = 1000;
inline constexpr uint8_t kCommSettingsUnit = 1;

bool IdentifyDeviceModel();
bool CheckDeviceModel();
uint8_t ReadDeviceInfoCode();
std::string ReadDeviceVersion();
// 0 go on, 1 no reply, 2 the device does not answer the query's class (see the callers).
uint8_t CheckFirmwareCompatibility(uint8_t infoCode);
bool SaveDeviceSettings();
bool ReadCommSettings();
bool WriteCommSettings(uint8_t id, uint8_t baud, uint8_t parity, uint8_t stop);

// Texts of these operations.
extern const char* const kCompatibilityText;
extern const char* const kInvalidBaudRateText;

// The Device Clock dialog's remembered daylight-saving entries, kept between its openings
// and cleared to "0" by File > New, Open and start-up.
extern std::string gstrDstSettings[15];
void ClearDstSettings();

}  // namespace lumora
