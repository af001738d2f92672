/*
 * Reads box texts into scaled integers and writes such integers back as text. A value from
 * ScaledValue fits FixedText when both get the same number of places.
 */
#include "blocks/number_text.h"

#include <charconv>

namespace lumora {

std::optional<int64_t> ScaledValue(std::string_view text, int places) {
    int64_t whole = 0;
    int64_t fraction = 0;
    int fractionDigits = 0;
    bool separator = false, roundUp = false, any = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            any = true;
            if (!separator) {
                if (whole > 1'000'000'000'000LL) return std::nullopt;
                whole = whole * 10 + (c - '0');
            } else if (fractionDigits < places) {
                fraction = fraction * 10 + (c - '0');
                ++fractionDigits;
            } else if (fractionDigits == places) {
                // Counting this digit too lifts fractionDigits to places + 1, so later digits
                // match no branch and are ignored.
                roundUp = c >= '5';
                ++fractionDigits;  // only the first dropped digit decides
            }
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (!any && !text.empty() && !(text.size() == 1 && separator)) return std::nullopt;
    int64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    int64_t frac = fraction;
    // A short fraction is filled up: "12.5" with 2 places turns 5 into 50 and gives 1250.
    for (int i = fractionDigits < places ? fractionDigits : places; i < places; ++i) frac *= 10;
    // Adding the rounding last lets it carry into the whole part: "1.999" with 2 places is 100 +
    // 99 + 1 = 200.
    return whole * scale + frac + (roundUp ? 1 : 0);
}

bool IsLoneSeparator(std::string_view text) { return text == "." || text == ","; }

std::string ZeroPadded(int64_t value, int digits) {
    std::string s = std::to_string(value < 0 ? 0 : value);
    // Zeros are only added; a longer number is never cut.
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
    return s;
}

std::string FixedText(int64_t scaled, int whole, int places, std::string_view separator) {
    if (places == 0) return ZeroPadded(scaled, whole);
    // Padding first guarantees enough digits for the split: 5 with 3 whole digits and 1 place
    // becomes "0005", then "000.5".
    std::string digits = ZeroPadded(scaled, whole + places);
    return digits.substr(0, digits.size() - places) + std::string(separator) + digits.substr(digits.size() - places);
}

std::string ShortestText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string s(buffer, result.ptr);
    return s;
}

}  // namespace lumora
