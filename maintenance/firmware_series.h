// What the firmware update does differently in the two series, as one table: block sizes,
// the kind-1 address space, the kind-2 memory regions and erase steps, the bootloader's
// compatibility query gap and how the serial reply time-out is renewed.
#pragma once

#include <cstdint>
#include <span>

namespace lumora {

// One kind-2 memory region: its write and read-back commands and its number of 128-byte blocks.
struct Kind2Region {
    uint8_t writeCommand;
    uint8_t readCommand;
    uint16_t blocks;
    bool extendedOnly;  // only for a firmware family code above 244 (Mardun)
};

struct EraseStep {
    uint8_t command;
    bool extendedOnly;
};

struct FirmwareSeries {
    int kind1BlockSize;          // 200 / 240
    int kind2BlockSize;          // 128
    uint16_t kind1FirstAddress;  // 0x0400
    std::span<const Kind2Region> kind2Regions;
    std::span<const EraseStep> kind2Erase;
    int bootCompatibilityGapMs;   // 50 / 80
    bool receiveRenewsTimeout;    // every burst of received bytes renews the 5 s time-out
    bool checksAppCompatibility;  // Telvik: the four-byte query; Mardun: the 0xA5 probe
};

const FirmwareSeries& FirmwareSeriesSettings();

// True when this build serves firmware family b0 (Telvik 1..244, Mardun 0 and 245..255).
bool ServesFirmwareFamily(uint8_t b0);
// Whether a region or erase step takes part for this family code.
inline bool TakesPart(bool extendedOnly, uint8_t b0) { return !extendedOnly || b0 > 244; }
// The number of kind-2 records an update of this family reads (768; Mardun 544 or 800).
int Kind2RecordCount(uint8_t b0);
// The kind-1 block addresses: from 0x0400 in steps of the block size below 0x10000.
int Kind1BlockCount();
uint32_t Kind1LastBlockAddress();

}  // namespace lumora
