/*
 * Keeps one constant table per series and derives the block counts and addresses from it, so that
 * the flash loops, the record check and the image check work with the same figures. IsMardun()
 * picks the table on every call.
 */
#include "maintenance/firmware_series.h"

#include "editions/series.h"

namespace lumora {

namespace {

// The rows follow the order of the records in the file; another order would flash data into the
// wrong region.
constexpr Kind2Region kTelvikRegions[] = {{0x2B, 0x2C, 256, false}, {0x1D, 0x22, 256, false}, {0x1C, 0x21, 256, false}};
constexpr Kind2Region kMardunRegions[] = {{0x27, 0x29, 16, false},
                                          {0x26, 0x28, 16, false},
                                          {0x2B, 0x2C, 256, true},
                                          {0x1D, 0x22, 256, false},
                                          {0x1C, 0x21, 256, false}};
constexpr EraseStep kTelvikErase[] = {{0x2A, false}, {0x18, false}, {0x17, false}};
constexpr EraseStep kMardunErase[] = {{0x25, false}, {0x24, false}, {0x2A, true}, {0x18, false}, {0x17, false}};

constexpr FirmwareSeries kTelvik{200, 128, 0x0400, kTelvikRegions, kTelvikErase, 50, true, true};
constexpr FirmwareSeries kMardun{240, 128, 0x0400, kMardunRegions, kMardunErase, 80, false, false};

}  // namespace

const FirmwareSeries& FirmwareSeriesSettings() { return IsMardun() ? kMardun : kTelvik; }

bool ServesFirmwareFamily(uint8_t b0) {
    if (IsMardun()) return b0 == 0 || b0 > 244;
    return b0 != 0 && b0 < 245;
}

// For Mardun 16 + 16 + 256 + 256 = 544, or 800 with the extended region.
int Kind2RecordCount(uint8_t b0) {
    int count = 0;
    for (const Kind2Region& r : FirmwareSeriesSettings().kind2Regions)
        if (TakesPart(r.extendedOnly, b0)) count += r.blocks;
    return count;
}

int Kind1BlockCount() {
    const FirmwareSeries& s = FirmwareSeriesSettings();
    // Rounds up, so that a last part block counts: Telvik has (64512 + 199) / 200 = 323 blocks,
    // the last one at 1024 + 322 * 200 = 65424.
    return static_cast<int>((0x10000u - s.kind1FirstAddress + static_cast<unsigned>(s.kind1BlockSize) - 1) /
                            static_cast<unsigned>(s.kind1BlockSize));
}

uint32_t Kind1LastBlockAddress() {
    const FirmwareSeries& s = FirmwareSeriesSettings();
    return s.kind1FirstAddress + static_cast<uint32_t>(Kind1BlockCount() - 1) * static_cast<uint32_t>(s.kind1BlockSize);
}

}  // namespace lumora
