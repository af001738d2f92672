// Reading and writing the numbers of the dialogs' text boxes: a box holds digits with at most
// one decimal separator ("." or the locale's ","); values are read in decimal digits, never in
// binary floating point, so that 0.1 s or 999.99 h stay exact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// The value of a box's text in units of 10^-places, rounded half up: "12.5" with 1 place is
// 125, "1,25" with 1 place is 13. An empty text is 0. Nothing for a text that is not a
// plain number (a sign, an exponent, a letter, two separators).
std::optional<int64_t> ScaledValue(std::string_view text, int places);

// True when the text holds nothing but one decimal separator.
bool IsLoneSeparator(std::string_view text);

// A non-negative whole number with at least `digits` digits ("00042").
std::string ZeroPadded(int64_t value, int digits);

// A value given in units of 10^-places with at least `whole` whole digits and `places`
// decimals behind the separator: (125, 3, 1, ".") is "012.5".
std::string FixedText(int64_t scaled, int whole, int places, std::string_view separator);

// Text of a single-precision value in its shortest decimal form ("12.5", "3", "0.1").
std::string ShortestText(float value);

}  // namespace lumora
