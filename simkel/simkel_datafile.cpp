// The simulated device's non-volatile memory: the simulator data file and "RET.LAD".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "simkel/simkel_state.h"

namespace lumora::simkel {

namespace {
// Opens a regular file as std::fopen does with mode "rb", "r+b" or "wb", never waiting: a FIFO,
// a device or a folder in the file's place is refused (EINVAL), not read or written.
std::FILE* OpenRegular(const std::string& path, const char* mode) {
    const std::string m(mode);
    const int access = m == "rb" ? O_RDONLY : m == "r+b" ? O_RDWR : O_WRONLY | O_CREAT | O_TRUNC;
    const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

std::FILE* OpenOrCreate(const std::string& path, const char* mode) {
    std::FILE* f = OpenRegular(path, mode);
    if (f) return f;
    // A missing data file is created as 4096 zero bytes, written in 16 blocks of 256.
    std::FILE* c = OpenRegular(path, "wb");
    if (!c) return nullptr;
    uint8_t zeros[256] = {};
    for (int i = 0; i < 16; ++i) std::fwrite(zeros, 1, sizeof zeros, c);
    std::fclose(c);
    return OpenRegular(path, mode);
}

void ReadAt(std::FILE* f, uint8_t* buffer, long offset, size_t length) {
    if (std::fseek(f, offset, SEEK_SET) == 0) {
        size_t got = std::fread(buffer, 1, length, f);
        (void)got;  // bytes beyond the end keep the buffer's content
    }
}

// Writing past the end of a file extends it; the gap reads as zero bytes.
void WriteAt(std::FILE* f, const uint8_t* buffer, long offset, size_t length) {
    if (std::fseek(f, 0, SEEK_END) != 0) return;
    long end = std::ftell(f);
    if (end < offset) {
        static const uint8_t zeros[256] = {};
        for (long n = offset - end; n > 0;) {
            size_t chunk = n > 256 ? 256 : static_cast<size_t>(n);
            std::fwrite(zeros, 1, chunk, f);
            n -= static_cast<long>(chunk);
        }
    }
    if (std::fseek(f, offset, SEEK_SET) == 0) std::fwrite(buffer, 1, length, f);
}
}  // namespace

void ReadDataFile(uint8_t* buffer, uint16_t offset, uint16_t length) {
    std::FILE* f = OpenOrCreate(gHost.dataPath, "rb");
    if (!f) return;
    ReadAt(f, buffer, offset, length);
    std::fclose(f);
}

void WriteDataFile(const uint8_t* buffer, uint16_t offset, uint16_t length) {
    std::FILE* f = OpenOrCreate(gHost.dataPath, "r+b");
    if (!f) return;
    WriteAt(f, buffer, offset, length);
    std::fclose(f);
}

void ReadRetentiveFile(uint8_t* buffer, uint16_t offset, uint16_t length) {
    if (!gFw.retainedAccess) return;
    std::FILE* f = OpenRegular(gHost.retainedPath, "rb");
    if (!f) return;
    ReadAt(f, buffer, offset, length);
    std::fclose(f);
}

void WriteRetentiveFile(const uint8_t* buffer, uint16_t offset, uint8_t length) {
    if (!gFw.retainedAccess) return;
    std::FILE* f = OpenRegular(gHost.retainedPath, "r+b");
    if (!f) f = OpenRegular(gHost.retainedPath, "wb");
    if (!f) return;
    WriteAt(f, buffer, offset, length);
    std::fclose(f);
}

uint16_t Checksum5(const uint8_t* bytes, size_t count) {
    uint32_t sum = 5;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<uint16_t>(sum);
}

// The hour meters behind the program area go with it: read with it (and taken only when their
// check over the grid holds) and written with it, the check renewed for the grid now held.
void ReadProgramArea() {
    ReadDataFile(gFw.prog, kProgramAreaOffset, kProgramAreaSize);
    gFw.hasErrors = false;
    uint8_t area[kHourMeterAreaSize] = {};
    ReadDataFile(area, kHourMeterAreaOffset, kHourMeterAreaSize);
    gFw.hourMetersPresent = HourMeterAreaValid(area, gFw.prog);
    if (gFw.hourMetersPresent)
        std::memcpy(gFw.hourMeters, area + kHourMeterTagSize, sizeof gFw.hourMeters);
    else
        std::memset(gFw.hourMeters, 0, sizeof gFw.hourMeters);
}
void WriteProgramArea() {
    WriteDataFile(gFw.prog, kProgramAreaOffset, kProgramAreaSize);
    if (!gFw.hourMetersPresent) return;
    uint8_t area[kHourMeterAreaSize];
    BuildHourMeterArea(area, gFw.prog, gFw.hourMeters);
    WriteDataFile(area, kHourMeterAreaOffset, kHourMeterAreaSize);
}
void ReadSettingsHeader() { ReadDataFile(gFw.header, kSettingsHeaderOffset, kSettingsHeaderSize); }
void WriteSettingsHeader() { WriteDataFile(gFw.header, kSettingsHeaderOffset, kSettingsHeaderSize); }
void WriteCommSettings() { WriteDataFile(gFw.comm, kCommSettingsOffset, kCommSettingsSize); }

}  // namespace lumora::simkel
