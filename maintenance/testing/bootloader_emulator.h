// A device of our own for the firmware update's tests: its running application answers the
// information, bootloader-entry, compatibility and slave-id requests; its bootloader answers
// connect, leave, kind query, erase, compatibility and block write and read commands on a
// 64 KiB memory per region. Faults make it fall silent, garble or refuse. Plain C++; a fake
// transport or a pty carries its frames.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumora::testing {

struct BootFault {
    enum Kind { Silence, BadCrc, ErrorBit, ZeroCount, Corrupt, Overlong, SingleByte };
    Kind kind = Silence;
    int command = -1;  // first byte of a bootloader frame / function of an application frame (-1 any)
    int skip = 0;      // matching requests to let through first
    int count = 1;     // matching requests it applies to (-1: all that follow)
};

class BootloaderEmulator {
public:
    BootloaderEmulator();

    // State of the device.
    bool inBootloader = false;
    bool applicationAnswers = true;  // a running application (false: powered up in its bootloader)
    int kind = 2;                    // 2: the bootloader answers the kind query
    uint8_t unit = 1;
    std::string version = "06.01.002";
    std::array<uint8_t, 5> info{0, 1, 0x12, 0, 0};  // info[1] = 1: a kind-2 bootloader
    uint8_t modelCode = 0x31;
    // What the device answers to the compatibility queries (echoed compatibility bytes).
    std::array<uint8_t, 4> deviceCompat{1, 0, 0, 0};
    std::optional<std::vector<uint8_t>> appCompatReply;  // a whole reply instead of the echo
    uint8_t bootCompatStatus = 0;                        // byte 1 of the bootloader's answer
    bool eraseFails = false;
    size_t readLimit = 255;  // most data bytes one block read answers with

    std::map<uint8_t, std::vector<uint8_t>> memory;  // by write command, 64 KiB each
    std::vector<uint8_t> erased;                     // erase commands in order
    std::vector<std::vector<uint8_t>> requests;      // every frame received, CRC included
    int blockWrites = 0;
    int exits = 0;

    void AddFault(const BootFault& fault) { faults_.push_back(fault); }
    // Stops answering after this many more requests (a device that goes away mid-update).
    void FallSilentAfter(int requests) { silentAfter_ = static_cast<int>(this->requests.size()) + requests; }

    // The reply to one whole request frame (empty: no answer).
    std::vector<uint8_t> Handle(const std::vector<uint8_t>& frame);
    // The length of the request that starts with these bytes in the present mode; 0 while unknown.
    size_t RequestLength(const uint8_t* bytes, size_t available) const;

    static uint8_t RegionOfRead(uint8_t readCommand);
    static bool IsWriteCommand(uint8_t command);

private:
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& frame);
    std::vector<uint8_t> AnswerApplication(const std::vector<uint8_t>& frame);
    std::vector<uint8_t> AnswerBootloader(const std::vector<uint8_t>& frame);
    std::vector<BootFault> faults_;
    int silentAfter_ = -1;
};

// A firmware file of our own: the header with this version and compatibility bytes, then a
// kind-1 chunk stream of an image reaching `imageSize` bytes, or kind-2 records.
std::vector<uint8_t> MakeKind1File(const std::string& version, std::array<uint8_t, 4> compat, size_t imageSize,
                                   size_t chunk = 1000);
std::vector<uint8_t> MakeKind2File(const std::string& version, std::array<uint8_t, 4> compat, int records);
// The test image byte at an address (what a sound update leaves in the device).
uint8_t ImageByte(size_t address);
uint8_t RecordByte(size_t record, size_t k);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace lumora::testing
