// The linear scale of each analog input V1..V8 (Telvik): raw count 0..1000 onto Min..Max,
// shown with 0..4 decimal places. Max and Min are whole numbers with implied decimals, stored
// in gbytAnalogScaling as a sign-or-leading-digit byte and five digit bytes each.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

// Min + raw x ((Max - Min) / 1000) in single precision, in units of the channel's last digit.
// A damaged Max or Min shows the error and gives 0; a channel outside 0..7 throws.
float GetScaledAnalogValue(int16_t channel, int16_t raw);
// (Max - Min) / 1000 in single precision; 0 (with a message) for a bad channel or table.
float GetAnalogScalingStep(int16_t channel);
// The shown text of a scaled value with d decimal places ("0053.7", "-0001.3", "3.2767").
std::string FormatScaledValue(float value, int decimals);
// The scan's check of a channel before it scales it: a maximum or minimum that cannot be read
// throws ScanError naming the channel, so that a damaged table ends the run once with that
// message instead of a box at every scan.
void CheckAnalogScalingForScan(int16_t channel);
// Five steps of the channel in display units: the hysteresis of an analog comparison.
float AnalogHysteresis(int16_t channel, int decimals);

}  // namespace lumora
