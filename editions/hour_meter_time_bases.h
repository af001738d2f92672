// The hour meter's three time bases (Telvik devices): the seconds of one shown step (0.01 h,
// 0.1 h or 1 h) and the longest maintenance and operate time a meter counts to, 99,999 steps.
// One table for the PC simulation and for the simulated device: header only, so that
// libsimkel.so reads it without linking any of the program's libraries.
#pragma once

#include <cstdint>
#include <iterator>

namespace lumora {

struct HourMeterTimeBase {
    int32_t secondsPerStep;
    int32_t limitSeconds;
};

inline constexpr HourMeterTimeBase kHourMeterTimeBases[] = {
    {36, 359'996'400 / 100},
    {360, 359'996'400 / 10},
    {3600, 359'996'400},
};

inline constexpr int kHourMeterTimeBaseCount = 3;
static_assert(std::size(kHourMeterTimeBases) == kHourMeterTimeBaseCount);

// The largest maintenance and operate time of a time base (0, 1, 2); 0 for any other base.
inline constexpr int32_t HourMeterLimit(int timeBase) {
    return timeBase >= 0 && timeBase < kHourMeterTimeBaseCount ? kHourMeterTimeBases[timeBase].limitSeconds : 0;
}

// The seconds of one step of a time base (0, 1, 2); 0 for any other base.
inline constexpr int32_t HourMeterSecondsPerStep(int timeBase) {
    return timeBase >= 0 && timeBase < kHourMeterTimeBaseCount ? kHourMeterTimeBases[timeBase].secondsPerStep : 0;
}

}  // namespace lumora
