// The device's storage areas: area 2 the ladder part of the program image (the whole image
// in the Mardun build), area 3 the block-parameter part, area 4 the 8-byte settings record.
// Uploads and downloads convert between the paged byte stream and the records in memory.
#pragma once

#include <cstdint>

namespace lumora {

struct ProgramImage;

// The device's settings record, 8 bytes in this order. Password is held in the PC's byte
// order in memory; its two bytes are exchanged on the device when gblnBigEndian is set.
struct DeviceSettingsRecord {
    static constexpr int kSize = 8;
    static constexpr uint8_t kFlagPasswordOn = 2;
    int16_t Password = 0;
    uint8_t Flags = 0;
    uint8_t BacklightMode = 0;  // 0 Auto, 1 On, 2 Off
    uint8_t ExtModules = 0;     // 1 module A, 2 B, 4 C
    uint8_t Spare[3] = {};

    // The record's 8 bytes as they lie in memory (Password low byte first).
    void FromBytes(const uint8_t* bytes);
    void ToBytes(uint8_t* bytes) const;
};

// Uploads: -1/true when the area was transferred. A short upload leaves zeros in the rest of
// the area's part of the record, a long one is cut at the area's size; the other part of the
// record stays as it was.
bool ReadLadderArea(ProgramImage& image);
bool ReadBlockDataArea(ProgramImage& image);  // Telvik build only
bool ReadSettingsArea(DeviceSettingsRecord& record);
// Downloads.
bool WriteLadderArea(const ProgramImage& image);
bool WriteBlockDataArea(const ProgramImage& image);  // Telvik build only
bool WriteSettingsArea(const DeviceSettingsRecord& record);

// Sizes of the areas in this build.
int LadderAreaSize();     // 3000 (Mardun: the whole image, 4066)
int BlockDataAreaSize();  // 1190 (Mardun: 0)

}  // namespace lumora
