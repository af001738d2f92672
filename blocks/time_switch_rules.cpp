/*
 * Turns time box texts into limited two-digit values and a From and To day with two times into
 * chart bars. ChartBars asks CoveredDays for the weekdays and draws each in its own row, adding a
 * bar in the next row when the interval passes midnight. Nothing is kept between calls.
 */
#include "blocks/time_switch_rules.h"

#include "blocks/counter_rules.h"
#include "blocks/number_text.h"

#include <cmath>

namespace lumora {

std::string TimeBoxChanged(std::string_view text, int limit) {
    if (BoxValue(text) > limit) return std::to_string(limit);
    return std::string(text);
}

std::string TimeBoxLeft(std::string_view text, int limit) {
    const int64_t v = BoxValue(text);
    return ZeroPadded(v > limit ? limit : v, 2);
}

bool TimeSwitchUpdateEnabled(const std::string boxes[4]) {
    for (int i = 0; i < 4; ++i)
        if (BoxValue(boxes[i]) != 0) return true;
    return false;
}

int DayListIndex(uint8_t day) { return day >= 1 && day <= 7 ? day - 1 : -1; }

std::vector<int> CoveredDays(int fromIndex, int toIndex) {
    int from = fromIndex + 1, to = toIndex + 1;
    if (to == 0) to = from;
    if (from == 0) from = to;
    std::vector<int> days;
    if (from == 0) return days;
    // A range over the week's end is counted past 7 and folded back: Friday to Monday runs 5 to 8,
    // giving 5, 6, 7, 1.
    if (to < from) to += 7;
    for (int d = from; d <= to && days.size() < 7; ++d) days.push_back(d > 7 ? d - 7 : d);
    return days;
}

std::vector<ChartBar> ChartBars(int fromIndex, int toIndex, int on, int off, int L, int W) {
    std::vector<ChartBar> bars;
    const float scale = static_cast<float>(W) / 1440.0f;
    for (int day : CoveredDays(fromIndex, toIndex)) {
        const int row = day - 1;
        if (off > on) {
            // A late start is drawn from 1431, so 23:55 to 23:59 still gets 8 minutes of width.
            const int drawnOn = on > 1431 ? 1431 : on;
            bars.push_back({row, 0, L + static_cast<int>(std::floor(scale * static_cast<float>(drawnOn))),
                            static_cast<int>(std::floor(scale * static_cast<float>(off - drawnOn)))});
        } else {
            const int left = L + static_cast<int>(std::floor(scale * static_cast<float>(on)));
            bars.push_back({row, 0, left, W - (left - L)});
            // The modulo takes Sunday's remainder to Monday's row.
            bars.push_back({(row + 1) % 7, 1, L, static_cast<int>(std::floor(scale * static_cast<float>(off)))});
        }
    }
    return bars;
}

int TimeArrowX(int minuteOfDay, int L, int W) {
    return static_cast<int>(static_cast<float>(minuteOfDay) * (static_cast<float>(W) / 1440.0f)) + L;
}

}  // namespace lumora
