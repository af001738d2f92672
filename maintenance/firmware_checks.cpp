/*
 * Asks the device for its identity, version and compatibility before an update and turns the
 * replies into verdicts. The query functions build a frame, set the frame gap and send through
 * BCL_SendQuery; the Judge functions and ModelCodeOf only read the reply bytes. A missing or too
 * short reply has its own verdict, kept apart from a device that answered and does not fit.
 * Versions are compared as plain numbers made from fixed character positions.
 */
#include "maintenance/firmware_checks.h"

#include <cctype>
#include <exception>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/firmware_file.h"
#include "maintenance/firmware_series.h"
#include "platform/message_box.h"

namespace lumora {

std::string gstrDeviceFirmwareVersion;

namespace {

constexpr std::string_view kTitle = "Lumora";
constexpr size_t kModelByte = 47;

// Adds two zero bytes to the end of the request; BCL_SendQuery takes the frame with them and does
// the CRC step.
std::vector<uint8_t> Frame(std::vector<uint8_t> body) {
    body.push_back(0);
    body.push_back(0);
    return body;
}

// The test keeps substr from throwing when a version text is shorter than expected; the missing
// part is then empty.
std::string Chars(const std::string& text, size_t from, size_t count) {
    return from < text.size() ? text.substr(from, count) : std::string();
}

// Reads leading decimal digits as a number (what follows the first other character is ignored).
long LeadingNumber(const std::string& text) {
    long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Stops before an overflow: from 100,000,000 one more digit gives at most 1,000,000,009,
        // which still fits a 32-bit long.
        if (value > 100'000'000) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

bool QueryBootloaderKind() {
    std::vector<uint8_t> frame = Frame({0x23, 0, 0, 0}), reply;
    SetFrameGap(kBootGapMs);
    return BCL_SendQuery(frame, reply, true);
}

// Returns the reply's third byte, its byte count. 0 stands for a failed request as well as a count
// of 0; the frame itself stays in `reply` for ModelCodeOf.
uint8_t BCL_ReadSlaveId(std::vector<uint8_t>& reply) {
    std::vector<uint8_t> frame = Frame({gbytModbusId, 0x11});
    SetFrameGap(kBootGapMs);
    if (!BCL_SendQuery(frame, reply, false) || reply.size() < 3) return 0;
    return reply[2];
}

int ModelCodeOf(const std::vector<uint8_t>& reply, int count) {
    // Both the count the device states and the bytes really received must go past index 47, since
    // the count alone does not prove the byte arrived.
    if (count <= static_cast<int>(kModelByte) || reply.size() <= kModelByte) {
        MsgBox("Subscript out of range", MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        return -1;
    }
    const uint8_t code = reply[kModelByte];
    // The code is two decimal digits, one in each half byte: 0x25 gives 2 * 10 + 5 = 25, while
    // 0x2A is refused.
    if ((code >> 4) > 9 || (code & 0x0F) > 9) {
        MsgBox("Type mismatch", MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        return -1;
    }
    return (code >> 4) * 10 + (code & 0x0F);
}

int BCL_GetDeviceType() {
    std::vector<uint8_t> reply;
    const int n = BCL_ReadSlaveId(reply);
    if (n == 0) return 0;
    const int code = ModelCodeOf(reply, n);
    // A refused code becomes 0, the same as no answer; ModelCodeOf has already shown its message
    // by then.
    return code < 0 ? 0 : code;
}

// "01.02.003" is joined to "0102003" and gives 102003. The groups must stand in fixed columns:
// "1.02.003" starts with "1." and reads as just 1.
long DeviceVersionNumber(const std::string& t) {
    return LeadingNumber(Chars(t, 0, 2) + Chars(t, 3, 2) + Chars(t, 6, 3));
}

// The last group is taken from the end of the text, so the file's version may have more characters
// in the middle than the device's.
long FileVersionNumber(const std::string& t) {
    const std::string last = t.size() >= 3 ? t.substr(t.size() - 3) : t;
    return LeadingNumber(Chars(t, 0, 2) + Chars(t, 3, 2) + last);
}

std::string ShownDeviceVersion(const std::string& t) {
    return Chars(t, 0, 2) + "." + Chars(t, 3, 2) + "." + Chars(t, 6, 3);
}

bool ConfirmFirmwareVersion() {
    // A device that stays silent here is no error, so the time-out box is held back for this one
    // query and must be switched on again afterwards.
    SetTimeoutWarning(false);
    const std::string device = BCL_SendReadDeviceInfoQry();
    SetTimeoutWarning(true);
    // Without an answer there is nothing to compare: the update may go on and the last known
    // version stays stored.
    if (device.empty()) return true;
    gstrDeviceFirmwareVersion = device;
    const long d = DeviceVersionNumber(device);
    const long f = FileVersionNumber(gstrFirmwareFileVersion);
    if (f > d) return true;
    const std::string first =
        f < d ? "Firmware in the device is of higher version." : "Firmware in the device is of same version.";
    return MsgBox(first + "\nDo you still want to continue?", MsgButtons::YesNo, MsgIcon::Question, kTitle) ==
           MsgAnswer::Yes;
}

uint8_t JudgeAppCompatibility(const std::vector<uint8_t>& r, const uint8_t b[4]) {
    if (r.empty()) return kCompatNoReply;
    // A reply too short for the bytes judged says nothing about the device: no usable reply.
    if (r.size() < 10) return kCompatNoReply;
    // 0xE4 is the request's function 0x64 with the high bit set, the Modbus form of an exception
    // reply. b[0], b[1] and b[3] are compared in that order, so a differing b[0] is reported as a
    // version even if the type differs too. b[2] is not compared.
    if (r[1] == 0xE4) {
        if (r[2] == 0x0D) return kCompatUnsupported;
        if (r[6] != b[0]) return kCompatVersionDiffers;
        if (r[7] != b[1]) return kCompatTypeDiffers;
        if (r[9] != b[3]) return kCompatVersionDiffers;
        return kCompatOk;
    }
    // In a normal reply only the last compatibility byte is compared; a type difference is
    // reported only through the exception form.
    if (r[5] == 1) return kCompatUnsupported;
    if (r[9] != b[3]) return kCompatVersionDiffers;
    return kCompatOk;
}

uint8_t JudgeBootCompatibility(const std::vector<uint8_t>& r, const uint8_t b[4]) {
    if (r.empty()) return kCompatNoReply;
    if (r.size() < 2) return kCompatNoReply;
    // The refusal codes in the second byte come first, because such a reply may be shorter than
    // the eight bytes needed below.
    if (r[1] == 0x13 || r[1] == 0x10) return kCompatUnsupported;
    // For Mardun the second byte alone decides, so this has to stay ahead of the length check.
    if (IsMardun()) {
        if (r[1] == 0x16) return kCompatTypeDiffers;
        if (r[1] == 0x15) return kCompatVersionDiffers;
        return kCompatOk;
    }
    if (r.size() < 8) return kCompatNoReply;
    if (r[4] != b[0]) return kCompatVersionDiffers;
    if (r[5] != b[1]) return kCompatTypeDiffers;
    if (r[7] != b[3]) return kCompatVersionDiffers;
    return kCompatOk;
}

// 0 when the probe's 0xA5 comes back at index 6, where BLC_Device_Compatibility sent it; 1 for any
// other reply; 2 for none.
uint8_t JudgeMardunProbe(const std::vector<uint8_t>& r) {
    if (r.empty()) return 2;
    if (r.size() >= 2 && r[1] == 0xE4) return 1;
    return (r.size() > 6 && r[6] == 0xA5) ? 0 : 1;
}

uint8_t BCL_Device_Compatibility_CheckFirmware() {
    const uint8_t* b = gbytFirmwareCompat.data();
    std::vector<uint8_t> frame = Frame({gbytModbusId, 0x64, 0x00, 0x0E, 0x00, 0x04, b[0], b[1], b[2], b[3]}), reply;
    SetFrameGap(kBootCompatibilityGapMs);
    // The result is ignored on purpose: a reply that the check refused is still in `reply`, and
    // its exception code is what gets judged.
    BCL_SendQuery(frame, reply, false);
    return JudgeAppCompatibility(reply, b);
}

// `b` must point to four bytes; they are sent in the frame and then compared with the reply.
uint8_t BCL_Device_Compatibility_CheckBoot(const uint8_t b[4]) {
    std::vector<uint8_t> frame = Frame({0x2D, 0x00, 0x00, 0x04, b[0], b[1], b[2], b[3]}), reply;
    SetFrameGap(FirmwareSeriesSettings().bootCompatibilityGapMs);
    BCL_SendQuery(frame, reply, true);
    return JudgeBootCompatibility(reply, b);
}

uint8_t BLC_Device_Compatibility() {
    std::vector<uint8_t> frame = Frame({gbytModbusId, 0x64, 0x00, 0x0E, 0x00, 0x01, 0xA5}), reply;
    SetFrameGap(kBootGapMs);
    BCL_SendQuery(frame, reply, false);
    return JudgeMardunProbe(reply);
}

}  // namespace lumora
