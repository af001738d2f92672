/*
 * Builds the device record from a program model, takes a record back into a model, and moves the
 * record through the simulator data file. On the way out the block converters fill the record,
 * which is then written behind a 16-byte header; on the way in the file's bytes are checked for
 * length, cut into header and record, and converted in a scratch model before the real one
 * changes. The current edition decides the record's size and which blocks take part, so it must be
 * set before any of this runs. The caller picks the byte order of a record, but the data file is
 * little-endian in both directions.
 */
#include "model/program_image.h"

#include "model/block_params.h"
#include "model/file_lock.h"
#include "model/ladder_codes.h"
#include "model/program_model.h"
#include "platform/durable_file.h"
#include "platform/file_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumora {

bool gblnBigEndian = true;

uint16_t SwapWordBytes(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

// 0x12345678 becomes 0x78563412; applying it twice gives the value back, so one routine serves
// reading and writing.
uint32_t SwapLongBytes(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

uint8_t GetByteOfWord(uint16_t value, int low) {
    return low != 0 ? static_cast<uint8_t>(value & 0xFF) : static_cast<uint8_t>(value >> 8);
}

void SwapWordIfBigEndian(uint16_t& value, int flag) {
    if (flag == -1) value = SwapWordBytes(value);
}
void SwapWordIfBigEndian(int16_t& value, int flag) {
    if (flag == -1) value = static_cast<int16_t>(SwapWordBytes(static_cast<uint16_t>(value)));
}
void SwapWordIfBigEndian(uint16_t& value, bool bigEndian) { SwapWordIfBigEndian(value, bigEndian ? -1 : 0); }
void SwapWordIfBigEndian(int16_t& value, bool bigEndian) { SwapWordIfBigEndian(value, bigEndian ? -1 : 0); }

namespace {

// Each offset is the previous one plus the size of the previous table. Timers take 3112 - 3000 =
// 112 bytes, 16 entries of 7; counters follow with 16 entries of 9, ending at 3256. A changed
// entry size or count moves all later offsets and the total size.
constexpr ImageLayout kTelvikLayout{/*timer*/ 3000,   /*counter*/ 3112,   kCounterEntrySizeTelvik,
                                    /*clock*/ 3256,   /*analog*/ 3368,
                                    /*compare*/ 3440, /*hourMeter*/ 3552, /*softText*/ 3572,
                                    /*scaling*/ 4148, /*reserved*/ 4188,  kImageSizeTelvik};
// Counters of 5 bytes instead of 9 save 64 bytes, and the missing hour meters and scaling another
// 20 and 40, which makes this record 124 bytes shorter. The -1 entries are no usable offsets; the
// hasHourMeters and hasAnalogScaling tests keep the conversions from those blocks.
constexpr ImageLayout kMardunLayout{/*timer*/ 3000,   /*counter*/ 3112,  kCounterEntrySizeMardun,
                                    /*clock*/ 3192,   /*analog*/ 3304,
                                    /*compare*/ 3376, /*hourMeter*/ -1,  /*softText*/ 3488,
                                    /*scaling*/ -1,   /*reserved*/ 4064, kImageSizeMardun};

std::string ErrnoText() { return std::strerror(errno); }

// A file descriptor closed on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// write may accept fewer bytes than asked, so the loop goes on from where it stopped, and an
// interrupted call is repeated. On false, errno still holds the reason for the caller's message.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

const ImageLayout& ImageLayoutOf(Edition edition) { return edition == Edition::Mardun ? kMardunLayout : kTelvikLayout; }

// 0x1234 is stored as 12 34 when bigEndian is set and as 34 12 when it is clear. The caller must
// keep offset and offset + 1 inside the record.
void PutImageWord(ProgramImage& record, int offset, uint16_t value, bool bigEndian) {
    record.bytes[offset] = bigEndian ? GetByteOfWord(value, 0) : GetByteOfWord(value, 1);
    record.bytes[offset + 1] = bigEndian ? GetByteOfWord(value, 1) : GetByteOfWord(value, 0);
}

uint16_t GetImageWord(const ProgramImage& record, int offset, bool bigEndian) {
    const uint16_t first = record.bytes[offset], second = record.bytes[offset + 1];
    return bigEndian ? static_cast<uint16_t>((first << 8) | second) : static_cast<uint16_t>((second << 8) | first);
}

void PutImageLong(ProgramImage& record, int offset, uint32_t value, bool bigEndian) {
    const uint32_t stored = bigEndian ? SwapLongBytes(value) : value;  // stored little-endian below
    // The low byte goes first, so for big endian 0x12345678 was swapped to 0x78563412 and lands as
    // 12 34 56 78. Shifting keeps the result independent of the host's byte order.
    for (int i = 0; i < 4; ++i) record.bytes[offset + i] = static_cast<uint8_t>(stored >> (8 * i));
}

uint32_t GetImageLong(const ProgramImage& record, int offset, bool bigEndian) {
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(record.bytes[offset + i]) << (8 * i);
    return bigEndian ? SwapLongBytes(stored) : stored;
}

// There is no scratch record here: when a step throws, the results of earlier steps remain in
// `record`.
void FillProgramImage(const ProgramModel& model, ProgramImage& record, int swap) {
    TimeSwitchesToImage(model, record, swap);
    ComparesToImage(model, record, swap);
    LadderToImage(model, record, swap);
    TimersToImage(model, record, swap);
    CountersToImage(model, record, swap);
    AnalogToImage(model, record, swap);
    SoftTextToImage(model, record, swap);
    if (Series().hasHourMeters) HourMetersToImage(model, record, swap);
    if (Series().hasAnalogScaling) ScalingToImage(model, record, swap);
}

void TakeProgramImage(const ProgramImage& record, int swap, ProgramModel& model) {
    // Every step writes into a scratch copy; the model takes the tables only when all passed.
    auto scratch = std::make_unique<ProgramModel>(model);
    TimeSwitchesFromImage(record, swap, *scratch);
    ComparesFromImage(record, swap, *scratch);
    LadderFromImage(record, swap, *scratch);
    TimersFromImage(record, swap, *scratch);
    CountersFromImage(record, swap, *scratch);
    AnalogFromImage(record, swap, *scratch);
    SoftTextFromImage(record, swap, *scratch);
    if (Series().hasHourMeters) HourMetersFromImage(record, swap, *scratch);
    if (Series().hasAnalogScaling) ScalingFromImage(record, swap, *scratch);

    // Only the tables listed here reach the model; a table filled by a new step above must be
    // added, or its values are lost with the scratch copy. Hour meters and scaling can be copied
    // in both editions, because a skipped step leaves the model's own values in the scratch.
    std::memcpy(model.gintLadderCells, scratch->gintLadderCells, sizeof(model.gintLadderCells));
    std::memcpy(model.gbytTimerParams, scratch->gbytTimerParams, sizeof(model.gbytTimerParams));
    std::memcpy(model.gbytCounterParams, scratch->gbytCounterParams, sizeof(model.gbytCounterParams));
    std::memcpy(model.gbytTimeSwitchParams, scratch->gbytTimeSwitchParams, sizeof(model.gbytTimeSwitchParams));
    std::memcpy(model.gbytAnalogParams, scratch->gbytAnalogParams, sizeof(model.gbytAnalogParams));
    std::memcpy(model.gbytCompareParams, scratch->gbytCompareParams, sizeof(model.gbytCompareParams));
    std::memcpy(model.gbytHourMeterParams, scratch->gbytHourMeterParams, sizeof(model.gbytHourMeterParams));
    std::memcpy(model.gbytAnalogScaling, scratch->gbytAnalogScaling, sizeof(model.gbytAnalogScaling));
    std::memcpy(model.gbytSoftText, scratch->gbytSoftText, sizeof(model.gbytSoftText));
}

// Any non-zero entry counts as fitted: modules A and C give 1 + 4 = 5. The entry's value itself is
// not kept, and ParseSimulatorData restores it as 1.
uint8_t ExtensionBitsOf(const ProgramModel& model) {
    uint8_t bits = 0;
    if (model.gintExtModules[0] != 0) bits |= 1;
    if (model.gintExtModules[1] != 0) bits |= 2;
    if (model.gintExtModules[2] != 0) bits |= 4;
    return bits;
}

void WriteSimulatorDataFile(const std::string& path, const ProgramImage& record, uint8_t extensionBits) {
    uint8_t header[kDataFileHeaderSize] = {};
    header[kDataFileExtensionByte] = extensionBits;
    // Reads errno when called, so it must directly follow the failed call. The exception is built
    // before the Fd destructor runs, whose close could change errno.
    auto fail = [&path] { return ImageError(FileNotWrittenText(path, ErrnoText())); };
    // No O_TRUNC: the simulator keeps further areas beyond the record. No link is followed, and
    // no FIFO or device is waited on or written: only a regular file (or a new one) is.
    Fd file;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (file.fd < 0) throw fail();
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) throw fail();
    // fstat succeeded here, so errno says nothing useful and the message comes from FileReadError
    // instead.
    if (!S_ISREG(info.st_mode))
        throw ImageError(FileNotWrittenText(path, make_error_code(FileReadError::NotRegularFile).message()));
    if (!WriteAll(file.fd, header, sizeof(header)) ||
        !WriteAll(file.fd, record.bytes, static_cast<size_t>(ProgramImage::size()))) {
        throw fail();
    }
    // Closed by hand because some write errors are reported only by close, and a destructor could
    // not pass them on. The member is cleared first so that the destructor does not close the
    // descriptor a second time.
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) throw fail();
}

void WriteProgramImage(ProgramImage& record, int swap) {
    FillProgramImage(gProgram, record, swap);
    if (swap == 0) {
        WriteSimulatorDataFile(GetImageFileName(gstrProgramPath), record, ExtensionBitsOf(gProgram));
        return;
    }
    // The caller's record is in device order; the simulator reads only little-endian data.
    auto little = std::make_unique<ProgramImage>(record);
    // Starting from a copy of the caller's record carries over the reserved bytes, which the
    // conversion does not set. Both conversions are finished before the file is opened.
    FillProgramImage(gProgram, *little, 0);
    WriteSimulatorDataFile(GetImageFileName(gstrProgramPath), *little, ExtensionBitsOf(gProgram));
}

void ReadProgramImage(const ProgramImage& record, int swap) { TakeProgramImage(record, swap, gProgram); }

void ParseSimulatorData(const uint8_t* data, size_t size, ProgramModel& model) {
    // 16 + 4190 = 4206 bytes for Telvik, 16 + 4066 = 4082 for Mardun. Longer data is accepted and
    // the rest ignored.
    const size_t needed = kDataFileHeaderSize + static_cast<size_t>(ProgramImage::size());
    if (data == nullptr || size < needed) {
        throw ImageError("The simulator data file is too short (" + std::to_string(size) + " bytes, " +
                         std::to_string(needed) + " needed).");
    }
    auto record = std::make_unique<ProgramImage>();
    std::memcpy(record->bytes, data + kDataFileHeaderSize, static_cast<size_t>(ProgramImage::size()));
    const uint8_t bits = data[kDataFileExtensionByte];
    TakeProgramImage(*record, 0, model);  // throws before anything is taken
    // The modules are set last, since TakeProgramImage does not cover them and may throw; setting
    // them earlier would leave a refused file half taken. Header bits above the third are ignored.
    model.gintExtModules[0] = (bits & 1) ? 1 : 0;
    model.gintExtModules[1] = (bits & 2) ? 1 : 0;
    model.gintExtModules[2] = (bits & 4) ? 1 : 0;
}

void ReadSimulatorDataFile(const std::string& path) {
    const size_t needed = kDataFileHeaderSize + static_cast<size_t>(ProgramImage::size());
    FileReadOptions prefix;
    // Data beyond the record is legitimate in this file, so only the needed prefix is requested. A
    // file shorter than that is refused by the length check in ParseSimulatorData.
    prefix.bound = needed;
    prefix.beyond = BeyondBound::Cut;
    prefix.followLinks = false;
    std::vector<uint8_t> bytes;
    if (const std::error_code error = ReadRegularFile(path, bytes, prefix))
        throw ImageError("Unable to read the simulator data file " + path + ": " + error.message());
    ParseSimulatorData(bytes.data(), bytes.size(), gProgram);
}

}  // namespace lumora
