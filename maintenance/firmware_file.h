// Firmware files (.vrek). Both kinds share a 22-byte header: the magic "KEZ", the build date
// and time (day, month, year, hour, minute, second, one byte each), a nine-character version
// text and four compatibility bytes b0..b3 (family, device type, spare, version code).
//   Kind 1: from offset 22 a stream of chunks, each a signed 16-bit little-endian length n
//   and n data bytes, read while a chunk's length field starts before offset 66106; the data
//   of all chunks in order form the memory image written to "VREK.bin" (byte i = address i).
//   Kind 2: a 64-byte header, then 138-byte records: 128 data bytes, four check bytes (high
//   and low byte of S = 5 + the sum of the data bytes, 0, 0) and six tail bytes.
// The device decides which kind is flashed; every picked file also runs through the kind-1
// extraction. The pure readers below work on bytes in memory; the file procedures read the
// whole file first and never touch the image file unless the file is sound.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumora {

inline constexpr size_t kFirmwareHeaderSize = 22;
inline constexpr size_t kKind1StreamEnd = 66106;
inline constexpr size_t kKind2HeaderSize = 64;
inline constexpr size_t kKind2DataSize = 128;
inline constexpr size_t kKind2RecordSize = 138;
// Larger files are no firmware files; they are refused before they are read whole.
inline constexpr size_t kFirmwareFileLimit = 4 * 1024 * 1024;

// The version text and compatibility bytes of the file last picked.
extern std::string gstrFirmwareFileVersion;
extern std::array<uint8_t, 4> gbytFirmwareCompat;

struct FirmwareHeader {
    std::array<uint8_t, 3> magic{};
    uint8_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    std::string version;  // nine characters
    std::array<uint8_t, 4> compat{};
};

// False when the bytes are too few for a header.
bool ParseFirmwareHeader(std::span<const uint8_t> file, FirmwareHeader& header);
bool HasFirmwareMagic(std::span<const uint8_t> file);
// "5/3/21 14:7:9".
std::string FirmwareDateTimeText(const FirmwareHeader& header);

// The kind-1 image. False with a description for the chunk length 0x8000; the image stops at
// the end of the file.
bool ExtractKind1Image(std::span<const uint8_t> file, std::vector<uint8_t>& image, std::string& error);

// The four expected check bytes of a record whose sum is S.
std::array<uint8_t, 4> ExtractByteFromLong(uint32_t sum);
// True when the file holds the 64-byte header and `records` whole records whose check bytes
// are right.
bool CheckKind2Records(std::span<const uint8_t> file, int records);

// Reads a whole file (false with the error's description; files above the limit are refused).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// The file procedures of the update window; each shows its own error box.
std::string ReadFirmwareVersion(const std::string& path);
std::string ReadFirmwareDateTime(const std::string& path);
bool CheckFirmwareFileSupported(const std::string& path);
bool ExtractFirmwareImage(const std::string& path);
void DeleteFirmwareImage();
// Kind 2: every record that this build's update of the file's family flashes is present and
// sound.
bool CheckFirmwareRecords(const std::string& path);
bool CheckFirmwareRecords(std::span<const uint8_t> file);
// True when the bytes are those of the file last checked by CheckFirmwareFileSupported, whose
// version and compatibility bytes the update's dialogue, regions and records follow.
bool IsPickedFirmware(std::span<const uint8_t> file);
// Kind 1: the image read from the image file reaches the last block address of this build.
bool CheckFirmwareImage(std::span<const uint8_t> image);

// "VREK.bin" in the program folder.
std::string FirmwareImagePath();

}  // namespace lumora
