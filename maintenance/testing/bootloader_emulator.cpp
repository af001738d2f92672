/*
 * Plays the device's side of a firmware update and builds the firmware files that go with it. A
 * request is recorded, checked for length and CRC, and answered by the application or the
 * bootloader, whichever inBootloader selects; a matching fault may then spoil the finished reply.
 * Because faults act last, a request whose reply is silenced or garbled has still changed the
 * mode, the memory and the counters. Blocks stay in memory between requests, so a test can write
 * them and read them back.
 */
#include "maintenance/testing/bootloader_emulator.h"

#include <algorithm>
#include <fstream>

#include "link/modbus_frame.h"
#include "maintenance/firmware_file.h"

namespace lumora::testing {

namespace {

// AppendModbusCrc fills the last two bytes in place, so room for them is added first. This is also
// why a fault can call it again on a sealed reply.
std::vector<uint8_t> Seal(std::vector<uint8_t> frame) {
    frame.push_back(0);
    frame.push_back(0);
    AppendModbusCrc(frame);
    return frame;
}

// Each pair is a read command and the write command of the same region. Memory is keyed by the
// write command, so data written with 0x2B comes back through 0x2C.
constexpr uint8_t kReadCommands[][2] = {{0x07, 0x04}, {0x2C, 0x2B}, {0x22, 0x1D},
                                        {0x21, 0x1C}, {0x29, 0x27}, {0x28, 0x26}};

}  // namespace

BootloaderEmulator::BootloaderEmulator() = default;

uint8_t BootloaderEmulator::RegionOfRead(uint8_t readCommand) {
    for (const auto& pair : kReadCommands)
        if (pair[0] == readCommand) return pair[1];
    return 0;
}

bool BootloaderEmulator::IsWriteCommand(uint8_t c) {
    for (const auto& pair : kReadCommands)
        if (pair[1] == c) return true;
    return false;
}

// A bootloader write is four header bytes, the data and two CRC bytes, so a count of 128 makes
// 134. In application mode an unlisted function takes whatever has arrived as the whole request.
size_t BootloaderEmulator::RequestLength(const uint8_t* b, size_t n) const {
    if (inBootloader) {
        if (n < 4) return 0;
        if (IsWriteCommand(b[0])) return size_t{b[3]} + 6;
        if (b[0] == 0x2D) return 10;
        return 6;
    }
    if (n < 2) return 0;
    if (b[1] == 0x11) return 4;
    if (b[1] == 0x64 || b[1] == 0x65) {
        if (n < 6) return 0;
        return (b[1] == 0x64 && b[3] == 0x0E) ? size_t{b[5]} + 8 : 8;
    }
    return n;
}

std::vector<uint8_t> BootloaderEmulator::Handle(const std::vector<uint8_t>& frame) {
    requests.push_back(frame);
    // The request is already recorded here, so unanswered ones count too. FallSilentAfter(2) after
    // three requests sets the limit to 5, and the sixth gets no answer.
    if (silentAfter_ >= 0 && static_cast<int>(requests.size()) > silentAfter_) return {};
    std::vector<uint8_t> reply = Answer(frame);
    // A request the device would ignore anyway uses up no fault.
    if (reply.empty()) return reply;
    const int command = inBootloader || frame.size() < 2 ? frame[0] : frame[1];
    for (BootFault& f : faults_) {
        // Answer may have switched the mode already: after the leave command 0x0D, command holds
        // the frame's second byte, and the test against frame[0] still finds the fault. A fault
        // with skip 1 and count 2 passes one match and spoils the next two; count -1 never runs
        // out.
        if (f.count == 0 || (f.command >= 0 && f.command != command && f.command != frame[0])) continue;
        if (f.skip > 0) {
            --f.skip;
            continue;
        }
        if (f.count > 0) --f.count;
        switch (f.kind) {
            case BootFault::Silence:
                return {};
            case BootFault::BadCrc:
                reply.back() ^= 0x5A;
                break;
            case BootFault::ErrorBit:
                reply[inBootloader ? 0 : 1] |= 0x80;
                AppendModbusCrc(reply);
                break;
            case BootFault::ZeroCount:
                if (reply.size() >= 4) {
                    // What remains is a valid four-byte frame: the command, a count of zero and
                    // the CRC.
                    reply = Seal({reply[0], 0});
                }
                break;
            case BootFault::Corrupt:
                if (reply.size() > 4) {
                    // The CRC is made good again, so only comparing the contents reveals the
                    // change.
                    reply[2] ^= 0xFF;
                    AppendModbusCrc(reply);
                }
                break;
            case BootFault::Overlong:
                reply.assign(300, 0x55);
                break;
            case BootFault::SingleByte:
                reply.assign(1, 0x55);
                break;
        }
        // At most one fault spoils a reply; the first that applies wins.
        break;
    }
    return reply;
}

std::vector<uint8_t> BootloaderEmulator::Answer(const std::vector<uint8_t>& frame) {
    // The length test comes first because the answering methods index bytes 0 to 3 and cut off the
    // last two.
    if (frame.size() < 4 || CheckReplyCrc(frame) != 0) return {};
    return inBootloader ? AnswerBootloader(frame) : AnswerApplication(frame);
}

std::vector<uint8_t> BootloaderEmulator::AnswerApplication(const std::vector<uint8_t>& f) {
    if (!applicationAnswers || f[0] != unit) return {};
    if (f[1] == 0x11) {
        std::vector<uint8_t> r = {unit, 0x11, 60};
        for (int k = 0; k < 60; ++k) r.push_back(static_cast<uint8_t>(0x20));
        r[47] = modelCode;
        return Seal(r);
    }
    if (f[1] == 0x64 && f[3] == 0x01) {
        // The 14 counts nine version characters and five information bytes. A version of another
        // length is padded with spaces or cut to nine.
        std::vector<uint8_t> r = {unit, 0x64, 0, 1, 0, 14};
        for (size_t k = 0; k < 9; ++k) r.push_back(k < version.size() ? static_cast<uint8_t>(version[k]) : ' ');
        r.insert(r.end(), info.begin(), info.end());
        return Seal(r);
    }
    if (f[1] == 0x64 && f[3] == 0x0E) {
        if (appCompatReply) return Seal(*appCompatReply);
        std::vector<uint8_t> r(f.begin(), f.end() - 2);
        if (r.size() >= 10) std::copy(deviceCompat.begin(), deviceCompat.end(), r.begin() + 6);
        return Seal(r);
    }
    if (f[1] == 0x65 && f[3] == 0x0B) {
        // The reply still has the application's form, but the next request is read as a bootloader
        // frame.
        inBootloader = true;
        return Seal(std::vector<uint8_t>(f.begin(), f.end() - 2));
    }
    return {};
}

std::vector<uint8_t> BootloaderEmulator::AnswerBootloader(const std::vector<uint8_t>& f) {
    const uint8_t c = f[0];
    const std::vector<uint8_t> echo(f.begin(), f.begin() + 4);
    if (c == 0x0E) return Seal(echo);
    if (c == 0x0D) {
        inBootloader = false;
        // A device that powered up in its bootloader also has a running application after leaving
        // it.
        applicationAnswers = true;
        ++exits;
        return Seal(echo);
    }
    if (c == 0x23) return kind == 2 ? Seal(echo) : std::vector<uint8_t>{};
    if (c == 0x01 || c == 0x2A || c == 0x18 || c == 0x17 || c == 0x25 || c == 0x24) {
        // A refused erase is not listed in erased. An accepted one is only listed; memory keeps
        // its contents.
        if (eraseFails) return Seal({static_cast<uint8_t>(c | 0x80), 0, 0, 0});
        erased.push_back(c);
        return Seal(echo);
    }
    if (c == 0x2D && f.size() >= 10) {
        return Seal({0x2D, bootCompatStatus, 0, 4, deviceCompat[0], deviceCompat[1], deviceCompat[2], deviceCompat[3]});
    }
    const uint32_t address = f[1] | (uint32_t{f[2]} << 8);
    size_t n = f[3];
    if (IsWriteCommand(c)) {
        // A count byte that disagrees with the frame's length gets silence, not an error reply.
        if (f.size() != n + 6) return {};
        std::vector<uint8_t>& m = memory[c];
        // The spare 256 bytes let a block of up to 255 bytes start at 0xFFFF without running off
        // the end, so the address needs no check.
        if (m.empty()) m.assign(0x10000 + 256, 0xFF);
        std::copy_n(f.begin() + 4, n, m.begin() + address);
        ++blockWrites;
        return Seal(echo);
    }
    if (const uint8_t region = RegionOfRead(c)) {
        std::vector<uint8_t>& m = memory[region];
        if (m.empty()) m.assign(0x10000 + 256, 0xFF);
        // A shorter answer reports its own count, so the reader must ask again for the rest.
        n = std::min(n, readLimit);
        std::vector<uint8_t> r(n + 2);
        r[0] = c;
        r[1] = static_cast<uint8_t>(n);
        std::copy_n(m.begin() + address, n, r.begin() + 2);
        return Seal(r);
    }
    return {};
}

// Adding the address's high byte makes equal offsets in neighbouring pages differ: address 0 gives
// 0 and 0x0100 gives 1. A block stored one page off therefore shows up.
uint8_t ImageByte(size_t address) { return static_cast<uint8_t>((address * 7 + (address >> 8)) & 0xFF); }
uint8_t RecordByte(size_t record, size_t k) { return static_cast<uint8_t>((record * 31 + k * 3 + 1) & 0xFF); }

static std::vector<uint8_t> Header(const std::string& version, std::array<uint8_t, 4> compat) {
    std::vector<uint8_t> h = {'K', 'E', 'Z', 5, 3, 21, 14, 7, 9};
    for (size_t k = 0; k < 9; ++k) h.push_back(k < version.size() ? static_cast<uint8_t>(version[k]) : ' ');
    h.insert(h.end(), compat.begin(), compat.end());
    return h;
}

// Each chunk is a two-byte length, low byte first, and its data; 2500 bytes in chunks of 1000 give
// 1000, 1000 and 500. The chunk size must be from 1 to 65535: zero would never advance, and more
// would not fit the length.
std::vector<uint8_t> MakeKind1File(const std::string& version, std::array<uint8_t, 4> compat, size_t imageSize,
                                   size_t chunk) {
    std::vector<uint8_t> file = Header(version, compat);
    for (size_t at = 0; at < imageSize; at += chunk) {
        const size_t n = std::min(chunk, imageSize - at);
        file.push_back(static_cast<uint8_t>(n & 0xFF));
        file.push_back(static_cast<uint8_t>(n >> 8));
        for (size_t k = 0; k < n; ++k) file.push_back(ImageByte(at + k));
    }
    return file;
}

std::vector<uint8_t> MakeKind2File(const std::string& version, std::array<uint8_t, 4> compat, int records) {
    std::vector<uint8_t> file = Header(version, compat);
    file.resize(kKind2HeaderSize, 0);
    for (int r = 0; r < records; ++r) {
        // The record's checksum starts at 5, not zero, and covers the data bytes only, not the six
        // 0xA0 bytes that close the record.
        uint32_t sum = 5;
        for (size_t k = 0; k < kKind2DataSize; ++k) {
            const uint8_t b = RecordByte(static_cast<size_t>(r), k);
            file.push_back(b);
            sum += b;
        }
        const auto check = ExtractByteFromLong(sum);
        file.insert(file.end(), check.begin(), check.end());
        for (int k = 0; k < 6; ++k) file.push_back(0xA0);
    }
    return file;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lumora::testing
