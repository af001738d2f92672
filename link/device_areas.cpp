/*
 * Moves the program image and the settings record between memory and the device's storage areas.
 * Reads go through UploadInto, which fits whatever arrived to the size of the target; writes copy
 * the area into a byte vector for WriteDeviceArea. A standard exception ends in a message box and
 * a false result. In the Telvik edition the ladder and block data are neighbouring parts of one
 * image; in Mardun the ladder area is all of it.
 */
#include "link/device_areas.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "editions/series.h"
#include "link/device_requests.h"
#include "link/modbus_link.h"
#include "model/program_image.h"
#include "platform/message_box.h"

namespace lumora {

namespace {

constexpr std::string_view kTitle = "Lumora";

void ShowReadError(const std::exception& e) { MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle); }
void ShowWriteError(const std::exception& e) { MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None); }

// Uploads an area into target[0 .. size): the bytes the device sent, zeros after them.
bool UploadInto(uint8_t area, uint8_t* target, int size) {
    std::vector<uint8_t> bytes;
    const int n = ReadDeviceArea(area, bytes);
    // With size 8, 5 received bytes give 5 copied and 3 zeros, and 12 are cut to 8. With n at 0 or
    // below the target is not touched.
    const int kept = std::clamp(n, 0, size);
    if (n > 0) {
        std::copy(bytes.begin(), bytes.begin() + kept, target);
        std::fill(target + kept, target + size, uint8_t{0});
    }
    WipeBytes(bytes);
    return n > 0;
}

// The settings record carries the device password: once it has been read or written, no copy
// stays behind in the link's buffers or in ours.
struct SettingsExchange {
    uint8_t bytes[DeviceSettingsRecord::kSize] = {};
    std::vector<uint8_t> frame = std::vector<uint8_t>(DeviceSettingsRecord::kSize);
    // Runs on an early return and on an exception too, and then before the handler opens its
    // message box.
    ~SettingsExchange() {
        ::explicit_bzero(bytes, sizeof bytes);
        WipeBytes(frame);
        WipeLinkBuffers();
    }
};

}  // namespace

void DeviceSettingsRecord::FromBytes(const uint8_t* bytes) {
    Password = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
    Flags = bytes[2];
    BacklightMode = bytes[3];
    ExtModules = bytes[4];
    std::copy(bytes + 5, bytes + 8, Spare);
}

void DeviceSettingsRecord::ToBytes(uint8_t* bytes) const {
    // The unsigned type keeps the sign out of the shift: 1234 is 0x04D2 and is stored as D2, 04;
    // -1 becomes FF, FF.
    const auto word = static_cast<uint16_t>(Password);
    bytes[0] = static_cast<uint8_t>(word & 0xFF);
    bytes[1] = static_cast<uint8_t>(word >> 8);
    bytes[2] = Flags;
    bytes[3] = BacklightMode;
    bytes[4] = ExtModules;
    std::copy(Spare, Spare + 3, bytes + 5);
}

int LadderAreaSize() { return IsMardun() ? Series().imageSize : kImageLadderSize; }
int BlockDataAreaSize() { return IsMardun() ? 0 : Series().imageSize - kImageLadderSize; }

bool ReadLadderArea(ProgramImage& image) {
    try {
        return UploadInto(kAreaLadder, image.data(), LadderAreaSize());
    } catch (const std::exception& e) {
        ShowReadError(e);
        return false;
    }
}

bool ReadBlockDataArea(ProgramImage& image) {
    // This edition has no block data area, so false here does not come from a failed exchange.
    if (IsMardun()) return false;
    try {
        return UploadInto(kAreaBlockData, image.data() + kImageLadderSize, BlockDataAreaSize());
    } catch (const std::exception& e) {
        ShowReadError(e);
        return false;
    }
}

bool ReadSettingsArea(DeviceSettingsRecord& record) {
    try {
        SettingsExchange exchange;
        if (!UploadInto(kAreaSettings, exchange.bytes, DeviceSettingsRecord::kSize)) return false;
        // Reached only after a successful upload, so a failed read leaves the caller's record as
        // it was.
        record.FromBytes(exchange.bytes);
        return true;
    } catch (const std::exception& e) {
        ShowReadError(e);
        return false;
    }
}

bool WriteLadderArea(const ProgramImage& image) {
    try {
        const int count = LadderAreaSize();
        std::vector<uint8_t> bytes(image.data(), image.data() + count);
        // The range covers both downloads, so the scale stays the same from one to the next: in
        // Telvik 3000 + 1190 + 200 = 4390, the same end that WriteBlockDataArea sets.
        SetTransferProgressRange(0, count + (IsMardun() ? Series().transferPageSize : BlockDataAreaSize() + 200));
        return WriteDeviceArea(kAreaLadder, bytes, count);
    } catch (const std::exception& e) {
        ShowWriteError(e);
        return false;
    }
}

bool WriteBlockDataArea(const ProgramImage& image) {
    if (IsMardun()) return false;
    try {
        const int count = BlockDataAreaSize();
        std::vector<uint8_t> bytes(image.data() + kImageLadderSize, image.data() + kImageLadderSize + count);
        SetTransferProgressRange(0, kImageLadderSize + count + 200);
        return WriteDeviceArea(kAreaBlockData, bytes, count);
    } catch (const std::exception& e) {
        ShowWriteError(e);
        return false;
    }
}

bool WriteSettingsArea(const DeviceSettingsRecord& record) {
    try {
        SettingsExchange exchange;
        record.ToBytes(exchange.frame.data());
        return WriteDeviceArea(kAreaSettings, exchange.frame, DeviceSettingsRecord::kSize);
    } catch (const std::exception& e) {
        ShowWriteError(e);
        return false;
    }
}

}  // namespace lumora
