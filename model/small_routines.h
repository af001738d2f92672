// Small routines that windows of several subsystems share: inserting a text into another,
// the five-digit fixed-point form of the device's display, the minus-sign check of signed
// number boxes, the key filter of numeric boxes and the date order of the PC's regional setting.
// They keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// The first `position` characters of text, then insert, then the rest of text. Characters
// are counted as UTF-8 characters. A position beyond the length of text throws
// std::out_of_range ("Invalid procedure call").
std::string InsertText(std::string_view text, std::string_view insert, uint8_t position);

// The five-digit form of a non-negative value given as decimal text, with `decimals` (0 to 4)
// digits behind the point: 0 decimals give at least five digits with leading zeros (250 ->
// 00250); otherwise the value times 10^decimals, cut to its last five characters when longer,
// padded to five digits, with "." before the last `decimals` digits (12.34 with 2 -> 012.34,
// 1234.5 with 2 -> 234.50). Computed in decimal digits, never in binary floating point; a
// fraction left after the shift is rounded half up. A text that is not a number counts as 0.
// The result is also stored back into text. Never throws.
std::string FormatFixedPoint(uint8_t decimals, std::string& text);

// True when text holds no "-" or exactly one as its first character. Texts longer than 255
// characters throw std::out_of_range (the length is counted in 8 bits).
bool IsValidMinusSign(std::string_view text);

// The key code itself for a digit (48 to 57) or Backspace (8), else 0 (the key is dropped).
int16_t DigitsOnlyKeyFilter(int16_t keyAscii);

// Which way round the PC writes dates.
enum class DateOrder { DayFirst, MonthFirst, YearFirst };
// The order of a short-date pattern, exactly and case-sensitively one of the known patterns
// ("dd/MM/yyyy", "M/d/yyyy", "yyyy-MM-dd", ...); nothing for any other pattern.
std::optional<DateOrder> DateOrderOfPattern(std::string_view pattern);
// A device date (day, month, year within the century) in the given order: two-digit day and
// month, year 2000 + year, "/" between the parts.
std::string FormatDateInOrder(DateOrder order, uint8_t day, uint8_t month, uint8_t year);

// Where FormatDeviceDate gets the short-date pattern of the system's default locale; the
// platform layer installs it. Without a source, or when it gives nothing, the query failed.
using ShortDatePatternSource = std::optional<std::string> (*)();
void SetShortDatePatternSource(ShortDatePatternSource source);

// The device date in the order of the system's short-date pattern. An unknown pattern shows
// message 4225 (plain box, title "Lumora") and gives an empty text; a failing pattern query
// or a missing message text gives an empty text without a message.
std::string FormatDeviceDate(uint8_t day, uint8_t month, uint8_t year);

// A running time of a timer in minutes and seconds (base 1) or hours and minutes (base 2): both
// parts come from the time rounded to the nearest whole second (an exact half to the even
// second), so that 59.7 s reads 01:00 and 3599.6 s reads 01:00 in hours and minutes. Every view
// of a timer (its dialog, the Parameters window, the device screen) shows it by this rule.
struct ClockParts {
    int64_t high;  // minutes (base 1) or hours (base 2)
    int64_t low;   // seconds (base 1) or minutes (base 2)
};
ClockParts TimerClockParts(double seconds, int base);

}  // namespace lumora
