// A device of our own for the link's tests: the device's side of functions 2, 3, 4, 15, 16,
// 17, 100, 101 and 102, its areas, settings record, clock and communication registers, with
// faults to inject into its replies. Plain C++; a transport (fake, pty or TCP) carries its frames.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace lumora::testing {

enum class Fault {
    Silence,        // no reply
    BadCrc,         // the reply's CRC is damaged
    OtherUnit,      // the reply comes from another unit address
    Exception,      // an exception reply (function | 0x80, code)
    FunctionE4,     // the 0xE4 form of function 100 (with e4Bytes for the compatibility block)
    WrongFunction,  // a reply with another function code
    SingleByte,     // one byte only
    Split,          // the reply in two parts, splitGapMicros apart
    Late,           // the reply after delayMicros
    Truncated,      // the reply cut to keepBytes, with a new CRC
};

struct FaultRule {
    Fault fault = Fault::Silence;
    int count = 1;      // replies it applies to; -1 for every reply
    int function = -1;  // only requests of this function (-1 any)
    int phase = -1;     // only requests whose byte 2 is this (-1 any)
    int block = -1;     // only requests whose byte 3 is this (-1 any)
    int64_t delayMicros = 0;
    int64_t splitGapMicros = 0;
    size_t splitAt = 3;
    size_t keepBytes = 0;
    uint8_t exceptionCode = 4;
    std::array<uint8_t, 4> e4Bytes{};
};

struct EmulatorReply {
    std::vector<uint8_t> first;   // empty: silence
    std::vector<uint8_t> second;  // the rest of a split reply
    int64_t delayMicros = 0;      // before the first part
    int64_t splitGapMicros = 0;   // between the parts
};

class DeviceEmulator {
public:
    DeviceEmulator();  // sized for the current edition

    // The device's state.
    uint8_t unit = 1;
    std::vector<uint8_t> ladder;     // area 2
    std::vector<uint8_t> blockData;  // area 3 (Telvik)
    std::array<uint8_t, 8> settings{};
    std::array<uint16_t, 6> clock{};
    std::array<uint16_t, 13> dst{};
    std::array<uint16_t, 4> comm{1, 0, 0, 0};  // registers 1000..1003
    std::string version = "V06.01.02";
    std::array<uint8_t, 5> info{0, 0, 0x12, 0, 0};
    uint8_t modelCode = 0x31;
    std::string modelName = "RB-KM10  ";
    std::array<uint8_t, 4> compatibility{1, 0, 1, 0};  // reply bytes 6..9 of the compatibility query
    uint8_t compatibilityEcho = 0xA5;                  // reply byte 6 to the Mardun build's compatibility probe
    std::array<uint8_t, 3> date{31, 12, 24};
    std::array<uint8_t, 3> time{9, 5, 30};
    uint8_t mode = 3;
    uint8_t status = 0;
    int command8Count = 0;
    std::array<uint8_t, 5> inputs{};
    std::array<uint16_t, 8> analog{};
    std::array<uint8_t, 2> coils{};
    int pageSize;
    // Reported size of an area for uploads (-1: its real size) and a page marked last early (0: none).
    int reportedBytes[5] = {-1, -1, -1, -1, -1};
    int markLastAtPage = 0;

    void AddFault(const FaultRule& rule) { faults_.push_back(rule); }
    void ClearFaults() { faults_.clear(); }

    // Every request received, in order, CRC included.
    std::vector<std::vector<uint8_t>> requests;

    // The reply to a request, faults applied.
    EmulatorReply Handle(const std::vector<uint8_t>& request);
    // The plain reply of the device (empty when it does not answer this unit).
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& request);

    // The length of the request frame that starts with these bytes; 0 while it cannot be told.
    static size_t RequestLength(const uint8_t* bytes, size_t available);

    std::vector<uint8_t>* Area(int area);

private:
    std::vector<uint8_t> AnswerMaker(const std::vector<uint8_t>& request);
    std::vector<uint8_t> AnswerHolding(const std::vector<uint8_t>& request);
    std::deque<FaultRule> faults_;
    int readPage_[5] = {};
};

}  // namespace lumora::testing
