// The device program image: the one fixed binary record a device stores (the ladder as
// 3000 bytes, then one fixed entry per block), its byte order, and the simulator data file
// through which the device simulator receives it.
//
// The record is held as a packed byte buffer; the offsets of its members depend on the
// edition (ImageLayoutOf). Every 2- and 4-byte field is stored most significant byte first
// when the byte-order flag is set and least significant byte first when it is clear.
#pragma once

#include "editions/series.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumora {

struct ProgramModel;

// Byte order of every 2- and 4-byte value exchanged with the device; true (-1 in
// Config.ini terms) is big endian, the default when Config.ini says nothing.
extern bool gblnBigEndian;

// ---- Byte-order routines --------------------------------------------------------------
uint16_t SwapWordBytes(uint16_t value);
uint32_t SwapLongBytes(uint32_t value);
// The low-order byte when `low` is non-zero, else the high-order byte.
uint8_t GetByteOfWord(uint16_t value, int low);
// Exchanges the two bytes of value when flag is -1; any other flag leaves it.
void SwapWordIfBigEndian(uint16_t& value, int flag);
void SwapWordIfBigEndian(int16_t& value, int flag);
// The same with the program's flag (gblnBigEndian).
void SwapWordIfBigEndian(uint16_t& value, bool bigEndian);
void SwapWordIfBigEndian(int16_t& value, bool bigEndian);

// ---- Layout ---------------------------------------------------------------------------
inline constexpr int kImageLadderSize = 3000;
inline constexpr int kImageSizeTelvik = 4190;
inline constexpr int kImageSizeMardun = 4066;
inline constexpr int kMaxImageSize = kImageSizeTelvik;

inline constexpr int kTimerEntrySize = 7;
inline constexpr int kCounterEntrySizeTelvik = 9;
inline constexpr int kCounterEntrySizeMardun = 5;
inline constexpr int kClockEntrySize = 7;
inline constexpr int kAnalogEntrySize = 6;
inline constexpr int kCompareEntrySize = 7;
inline constexpr int kHourMeterEntrySize = 5;
inline constexpr int kScalingEntrySize = 5;

// Byte offsets of the members of the record; -1 for a member the edition lacks.
struct ImageLayout {
    int timer;
    int counter;
    int counterEntrySize;
    int clock;
    int analog;
    int compare;
    int hourMeter;
    int softText;
    int scaling;
    int reserved;
    int size;
};
const ImageLayout& ImageLayoutOf(Edition edition);
inline const ImageLayout& CurrentImageLayout() { return ImageLayoutOf(CurrentEdition()); }

// The record, zero-filled when made. Only the first size() bytes belong to the record of
// the current edition.
struct ProgramImage {
    uint8_t bytes[kMaxImageSize] = {};

    static int size() { return CurrentImageLayout().size; }
    uint8_t* data() { return bytes; }
    const uint8_t* data() const { return bytes; }
    uint8_t& operator[](int offset) { return bytes[offset]; }
    uint8_t operator[](int offset) const { return bytes[offset]; }
};

// Raised when a value does not fit its field on writing, when a record or a data file holds
// a value the program cannot take on reading, and when the data file cannot be written or
// read. what() is a complete sentence for the user.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Field access in the record's byte order (bigEndian: most significant byte first).
void PutImageWord(ProgramImage& record, int offset, uint16_t value, bool bigEndian);
uint16_t GetImageWord(const ProgramImage& record, int offset, bool bigEndian);
void PutImageLong(ProgramImage& record, int offset, uint32_t value, bool bigEndian);
uint32_t GetImageLong(const ProgramImage& record, int offset, bool bigEndian);

// ---- Conversions of the whole program -------------------------------------------------
// Fills the record from a model: time switches, compare counters, ladder, timers, counters,
// analog compare blocks, soft-text messages, hour meters, analog scaling (the last two in
// the Telvik edition only). Any non-zero swap selects big endian. Throws ImageError when a
// value does not fit its field; the reserved bytes are left as the caller handed them.
void FillProgramImage(const ProgramModel& model, ProgramImage& record, int swap);
// Takes the ladder and block tables of a record into a model, in the same order. The record
// is checked as a whole first: on ImageError the model is left exactly as it was. The
// comments, model, modules, names, modified flag and soft-text used flags are not touched.
void TakeProgramImage(const ProgramImage& record, int swap, ProgramModel& model);

// ---- The simulator data file ----------------------------------------------------------
inline constexpr int kDataFileHeaderSize = 16;
inline constexpr int kDataFileExtensionByte = 4;

// Bits 0, 1, 2 for extension modules A, B, C fitted in gintExtModules.
uint8_t ExtensionBitsOf(const ProgramModel& model);

// Fills `record` from the current program (with swap) and writes the simulator data file at
// GetImageFileName(gstrProgramPath): the 16-byte header with the extension bits in byte 4,
// then the record, from the first byte of the file without shortening it, so that data the
// simulator keeps beyond the record survives. The file always holds a little-endian record,
// whatever the swap the caller asked for `record`. Throws ImageError; all conversions run
// before the file is opened, so a conversion failure leaves the file as it was.
void WriteProgramImage(ProgramImage& record, int swap);
// Takes a record into the current program (ladder and block tables only; see TakeProgramImage).
void ReadProgramImage(const ProgramImage& record, int swap);

// Writes header and a little-endian `record` into the data file at `path` without
// shortening it. Throws ImageError on a file error.
void WriteSimulatorDataFile(const std::string& path, const ProgramImage& record, uint8_t extensionBits);
// Parses the bytes of a data file (at least the header and one record of the current edition):
// the extension bits go to the model's gintExtModules and the little-endian record to its
// tables, both or neither. Throws ImageError.
void ParseSimulatorData(const uint8_t* data, size_t size, ProgramModel& model);
// Reads the data file at `path` back into the current program (extension modules, ladder and
// block tables), both or neither. Throws ImageError.
void ReadSimulatorDataFile(const std::string& path);

}  // namespace lumora
