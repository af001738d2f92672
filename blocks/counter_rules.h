// The counter dialog's rules without a screen: the set point split by its decimal point into a
// whole-part box and a decimals box and joined back, the boxes' leave rules, the pulse limit,
// and the save of a counter's row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

// Counter table columns.
inline constexpr int kCounterFlags = 0, kCounterPreset = 1, kCounterPulses = 6, kCounterUnits = 11;

// The decimal point position of a flag byte (bits 5 to 7), limited to 0..4.
int CounterDecimals(uint8_t flags);

// The two set-point boxes of five digits with d decimals: d > 0 gives the first 5 - d digits
// and the last d; d = 0 all five and an empty decimals box.
struct SetPointBoxes {
    std::string whole;
    std::string decimals;
};
SetPointBoxes SplitSetPoint(std::string_view fiveDigits, int decimals);

// The five digits the two boxes stand for: the whole part followed by the decimals read as one
// number, at most 99999, written "00000".
std::string JoinSetPoint(const SetPointBoxes& boxes);

// The boxes re-split for another decimal point position (the digits stay, the point moves).
SetPointBoxes ResplitSetPoint(const SetPointBoxes& boxes, int decimals);

// Leaving the whole-part box: above 99999 gives "99999"; otherwise 5 - d digits with leading
// zeros; an empty box stays empty.
std::string LeaveWholeBox(std::string_view text, int decimals);
// Leaving the decimals box: empty or 0 gives d zeros; otherwise the typed digits are the
// leading decimals ("5" with 3 decimals is "500"); more digits than d keep the first d.
std::string LeaveDecimalsBox(std::string_view text, int decimals);
// Both leave rules, as OK, Update and the block-switch save apply them before they store.
SetPointBoxes NormaliseSetPoint(const SetPointBoxes& boxes, int decimals);

// Leaving a scaling box (pulses or units): above 65535 "65535", below 1 or empty "00001",
// else five digits.
std::string LeaveScalingBox(std::string_view text);

// The pulse limit: with a decimal point position of 0 and one display unit, at most 42950
// pulses. False when the boxes break it (text 112 is then shown).
bool CounterPulsesAcceptable(bool decimalChosen, int decimals, std::string_view unitsText, std::string_view pulsesText);

// Value of a box as a whole number (an empty box or one that is no number is 0).
int64_t BoxValue(std::string_view text);

// The five digits of a text of five digit characters; nothing otherwise.
bool DigitsOfText(std::string_view text, uint8_t out[5]);

// The set point's five digits, and the pulses and units boxes, as the save stores them.
std::string SetPointDigitsToStore(const SetPointBoxes& boxes);
std::string ScalingDigitsToStore(std::string_view text);

// The live value of a counter: five digits with the point before the last d (Telvik), or the
// plain five-digit number (Mardun).
std::string CounterValueText(float value, int decimals, bool scaling);

}  // namespace lumora
