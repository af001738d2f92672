/*
 * Decodes firmware files, unpacks the kind-1 chunk stream into an image on disk and checks the
 * sums of kind-2 records. The parsers work on bytes already in memory; the path procedures load
 * the file first and hand it to them. Picking a file leaves three pieces of state:
 * ReadFirmwareVersion stores the version text, CheckFirmwareFileSupported the compatibility bytes
 * and the fingerprint. Both must run on the same file before an update, because IsPickedFirmware
 * compares all three with the bytes about to be flashed.
 */
#include "maintenance/firmware_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "maintenance/firmware_series.h"
#include "model/file_lock.h"
#include "platform/durable_file.h"
#include "platform/file_reader.h"
#include "platform/message_box.h"

namespace lumora {

std::string gstrFirmwareFileVersion;
std::array<uint8_t, 4> gbytFirmwareCompat{};

namespace {

constexpr std::string_view kTitle = "Lumora";
constexpr HelpTopic kHelpTopic = HelpTopic::Firmware;
constexpr const char* kPastEnd = "Input past end of file";

void ShowFileError(const std::string& description) { MsgBox(description, MsgButtons::Ok, MsgIcon::Critical, kTitle); }

// The bytes of the file last checked, as a length and a hash, so that the update can tell
// the file it reads at Start from the one picked.
struct FileFingerprint {
    size_t size = 0;
    uint64_t hash = 0;
    bool operator==(const FileFingerprint&) const = default;
};
// Set together with gbytFirmwareCompat, before the family test, so that the two describe the same
// file even when it is refused.
FileFingerprint gPickedFile;

FileFingerprint FingerprintOf(std::span<const uint8_t> bytes) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return {bytes.size(), hash};
}

// Loads the whole file even for the header alone, so the size limit applies here too. It shows the
// box itself; on failure neither header nor file is changed.
bool ReadHeader(const std::string& path, FirmwareHeader& header, std::vector<uint8_t>* file = nullptr) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        ShowFileError(error);
        return false;
    }
    if (!ParseFirmwareHeader(bytes, header)) {
        ShowFileError(kPastEnd);
        return false;
    }
    if (file) *file = std::move(bytes);
    return true;
}

// Writes the image whole through the durable writer: a failed write leaves no half image
// behind, and its box tells the system's error and the file that was not written.
bool WriteImageFile(const std::string& path, const std::vector<uint8_t>& image, std::string& error) {
    const std::error_code written = WriteFileReplacing(
        path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), Durability::Synced);
    if (!written) return true;
    error = FileNotWrittenText(path, written);
    return false;
}

}  // namespace

std::string FirmwareImagePath() {
    std::filesystem::path folder =
        gstrProgramFolder.empty() ? std::filesystem::path(".") : std::filesystem::path(gstrProgramFolder);
    return (folder / "VREK.bin").string();
}

// The fields sit at fixed offsets, the version at 9 to 17 and the compatibility bytes at 18 to 21.
// The magic is copied but not tested; that takes HasFirmwareMagic.
bool ParseFirmwareHeader(std::span<const uint8_t> file, FirmwareHeader& header) {
    if (file.size() < kFirmwareHeaderSize) return false;
    header.magic = {file[0], file[1], file[2]};
    header.day = file[3];
    header.month = file[4];
    header.year = file[5];
    header.hour = file[6];
    header.minute = file[7];
    header.second = file[8];
    header.version.assign(file.begin() + 9, file.begin() + 18);
    header.compat = {file[18], file[19], file[20], file[21]};
    return true;
}

bool HasFirmwareMagic(std::span<const uint8_t> file) {
    return file.size() >= 3 && file[0] == 'K' && file[1] == 'E' && file[2] == 'Z';
}

std::string FirmwareDateTimeText(const FirmwareHeader& h) {
    char text[40];
    std::snprintf(text, sizeof text, "%u/%u/%u %u:%u:%u", unsigned{h.day}, unsigned{h.month}, unsigned{h.year},
                  unsigned{h.hour}, unsigned{h.minute}, unsigned{h.second});
    return text;
}

// Takes two length bytes and then the data: 03 00 AA BB CC appends AA BB CC and moves on by five.
// A file without chunks gives an empty image and true; CheckFirmwareImage refuses it later.
bool ExtractKind1Image(std::span<const uint8_t> file, std::vector<uint8_t>& image, std::string& error) {
    image.clear();
    size_t position = kFirmwareHeaderSize;
    // The stream ends at offset 66106 or at the end of the file, whichever comes first.
    while (position < kKind1StreamEnd && position + 2 <= file.size()) {
        // The cast makes the field signed: bytes FF FF are -1, not 65535.
        const int16_t length = static_cast<int16_t>(file[position] | (file[position + 1] << 8));
        position += 2;
        if (length == INT16_MIN) {
            error = "Overflow";
            return false;
        }
        // Zero and negative lengths carry no data. The length field is already passed, so the loop
        // still moves on by two bytes and ends.
        if (length <= 0) continue;
        const size_t n = static_cast<size_t>(length);
        if (position + n > file.size()) {
            // The file ends inside the chunk: the image ends with the file (a kind-1 update
            // refuses an image too short for its blocks before it erases anything).
            image.insert(image.end(), file.begin() + static_cast<long>(position), file.end());
            return true;
        }
        image.insert(image.end(), file.begin() + static_cast<long>(position),
                     file.begin() + static_cast<long>(position + n));
        position += n;
    }
    return true;
}

std::array<uint8_t, 4> ExtractByteFromLong(uint32_t sum) {
    // The sum as hexadecimal text padded to four digits; its digit pairs are the bytes.
    char text[16];
    // The largest record sum, 5 + 128 * 255 = 32645, prints as 7F85 and gives 7F 85 00 00; a sum
    // of 5 prints as 0005 and gives 00 05 00 00. Without the padding a small sum would put its
    // digits into the wrong bytes.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(sum));
    std::array<uint8_t, 4> bytes{};
    const std::string s = text;
    for (size_t k = 0; k < 4 && 2 * k + 1 < s.size(); ++k)
        bytes[k] = static_cast<uint8_t>(std::stoul(s.substr(2 * k, 2), nullptr, 16));
    return bytes;
}

bool CheckKind2Records(std::span<const uint8_t> file, int records) {
    if (file.size() < kKind2HeaderSize || records < 0) return false;
    // 768 records need 64 + 768 * 138 = 106048 bytes. With the size settled here, the loops below
    // index without further tests; bytes after the last record are ignored.
    const size_t needed = kKind2HeaderSize + static_cast<size_t>(records) * kKind2RecordSize;
    if (file.size() < needed) return false;
    for (int r = 0; r < records; ++r) {
        const size_t at = kKind2HeaderSize + static_cast<size_t>(r) * kKind2RecordSize;
        uint32_t sum = 5;
        for (size_t k = 0; k < kKind2DataSize; ++k) sum += file[at + k];
        const std::array<uint8_t, 4> expected = ExtractByteFromLong(sum);
        for (size_t k = 0; k < 4; ++k)
            if (file[at + kKind2DataSize + k] != expected[k]) return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    FileReadOptions bounded;
    bounded.bound = kFirmwareFileLimit;
    const std::error_code read = ReadRegularFile(path, bytes, bounded);
    if (!read) return true;
    if (read == std::errc::no_such_file_or_directory)
        error = "File not found";
    else if (read == std::errc::file_too_large)
        error = "The file is too large to be a firmware file.";
    else
        error = read.message();
    return false;
}

// On failure the result is empty and gstrFirmwareFileVersion keeps the version of the file read
// before.
std::string ReadFirmwareVersion(const std::string& path) {
    FirmwareHeader header;
    if (!ReadHeader(path, header)) return {};
    gstrFirmwareFileVersion = header.version;
    return header.version;
}

std::string ReadFirmwareDateTime(const std::string& path) {
    FirmwareHeader header;
    if (!ReadHeader(path, header)) return {};
    return FirmwareDateTimeText(header);
}

// ReadFirmwareVersion must have run on the same path: the message quotes gstrFirmwareFileVersion,
// which is not set here.
bool CheckFirmwareFileSupported(const std::string& path) {
    FirmwareHeader header;
    std::vector<uint8_t> bytes;
    if (!ReadHeader(path, header, &bytes)) return false;
    gbytFirmwareCompat = header.compat;
    gPickedFile = FingerprintOf(bytes);
    if (ServesFirmwareFamily(header.compat[0])) return true;
    MsgBoxWithHelp("Selected .VREK files's Firmware Version is " + gstrFirmwareFileVersion +
                       ". Current software does not support \nthis firmware version. \n"
                       "Please select proper .VREK file and try again.\n\nSee help for more detail.",
                   MsgButtons::Ok, MsgIcon::Critical, kTitle, kHelpTopic);
    return false;
}

void DeleteFirmwareImage() {
    std::error_code ignored;
    std::filesystem::remove(FirmwareImagePath(), ignored);
}

bool ExtractFirmwareImage(const std::string& path) {
    // The previous image goes before the new file is read, so that a failed extraction does not
    // leave another file's image for FlashKind1Firmware.
    DeleteFirmwareImage();
    std::vector<uint8_t> bytes, image;
    std::string error;
    if (!ReadWholeFile(path, bytes, error) || !ExtractKind1Image(bytes, image, error) ||
        !WriteImageFile(FirmwareImagePath(), image, error)) {
        ShowFileError(error);
        return false;
    }
    return true;
}

bool CheckFirmwareRecords(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    return ReadWholeFile(path, bytes, error) && CheckFirmwareRecords(bytes);
}

bool CheckFirmwareRecords(std::span<const uint8_t> file) {
    FirmwareHeader header;
    if (!ParseFirmwareHeader(file, header)) return false;
    return CheckKind2Records(file, Kind2RecordCount(header.compat[0]));
}

bool IsPickedFirmware(std::span<const uint8_t> file) {
    FirmwareHeader header;
    // Version and compatibility bytes are compared besides the fingerprint because two procedures
    // set these globals, and they may have run on different files.
    return ParseFirmwareHeader(file, header) && header.version == gstrFirmwareFileVersion &&
           header.compat == gbytFirmwareCompat && FingerprintOf(file) == gPickedFile;
}

// The index in the image is the address, so the size must exceed the last block address: with
// 200-byte blocks that is 65424, and at least 65425 bytes are needed. The last block may be short.
bool CheckFirmwareImage(std::span<const uint8_t> image) { return image.size() > Kind1LastBlockAddress(); }

}  // namespace lumora
