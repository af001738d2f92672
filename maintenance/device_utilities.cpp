/*
 * Judges the password entries and makes changed copies of the device's settings record, without
 * any dialog or device access. CheckPasswordEntries looks at the entries alone and belongs before
 * CheckPasswordAgainstRecord, which compares numbers and cannot tell a malformed entry from 0. The
 * With functions leave the record passed in untouched.
 */
#include "maintenance/device_utilities.h"

#include "editions/series.h"
#include "model/device_models.h"

namespace lumora {

namespace {

bool FourDigits(const std::string& text) {
    if (text.size() != 4) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// The digit check keeps std::stoi from throwing, and the largest result, 9999, fits int16_t.
// "0000" and malformed text both give 0.
int16_t PasswordNumber(const std::string& text) {
    if (!FourDigits(text)) return 0;
    return static_cast<int16_t>(std::stoi(text));
}

PasswordVerdict CheckPasswordEntries(const PasswordEntries& e) {
    if (e.setting) {
        // A hidden old-password box is not checked, as the user cannot fill it in.
        if ((e.oldVisible && !FourDigits(e.oldText)) || !FourDigits(e.newText) || !FourDigits(e.confirmText))
            return {4301, PasswordField::None};
        if (PasswordNumber(e.newText) == 0 || PasswordNumber(e.confirmText) == 0) return {4256, PasswordField::None};
        return {};
    }
    if (!FourDigits(e.oldText)) return {4301, PasswordField::None};
    return {};
}

PasswordVerdict CheckPasswordAgainstRecord(const PasswordEntries& e, const DeviceSettingsRecord& record) {
    const bool passwordOn = (record.Flags & DeviceSettingsRecord::kFlagPasswordOn) != 0;
    // While the device's password is off, the old entry is ignored whatever it holds.
    if (passwordOn && PasswordNumber(e.oldText) != record.Password) return {4235, PasswordField::Old};
    if (e.setting && PasswordNumber(e.newText) != PasswordNumber(e.confirmText)) return {4236, PasswordField::Confirm};
    return {};
}

DeviceSettingsRecord WithPassword(const DeviceSettingsRecord& record, int16_t password) {
    DeviceSettingsRecord r = record;
    r.Password = password;
    r.Flags |= DeviceSettingsRecord::kFlagPasswordOn;
    return r;
}

// Removing the password keeps only bits 0, 2 and 3 of the flags: the password-on bit and the
// bits above 3 go with it.
constexpr uint8_t kFlagsKeptWithoutPassword = 13;

DeviceSettingsRecord WithoutPassword(const DeviceSettingsRecord& record) {
    DeviceSettingsRecord r = record;
    r.Password = 0;
    // For example, flags 0x1F become 0x0D.
    r.Flags = static_cast<uint8_t>(r.Flags & kFlagsKeptWithoutPassword);
    return r;
}

DeviceSettingsRecord WithBacklight(const DeviceSettingsRecord& record, uint8_t mode) {
    DeviceSettingsRecord r = record;
    r.BacklightMode = mode;
    return r;
}

bool ModelHasBacklightChoice(int model) { return !IsXModel(model); }

}  // namespace lumora
