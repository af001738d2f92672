/*
 * Replaces the firmware of a connected device. StartFirmwareUpdate opens the link and calls
 * UpdateFirmware, which finds the bootloader kind and hands over to one of the two flash
 * procedures. These check the file before they erase, bring the device into its bootloader, write
 * block by block and reboot it. gblnDeviceAnswered, set by DetectBootloaderKind, tells them
 * whether the application answered or the bootloader is already connected, and so which steps are
 * left out. The picked file's version and compatibility bytes must be set beforehand.
 */
#include "maintenance/firmware_update.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_identity.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/device_clock.h"
#include "maintenance/firmware_checks.h"
#include "maintenance/firmware_file.h"
#include "maintenance/firmware_series.h"
#include "platform/message_box.h"

namespace lumora {

FirmwareProgress gFirmwareProgress;
std::string gstrFirmwareStatus;

namespace {

constexpr std::string_view kTitle = "Lumora";
constexpr HelpTopic kHelpTopic = HelpTopic::Firmware;
constexpr const char* kSeeHelp = "See help for more detail.";
// Refuses a second start while an update is running, and lets StopFirmwareUpdate raise the stop
// flag only then.
bool gRunning = false;

void Error(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, kTitle); }
void ErrorWithHelp(const std::string& text) {
    MsgBoxWithHelp(text, MsgButtons::Ok, MsgIcon::Critical, kTitle, kHelpTopic);
}
void Info(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle); }

void CommWarning() { Error(FirmwareCommWarning()); }
void OkKeyWarning() { Error(FirmwareCommWarning() + "\n\nAlso verify that OK key of device is pressed."); }
void Unsupported() {
    ErrorWithHelp(
        std::string("The current software version does not support the connected device's firmware version.\n\n") +
        kSeeHelp);
}
void TypeDiffers() {
    Error(
        "The connected device type (AC/DC/LED AC/LED DC/24V AC-DC/LED 24V AC-DC) and selected 'VREK' file types are "
        "different ");
}
void BlockMessage(const char* text) { Error(std::string(text) + kSeeHelp); }
void EraseFailed() { Error(std::string("Failed to erase program memory. Try again.\n") + kSeeHelp); }
void RebootFailed() { Error(std::string("Unable to reboot. Reset the device manually by power ON.") + kSeeHelp); }
void InvalidFile() { Error("Invalid VREK file selected."); }
void OkKeyPrompt() { Info(LinkText(328, "Now Press and Hold the OK key on Device.....")); }
void RunStopPrompt() { Info("Now Press and Hold the RUN/STOP key on Device....."); }

// Reconnects Comm1 where the device changes between firmware and bootloader.
void ReopenFirmwarePort() {
    if (gblnEthernet) return;
    CloseFirmwarePort();
    OpenFirmwarePort();
}

// Switches a running application to its bootloader and connects; false after the OK-key warning.
bool EnterAndConnect() {
    // The time-out warning is off during the change-over; a device that does not connect gets the
    // OK-key box instead.
    SetTimeoutWarning(false);
    BCL_EnterBootloader();
    if (!BCL_ConnectBoot()) {
        OkKeyWarning();
        return false;
    }
    SetTimeoutWarning(true);
    return true;
}

// One block: written, read back and compared when verifying; false after its message.
bool FlashBlock(uint8_t writeCommand, uint8_t readCommand, const uint8_t* data, int n, uint32_t address, bool verify) {
    // Both buffers start as 0xFF, so the bytes after a short block have a fixed value. n must not
    // exceed kBootBufferSize, since copy_n does not check it.
    std::array<uint8_t, kBootBufferSize> written, read;
    written.fill(0xFF);
    read.fill(0xFF);
    std::copy_n(data, n, written.begin());
    if (!BCL_WriteBlocks(writeCommand, written, n, address)) {
        BlockMessage("Unable to write into program memory. ");
        return false;
    }
    if (verify) {
        if (BCL_ReadBlocks(readCommand, read, n, address) == 0) {
            BlockMessage("Unable to read the programmed data. ");
            return false;
        }
        if (!std::equal(written.begin(), written.begin() + n, read.begin())) {
            BlockMessage("Verification of the programmed data is failed. ");
            return false;
        }
    }
    StepProgress();
    return true;
}

// The Mardun identification before a kind-2 update: the device's model must be the file's.
bool MardunIdentityMatches() {
    std::vector<uint8_t> reply;
    const int n = BCL_ReadSlaveId(reply);
    if (n < 1) {
        CommWarning();
        return false;
    }
    const int code = ModelCodeOf(reply, n);
    if (code < 0) return false;
    if (code >= 30 && code <= 33) {
        const uint8_t b1 = gbytFirmwareCompat[1];
        // The loop leaves the first decimal digit of the byte: 2 stays 2, and 31 becomes 3. The
        // reply holds its digit as a character, hence the '0' in the comparison.
        uint8_t digit = static_cast<uint8_t>(b1);
        while (digit >= 10) digit /= 10;
        if (reply[47] != '0' + digit) {
            if (code <= 31)
                Error("The connected device type (AC/DC/LED AC/LED DC) and selected 'VREK' file types are different. ");
            else
                Error(
                    "The connected device type (AC/DC/LED AC/LED DC) and selected 'VREK' file  types are different. ");
            return false;
        }
    }
    return true;
}

}  // namespace

FirmwareHooks& FirmwareUpdateHooks() {
    static FirmwareHooks hooks;
    return hooks;
}

void InitProgress() {
    gFirmwareProgress.min = 1;
    gFirmwareProgress.max = IsMardun() ? (gbytFirmwareCompat[0] > 244 ? 800 : 512) : 768;
    gFirmwareProgress.value = gFirmwareProgress.min;
    FirmwareUpdateHooks().progressChanged();
}

// The value starts at 1, so with a maximum of 768 the 767th block already reaches it; the test
// holds it there for the 768th.
void StepProgress() {
    if (gFirmwareProgress.value < gFirmwareProgress.max) ++gFirmwareProgress.value;
    FirmwareUpdateHooks().progressChanged();
}

// Kind 1 has fewer blocks than the maximum, 323 against 768 for Telvik, so stepping alone would
// not bring a finished update to the end.
void FillProgress() {
    gFirmwareProgress.value = gFirmwareProgress.max;
    FirmwareUpdateHooks().progressChanged();
}

void SetFirmwareStatus(const std::string& text) {
    gstrFirmwareStatus = text;
    FirmwareUpdateHooks().statusChanged();
}

bool ConfirmFirmwareOverwrite() {
    return MsgBox("Firmware version - " + gstrFirmwareFileVersion +
                      " will overwrite the present firmware in device.\n"
                      "If you still want to continue release OK key of device and press Yes button.",
                  MsgButtons::YesNo, MsgIcon::Information, kTitle) == MsgAnswer::Yes;
}

// Stops at the first command that fails; earlier erasures are not undone. For a Mardun family code
// above 244 it sends 0x25, 0x24, 0x2A, 0x18 and 0x17; for family 0 it leaves out 0x2A, just as the
// flash loop leaves out that region.
bool EraseKind2Memory() {
    for (const EraseStep& step : FirmwareSeriesSettings().kind2Erase) {
        if (!TakesPart(step.extendedOnly, gbytFirmwareCompat[0])) continue;
        if (!BCL_SendBootCommand(step.command)) return false;
    }
    return true;
}

// The order matters: first the file checks, then compatibility and the user's consent, and only
// then the erase, after which the old firmware cannot be kept. MardunIdentityMatches and
// FlashBlock show their own boxes, so their failures just return.
bool FlashKind2Firmware(bool verify, const std::string& path) {
    try {
        InitProgress();
        // The file is read once and what is flashed is that reading: it must still be the
        // file picked (the regions and records follow it; a file changed or cut on disk since
        // is not flashed), and every record that will be flashed is checked before the device
        // is touched.
        std::vector<uint8_t> file;
        std::string error;
        if (!ReadWholeFile(path, file, error)) {
            InvalidFile();
            return false;
        }
        if (!IsPickedFirmware(file)) {
            Error("Unable to update firmware.");
            return false;
        }
        if (!CheckFirmwareRecords(file)) {
            InvalidFile();
            return false;
        }
        SetFirmwareStatus("Connecting...");
        const uint8_t b0 = gbytFirmwareCompat[0];
        const uint8_t b1 = gbytFirmwareCompat[1];
        // These queries are for a device whose application answered. One that UpdateFirmware
        // connected in its bootloader skips them and is judged by the bootloader query below.
        if (gblnDeviceAnswered) {
            if (IsTelvik()) {
                switch (BCL_Device_Compatibility_CheckFirmware()) {
                    case kCompatOk:
                        break;
                    case kCompatUnsupported:
                        Unsupported();
                        return false;
                    case kCompatTypeDiffers:
                        TypeDiffers();
                        return false;
                    case kCompatVersionDiffers:
                        ErrorWithHelp("Device firmware version " + ShownDeviceVersion(gstrDeviceFirmwareVersion) +
                                      " is incompatible with the selected .VREK files's \nfirmware version " +
                                      gstrFirmwareFileVersion +
                                      ".\nPlease select proper .VREK file and try again.\n\n" + kSeeHelp);
                        return false;
                    default:
                        CommWarning();
                        return false;
                }
            } else {
                switch (BLC_Device_Compatibility()) {
                    case 0:
                        break;
                    case 1:
                        Unsupported();
                        return false;
                    default:
                        CommWarning();
                        return false;
                }
                if (!MardunIdentityMatches()) return false;
            }
            if (!ConfirmFirmwareVersion()) return false;
            if (IsTelvik()) {
                // A result of 0 means no usable reply, so the key to ask for is unknown.
                const int code = BCL_GetDeviceType();
                if (code == 0) return false;
                // Codes 30, 31 and 34 ask for the OK key, 32, 33 and 35 for RUN/STOP; another code
                // gets no prompt. The box must come before EnterAndConnect, because the key is to
                // be held while the device changes over.
                if (code == 30 || code == 31 || code == 34)
                    OkKeyPrompt();
                else if (code == 32 || code == 33 || code == 35)
                    RunStopPrompt();
            } else {
                // Mardun takes the key from the file's type byte, which MardunIdentityMatches has
                // just compared with the device for model codes 30 to 33.
                if (b1 == 0 || b1 == 1)
                    OkKeyPrompt();
                else if (b1 == 2 || b1 == 3)
                    RunStopPrompt();
            }
            if (!EnterAndConnect()) return false;
        }
        // Both paths meet here: this is the last compatibility test before the erase, and it is
        // made whether or not the application answered.
        switch (BCL_Device_Compatibility_CheckBoot(gbytFirmwareCompat.data())) {
            case kCompatOk:
                break;
            case kCompatUnsupported:
                Unsupported();
                return false;
            case kCompatTypeDiffers:
                if (IsTelvik())
                    TypeDiffers();
                else
                    Error(
                        "The connected device type (AC/DC/LED AC/LED DC) and selected 'VREK' file device types are "
                        "different ");
                return false;
            case kCompatVersionDiffers:
                ErrorWithHelp(std::string("Firmware version is incompatible.\n\n") + kSeeHelp);
                return false;
            default:
                CommWarning();
                return false;
        }
        ReopenFirmwarePort();
        // Only a device whose application answered gets this question. Nothing is erased yet, so
        // after a No it leaves the bootloader with its old firmware.
        if (gblnDeviceAnswered && !ConfirmFirmwareOverwrite()) {
            BCL_ExitBoot();
            return false;
        }
        SetFirmwareStatus("Updating firmware...");
        if (!EraseKind2Memory()) {
            EraseFailed();
            return false;
        }
        // The record number runs on through the regions, while the block number and address
        // restart at 0 in each. A region left out uses up no record. For Telvik the first block of
        // the second region is record 256, at file offset 64 + 256 * 138 = 35392, and goes to
        // address 0.
        size_t record = 0;
        for (const Kind2Region& region : FirmwareSeriesSettings().kind2Regions) {
            if (!TakesPart(region.extendedOnly, b0)) continue;
            for (uint32_t block = 0; block < region.blocks; ++block, ++record) {
                const size_t at = kKind2HeaderSize + record * kKind2RecordSize;
                if (!FlashBlock(region.writeCommand, region.readCommand, file.data() + at, kKind2DataSize,
                                block * kKind2DataSize, verify))
                    return false;
            }
        }
        if (!BCL_ExitBoot()) {
            RebootFailed();
            return false;
        }
        FillProgress();
        return true;
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None);
        return false;
    }
}

// The picked file is read here only for its magic; the data comes from the image on disk, so
// ExtractFirmwareImage must have run on the same file before.
bool FlashKind1Firmware(bool verify, const std::string& path) {
    try {
        InitProgress();
        std::vector<uint8_t> file, image;
        std::string error;
        if (!ReadWholeFile(path, file, error) || !HasFirmwareMagic(file)) return false;
        // The image must reach the last block address, so that every block carries data.
        if (!ReadWholeFile(FirmwareImagePath(), image, error) || !CheckFirmwareImage(image)) {
            InvalidFile();
            return false;
        }
        SetFirmwareStatus("Connecting...");
        if (IsMardun() && gblnDeviceAnswered && !ConfirmFirmwareVersion()) return false;
        OkKeyPrompt();
        if (gblnDeviceAnswered && !EnterAndConnect()) return false;
        ReopenFirmwarePort();
        if (!ConfirmFirmwareOverwrite()) {
            BCL_ExitBoot();
            return false;
        }
        SetFirmwareStatus("Updating firmware...");
        if (!BCL_SendBootCommand(0x01)) {
            EraseFailed();
            return false;
        }
        const FirmwareSeries& s = FirmwareSeriesSettings();
        // A 32-bit address can reach 0x10000 and end the loop, where a 16-bit one would wrap
        // round. Image bytes below 0x0400 are not sent.
        for (uint32_t address = s.kind1FirstAddress; address < 0x10000;
             address += static_cast<uint32_t>(s.kind1BlockSize)) {
            // The last Telvik block starts at 65424, so an image of 65536 bytes leaves 112 for it.
            // The subtraction cannot go below zero, because CheckFirmwareImage has required a size
            // above the last block address.
            const int n =
                static_cast<int>(std::min<size_t>(static_cast<size_t>(s.kind1BlockSize), image.size() - address));
            if (!FlashBlock(0x04, 0x07, image.data() + address, n, address, verify)) return false;
        }
        if (BCL_ExitBoot())
            FillProgress();
        else
            RebootFailed();
        return true;
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None);
        return false;
    }
}

// Returns 0 for an empty reply text, which makes UpdateFirmware try the bootloader directly, and
// otherwise kind 1 or 2.
uint8_t DetectBootloaderKind() {
    try {
        SetTimeoutWarning(false);
        const std::string text = BCL_SendReadDeviceInfoQry();
        SetTimeoutWarning(true);
        if (text.empty()) {
            gblnDeviceAnswered = false;
            return 0;
        }
        gstrDeviceFirmwareVersion = text;
        const uint8_t kind = gbytDeviceInfo[1] == 1 ? 2 : 1;
        // Cleared once used, so that a later reply that does not set the byte counts as kind 1.
        gbytDeviceInfo[1] = 0;
        gblnDeviceAnswered = true;
        return kind;
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None);
        return 0;
    }
}

// When the application answers, the kind is known and the flash procedure connects. Otherwise the
// bootloader is connected here first and then asked for its kind.
bool UpdateFirmware(bool verify, const std::string& path) {
    try {
        const uint8_t kind = DetectBootloaderKind();
        if (gblnFirmwareStop) return false;  // the user stopped the update during the first query
        if (kind == 0) {
            SetTimeoutWarning(false);
            BCL_EnterBootloader();
            if (!BCL_ConnectBoot()) {
                // After a stop by the user the failed connection needs no warning.
                if (!gblnFirmwareStop) OkKeyWarning();
                return false;
            }
            bool result;
            if (QueryBootloaderKind()) {
                gbytBootloaderKind = 2;
                result = FlashKind2Firmware(verify, path);
            } else {
                // A stopped query also ends as false, so the flag is tested before false is taken
                // to mean kind 1.
                if (gblnFirmwareStop) return false;
                gbytBootloaderKind = 1;
                result = FlashKind1Firmware(verify, path);
            }
            SetTimeoutWarning(true);
            return result;
        }
        gbytBootloaderKind = kind;
        return kind == 2 ? FlashKind2Firmware(verify, path) : FlashKind1Firmware(verify, path);
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None);
        return false;
    }
}

bool FirmwareLinkSettingsOk() { return gCommSettings.line == kFirmwareLinkSettings; }

std::string FirmwareSettingsText() {
    const SerialLine& s = kFirmwareLinkSettings;
    return "Change Comm Port settings on both Device and Application Software to \nBaud Rate <" +
           BaudRateText(s.baudRate) + ">, Parity <" + std::string(ParityText(s.parity)) + ">, Stop Bit <" +
           StopBitsText(s.stopBits) + "> and then proceed.";
}

// The running callback gets true and later false, and only when the link was opened.
// UpdateFirmware turns standard exceptions into false, so the flags are reset after them too.
bool StartFirmwareUpdate(const std::string& path, const std::function<void(bool)>& running) {
    if (gRunning) return false;
    if (!MakePortReady()) return false;
    if (!FirmwareLinkSettingsOk()) {
        Error(FirmwareSettingsText());
        return false;
    }
    gblnProbeMode = false;
    gblnDeviceFound = false;
    bool result = false;
    // A connection the device closed while the program was idle is made again first.
    const bool opened = gblnEthernet ? ReconnectClosedConnection() : OpenFirmwarePort();
    if (opened) {
        gRunning = true;
        gblnFirmwareStop = false;
        // StopFirmwareUpdate leaves -1 here, which would otherwise carry over into this update.
        gintCommAbort[0] = 0;
        if (running) running(true);
        result = UpdateFirmware(true, path);
        if (result) Info("Successful!");
        gRunning = false;
        gblnFirmwareStop = false;
        if (running) running(false);
    }
    if (!gblnEthernet) CloseFirmwarePort();
    return result;
}

// Raises flags and returns at once; UpdateFirmware looks at gblnFirmwareStop after its queries and
// then gives up.
void StopFirmwareUpdate() {
    gintCommAbort[0] = -1;
    if (gRunning) gblnFirmwareStop = true;
}

void ResetMaintenanceState() {
    ResetBootloaderLink();
    SetTimeoutWarning(false);
    gbytBootloaderKind = 1;
    gblnDeviceAnswered = gblnFirmwareStop = false;
    gblnDstSaveAnswer = 0;
    gstrDeviceFirmwareVersion.clear();
    // Until a version is read again no file counts as picked: IsPickedFirmware compares a
    // nine-character version, which an empty text cannot equal.
    gstrFirmwareFileVersion.clear();
    gbytFirmwareCompat = {};
    gFirmwareProgress = FirmwareProgress{};
    gstrFirmwareStatus.clear();
    gRunning = false;
}

}  // namespace lumora
