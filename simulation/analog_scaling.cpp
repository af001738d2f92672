/*
 * Parses the stored columns of a channel's maximum and minimum and maps raw counts onto the line
 * between them. The callers share one parser but end a failure differently: the value and step
 * getters show a box and give 0, while the scan's check throws ScanError. Decimal places play no
 * part in the scaling; they come in with the shown text and the hysteresis.
 */
#include "simulation/analog_scaling.h"

#include "model/program_model.h"
#include "platform/message_box.h"
#include "simulation/run_tables.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace lumora {

namespace {

// Kept apart from the out_of_range of a bad channel, so that a caller can catch an unreadable
// number alone.
struct ScalingFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The number of six columns: "-" or the leading digit's text, then the five digits' texts.
int16_t JoinNumber(const uint8_t* columns) {
    // Each byte adds its whole decimal text, so one above 9 adds two or three characters; 45, 0,
    // 0, 0, 1, 3 gives "-00013", which is -13.
    std::string text = columns[0] == 45 ? std::string("-") : std::to_string(columns[0]);
    for (int i = 1; i <= 5; ++i) text += std::to_string(columns[i]);
    if (text.size() > 12) throw ScalingFault("Overflow");
    const long long value = std::stoll(text);
    if (value < -32768 || value > 32767) throw ScalingFault("Overflow");
    return static_cast<int16_t>(value);
}

void CheckChannel(int16_t channel) {
    if (channel < 0 || channel >= kScalingCount) throw std::out_of_range("Subscript out of range");
}

// One of the 1000 steps between the channel's minimum and maximum.
float StepBetween(int16_t minimum, int16_t maximum) {
    return static_cast<float>((static_cast<double>(maximum) - minimum) / 1000.0);
}

// Bytes 1 to 6 of the row hold the maximum, bytes 7 to 12 the minimum.
float Step(int16_t channel) {
    const uint8_t* row = gbytAnalogScaling[channel];
    return StepBetween(JoinNumber(row + 7), JoinNumber(row + 1));
}

}  // namespace

float GetScaledAnalogValue(int16_t channel, int16_t raw) {
    // Outside the try, so a bad channel throws to the caller; GetAnalogScalingStep checks inside
    // its try and gives 0 instead.
    CheckChannel(channel);
    try {
        const uint8_t* row = gbytAnalogScaling[channel];
        const int16_t minimum = JoinNumber(row + 7);
        const int16_t maximum = JoinNumber(row + 1);
        const float step = StepBetween(minimum, maximum);
        // Rounded to single precision before the minimum is added. From -100 to 400 the step is
        // 0.5, so raw 300 gives 150 - 100 = 50.
        const float product = static_cast<float>(raw * static_cast<double>(step));
        return static_cast<float>(minimum + static_cast<double>(product));
    } catch (const ScalingFault& e) {
        MsgBox(e.what(), MsgButtons::Ok);
        return 0;
    }
}

float GetAnalogScalingStep(int16_t channel) {
    try {
        CheckChannel(channel);
        return Step(channel);
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok);
        return 0;
    }
}

void CheckAnalogScalingForScan(int16_t channel) {
    CheckChannel(channel);
    try {
        // Called only for its throw; the step is dropped.
        Step(channel);
    } catch (const ScalingFault& e) {
        throw ScanError("The analog scaling of V" + std::to_string(channel + 1) + " cannot be read (" + e.what() +
                        ").");
    }
}

std::string FormatScaledValue(float value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Floor goes down for negatives too: -0.5 without decimals shows "-00001".
    const float q = static_cast<float>(std::floor(value * scale) / scale);
    const long long whole = std::llround(static_cast<double>(q));
    char buffer[32];
    if (whole < 0)
        std::snprintf(buffer, sizeof buffer, "-%05lld", -whole);
    else
        std::snprintf(buffer, sizeof buffer, "%05lld", whole);
    std::string s = buffer;
    if (decimals <= 0 || static_cast<int>(s.size()) <= decimals) return s;
    // At least five digits are there, so up to four decimals leave one before the point: "-00013"
    // with one decimal splits into "-0001" and "3".
    const size_t point = s.size() - static_cast<size_t>(decimals);
    std::string shown(s, 0, point);
    shown.push_back('.');
    shown.append(s, point, std::string::npos);
    return shown;
}

float AnalogHysteresis(int16_t channel, int decimals) {
    return static_cast<float>(GetAnalogScalingStep(channel) * 5.0 / std::pow(10.0, decimals));
}

}  // namespace lumora
