// The hour-meter dialog's rules without a screen: the preset box in each time base (its
// text from the five digits, the point moved when the base changes, the limit while typing,
// the form when left), the complete parse of the preset before a save, the Update rule while
// running, and the live times in counts of the base.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// Hour-meter table columns.
inline constexpr int kMeterFlags = 0, kMeterPreset = 1;

// The time base of a flag byte (bits 2 and 3): 0 "36 Sec.", 1 "6 Min.", 2 "1 Hr."; -1 for 3,
// which no option stands for.
int MeterTimeBase(uint8_t flags);

// Decimal places of a base (2, 1, 0) and its longest text (6, 6, 5).
int MeterPlaces(int base);
int MeterMaxLength(int base);
// "Maximum Value is 999.99" ...
std::string MeterMaximumMessage(int base);

// The preset text of five digits: "012.34", "0123.4" or "01234".
std::string MeterPresetText(const uint8_t digits[5], int base);

// The text after another base is chosen: the digits stay, the point moves.
std::string MeterSwitchBase(std::string_view text, int base);

// A change of the preset box: the new text when it must change, and whether the maximum
// message is shown.
struct MeterBoxChange {
    std::optional<std::string> text;
    bool maximumMessage = false;
};
MeterBoxChange MeterBoxChanged(std::string_view text, int base);

// Leaving the box (NormalizePresetText): an empty text reads 0, the value is limited to the
// base's largest and written in the base's form with "."; "," is taken as the separator too.
// Nothing when the text is no number (the text stays).
std::optional<std::string> NormalizeMeterPreset(std::string_view text, int base);

// The five digits of a preset text, parsed completely: nothing unless the text is exactly
// the base's form.
std::optional<std::array<uint8_t, 5>> MeterDigitsOfText(std::string_view text, int base);

// The value of the preset text is 0 (OK refuses it while editing).
bool MeterPresetIsZero(std::string_view text);

// The Update rule while running: enabled for a value of at least one count.
bool MeterUpdateEnabled(std::string_view text, int base);

// A live time in seconds as the base shows it ("001.00" for one hour in base 0).
std::string MeterTimeText(double seconds, int base);

}  // namespace lumora
