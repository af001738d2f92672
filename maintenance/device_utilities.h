// The device utilities dialog's decisions that need no screen: checking the password entries
// against each other and against the device's settings record, and the one-field changes of
// the record (password set or removed, backlight mode).
#pragma once

#include <cstdint>
#include <string>

#include "link/device_areas.h"

namespace lumora {

struct PasswordEntries {
    bool setting = true;     // Set password (false: Remove password)
    bool oldVisible = true;  // the old-password box is shown
    std::string oldText, newText, confirmText;
};

enum class PasswordField { None, Old, New, Confirm };

struct PasswordVerdict {
    int message = 0;  // 0: accepted; else the id of the message to show
    PasswordField select = PasswordField::None;
    bool ok() const { return message == 0; }
};

// The entries alone: four digits each (4301), new and confirm not 0 (4256).
PasswordVerdict CheckPasswordEntries(const PasswordEntries& entries);
// The entries against the record just read: the old password (4235, only while the device's
// password is on) and the confirmation (4236, when setting).
PasswordVerdict CheckPasswordAgainstRecord(const PasswordEntries& entries, const DeviceSettingsRecord& record);

// The four digits read as a number ("0042" -> 42); 0 for anything else.
int16_t PasswordNumber(const std::string& text);

// The record with one change; the other bytes stay as read.
DeviceSettingsRecord WithPassword(const DeviceSettingsRecord& record, int16_t password);
// Password 0 and the flags byte And 13: bits 0, 2 and 3 stay, bit 1 (password on) and bits
// 4 to 7 are cleared.
DeviceSettingsRecord WithoutPassword(const DeviceSettingsRecord& record);
DeviceSettingsRecord WithBacklight(const DeviceSettingsRecord& record, uint8_t mode);

// Models whose display has no backlight choice (Telvik 2, 3, 5; Mardun 2, 3).
bool ModelHasBacklightChoice(int model);

}  // namespace lumora
