/*
 * Converts an hour meter's preset between its five stored digits and the text of its box, and
 * judges that text while it is typed, left or saved. Bases 0, 1 and 2 place the point, and -1
 * stands for a flag value without a base. ScaledValue turns typed text into whole counts of the
 * base, so one limit of 99999 serves them all. MeterDigitsOfText accepts just the exact form that
 * NormalizeMeterPreset writes, so freely typed text has to be normalized before it is parsed. No
 * function here keeps state.
 */
#include "blocks/hour_meter_rules.h"

#include "blocks/number_text.h"
#include "editions/hour_meter_time_bases.h"

#include <cmath>

namespace lumora {

// Flags 0x08 give 2, while 0x0C gives 3 and so -1, which the functions below test as base < 0.
int MeterTimeBase(uint8_t flags) {
    const int b = (flags >> 2) & 0x03;
    return b == 3 ? -1 : b;
}

int MeterPlaces(int base) { return base == 0 ? 2 : base == 1 ? 1 : 0; }
int MeterMaxLength(int base) { return base == 2 ? 5 : 6; }

std::string MeterMaximumMessage(int base) {
    return base == 0 ? "Maximum Value is 999.99" : base == 1 ? "Maximum Value is 9999.9" : "Maximum Value is 99999";
}

// A byte above 9 is written as 9, which keeps one character per byte and so the point in its
// place.
std::string MeterPresetText(const uint8_t d[5], int base) {
    std::string digits;
    for (int i = 0; i < 5; ++i) digits.push_back(static_cast<char>('0' + (d[i] > 9 ? 9 : d[i])));
    if (base == 0) return digits.substr(0, 3) + "." + digits.substr(3);
    if (base == 1) return digits.substr(0, 4) + "." + digits.substr(4);
    return digits;
}

std::string MeterSwitchBase(std::string_view text, int base) {
    std::string digits;
    for (char c : text)
        if (c != '.' && c != ',') digits.push_back(c);
    // Reading the digits as a number restores five places: "1234" becomes "01234", and text that
    // is no number becomes "00000".
    if (base == 2 || base < 0) {
        const auto v = ScaledValue(digits, 0);
        return ZeroPadded(v ? *v : 0, 5);
    }
    if (digits.empty()) return digits;
    // A text shorter than its point position (never left so by the box) is padded first.
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    const std::size_t at = base == 0 ? 3 : 4;
    return digits.substr(0, at) + "." + digits.substr(at);
}

// A result without text leaves the box alone, while an empty text clears it, as after a lone
// separator. In base 0, "1000" is 100000 counts, so it is replaced by "999.99" and the message is
// asked for.
MeterBoxChange MeterBoxChanged(std::string_view text, int base) {
    MeterBoxChange change;
    if (text.empty()) return change;
    if (IsLoneSeparator(text)) {
        change.text = std::string();
        return change;
    }
    if (base < 0) return change;
    const int places = MeterPlaces(base);
    const auto v = ScaledValue(text, places);
    if (v && *v > 99999) {
        change.maximumMessage = true;
        change.text = FixedText(99999, 5 - places, places, ".");
    }
    return change;
}

std::optional<std::string> NormalizeMeterPreset(std::string_view text, int base) {
    if (base < 0) return std::nullopt;
    const int places = MeterPlaces(base);
    const auto v = ScaledValue(text.empty() ? std::string_view("0") : text, places);
    if (!v) return std::nullopt;
    return FixedText(*v > 99999 ? 99999 : *v, 5 - places, places, ".");
}

std::optional<std::array<uint8_t, 5>> MeterDigitsOfText(std::string_view text, int base) {
    if (base < 0) return std::nullopt;
    std::string digits;
    if (base == 2) {
        if (text.size() != 5) return std::nullopt;
        digits = text;
    } else {
        const std::size_t at = base == 0 ? 3 : 4;
        if (text.size() != 6 || text[at] != '.') return std::nullopt;
        digits = std::string(text.substr(0, at)) + std::string(text.substr(at + 1));
    }
    // Both branches leave exactly five characters here, so the loop cannot run past the end.
    std::array<uint8_t, 5> d{};
    for (int i = 0; i < 5; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return std::nullopt;
        d[i] = static_cast<uint8_t>(digits[i] - '0');
    }
    return d;
}

namespace {
// The leading number of a text (what remains before the first character that is no part of a
// number), in hundredths.
int64_t LeadingHundredths(std::string_view text) {
    // A second separator ends the number, so "1.2.3" is read as 1.2 and gives 120.
    std::size_t n = 0;
    bool sep = false;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || (!sep && (text[n] == '.' || text[n] == ',')))) {
        if (text[n] == '.' || text[n] == ',') sep = true;
        ++n;
    }
    const auto v = ScaledValue(text.substr(0, n), 2);
    return v ? *v : 0;
}
}  // namespace

bool MeterPresetIsZero(std::string_view text) { return LeadingHundredths(text) == 0; }

bool MeterUpdateEnabled(std::string_view text, int base) {
    if (text.empty() || IsLoneSeparator(text)) return false;
    if (base >= 0) {
        // Below one count of the base, read without rounding.
        const int places = MeterPlaces(base) + 4;
        // Four extra places make one count equal 10000. In base 0, "0.00999" gives 9990 and is
        // refused, though rounding to two places would have made it 0.01.
        const auto v = ScaledValue(text, places);
        if (v && *v < 10000) return false;
    }
    return LeadingHundredths(text) != 0;
}

std::string MeterTimeText(double seconds, int base) {
    if (seconds < 0) seconds = 0;
    const double perCount = HourMeterSecondsPerStep(base == 0 || base == 1 ? base : 2);
    // Only completed counts show: at 36 s per count, 71 s is still one count.
    int64_t counts = static_cast<int64_t>(std::floor(seconds / perCount));
    if (counts > 99999) counts = 99999;
    const int places = MeterPlaces(base < 0 ? 2 : base);
    return FixedText(counts, 5 - places, places, ".");
}

}  // namespace lumora
