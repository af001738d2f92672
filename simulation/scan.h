// One scan of the PC simulation: counters, inputs, time switches, analog compares, the rung
// networks, hour meters, compare counters, timers, auxiliary relays and outputs, the output
// lamps and the device screen, in that order.
#pragma once

#include <cstdint>

namespace lumora {

inline constexpr int16_t kScanDone = 2;
inline constexpr int16_t kScanFailed = 1;

// mode 0: inputs from the Simulate IO panel (gintPanelInputs); any other: the image's input
// entries stay as the monitoring loop wrote them. Gives 2 for a complete scan, 1 when an error
// ended it (shown in a message box) or the device screen failed.
int16_t PcScan(int16_t mode);

// The weekly on intervals of one time switch.
struct TimeSwitchScheduleRecord {
    int16_t StartMinute[8 * 7];  // entry = slot * 7 + day - 1
    int16_t StopMinute[8 * 7];
    int16_t SlotCount[7];
};
extern TimeSwitchScheduleRecord TimeSwitchSchedule;

// Rebuilds TimeSwitchSchedule from time switch n (0..15).
void BuildTimeSwitchSchedule(int16_t n);
// Whether the schedule has day (1 Monday .. 7 Sunday) on at minute of day m.
bool ScheduleOn(int day, int minute);

// The 16 up/down counters, on the previous scan's coil lines (the scan's first step).
void EvaluateCounterBlocks();

}  // namespace lumora
