// The time-switch dialog's rules without a screen: the time boxes' change and leave rules,
// the Update rule while running, the covered weekdays and the bars of the weekly chart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// Time-switch table columns.
inline constexpr int kClockFlags = 0, kClockDayFrom = 1, kClockDayTo = 2, kClockOnHour = 3, kClockOnMinute = 4,
                     kClockOffHour = 5, kClockOffMinute = 6;

// A time box changed: its new text when the value lies above the limit (23 or 59).
std::string TimeBoxChanged(std::string_view text, int limit);
// A time box left: at most the limit, two digits (7 gives 07, empty 00).
std::string TimeBoxLeft(std::string_view text, int limit);
// The Update rule while running: disabled when all four boxes read 0.
bool TimeSwitchUpdateEnabled(const std::string boxes[4]);

// A stored day (1 Monday .. 7 Sunday) as a list index; -1 for 0 or a value the list lacks.
int DayListIndex(uint8_t day);

// The covered days (1..7, in order from the first) of the From and To list indexes (-1: no
// choice). A To day without a From day, or the reverse, covers the chosen day alone.
std::vector<int> CoveredDays(int fromIndex, int toIndex);

// One interval bar of the chart: row 0 (Monday) .. 6, slot 0 (the interval of the day) or 1
// (the part of the previous day's interval after midnight), left and width in the chart's
// units, given the left edge L and width W of a day bar.
struct ChartBar {
    int row;
    int slot;
    int left;
    int width;
};
std::vector<ChartBar> ChartBars(int fromIndex, int toIndex, int onMinutes, int offMinutes, int L, int W);

// x of the time arrow for a minute of the day.
int TimeArrowX(int minuteOfDay, int L, int W);

}  // namespace lumora
