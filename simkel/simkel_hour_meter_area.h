// The hour meters of a Telvik program in the simulator data file. The simulated device's
// program area holds no hour meters, so the Telvik front panel hands them over in an area of
// their own behind it: a tag, the four hour-meter entries as the Telvik program image holds
// them (flags with the used and locked bits and the time base in bits 2 and 3, then the preset,
// 32 bits, low byte first) and a check over the ladder grid and the entries. The device runs
// hour meters only when the area is there and its check holds, and writes the area back
// (the check renewed) whenever it saves its program area. Shared by Simkel and the panel; plain
// C++.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora::simkel {

// Offset of the area in the data file (right behind the program area) and its parts.
inline constexpr uint16_t kHourMeterAreaOffset = 16 + 4066;
inline constexpr int kHourMeterCount = 4;
inline constexpr int kHourMeterEntrySize = 5;
inline constexpr int kHourMeterTagSize = 2;
inline constexpr int kHourMeterEntriesSize = kHourMeterCount * kHourMeterEntrySize;
inline constexpr int kHourMeterAreaSize = kHourMeterTagSize + kHourMeterEntriesSize + 2;
inline constexpr uint8_t kHourMeterTag[kHourMeterTagSize] = {'H', 'M'};
// The grid the check covers: the first bytes of the program area.
inline constexpr int kHourMeterCheckedGrid = 3000;

// (5 + the sum of the grid and entry bytes) modulo 65536, as the retained data's checksum.
inline uint16_t HourMeterAreaCheck(const uint8_t* grid, const uint8_t* entries) {
    uint32_t sum = 5;
    for (int i = 0; i < kHourMeterCheckedGrid; ++i) sum += grid[i];
    for (int i = 0; i < kHourMeterEntriesSize; ++i) sum += entries[i];
    return static_cast<uint16_t>(sum);
}

// Fills `area` (kHourMeterAreaSize bytes) from the entries and the grid they go with.
inline void BuildHourMeterArea(uint8_t* area, const uint8_t* grid, const uint8_t* entries) {
    area[0] = kHourMeterTag[0];
    area[1] = kHourMeterTag[1];
    for (int i = 0; i < kHourMeterEntriesSize; ++i) area[kHourMeterTagSize + i] = entries[i];
    const uint16_t check = HourMeterAreaCheck(grid, entries);
    area[kHourMeterTagSize + kHourMeterEntriesSize] = static_cast<uint8_t>(check);
    area[kHourMeterTagSize + kHourMeterEntriesSize + 1] = static_cast<uint8_t>(check >> 8);
}

// True when `area` holds entries that go with `grid`; they are then at area + kHourMeterTagSize.
inline bool HourMeterAreaValid(const uint8_t* area, const uint8_t* grid) {
    if (area[0] != kHourMeterTag[0] || area[1] != kHourMeterTag[1]) return false;
    const uint8_t* entries = area + kHourMeterTagSize;
    const uint16_t check = HourMeterAreaCheck(grid, entries);
    return area[kHourMeterTagSize + kHourMeterEntriesSize] == static_cast<uint8_t>(check) &&
           area[kHourMeterTagSize + kHourMeterEntriesSize + 1] == static_cast<uint8_t>(check >> 8);
}

}  // namespace lumora::simkel
