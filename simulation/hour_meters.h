// The hour meters H1..H4 of the Telvik build: how long each meter's enable coil is on, as a
// maintenance time (cleared by its reset coil) and an operate time (cleared by reset all),
// counted in whole seconds of the run clock; the contact closes when the maintenance time
// reaches the preset.
#pragma once

#include "editions/hour_meter_time_bases.h"

#include <cstdint>

namespace lumora {

// One scan of every used meter, H1 to H4.
void EvaluateHourMeters();
// One scan of meter n (0..3).
void StepHourMeter(int16_t n);
// HourMeterLimit (editions/hour_meter_time_bases.h) gives each time base's largest time.

}  // namespace lumora
