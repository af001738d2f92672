/*
 * Applies the counter dialog's text rules: a five-digit set point is split at its decimal point
 * into two boxes, tidied when they are left, and joined again for storing. NormaliseSetPoint
 * should run before the join, because JoinSetPoint simply puts the two texts together and a short
 * decimals text would shift the digits. Pulses and units have their own limit of 65535.
 */
#include "blocks/counter_rules.h"

#include "blocks/number_text.h"
#include "model/small_routines.h"

namespace lumora {

int CounterDecimals(uint8_t flags) {
    const int d = (flags >> 5) & 0x07;
    return d > 4 ? 4 : d;
}

int64_t BoxValue(std::string_view text) {
    const auto v = ScaledValue(text, 0);
    return v ? *v : 0;
}

// Expects 0 to 5 decimals, since 5 - d is used as a length. "150" with 2 decimals is padded to
// "00150" and gives "001" and "50".
SetPointBoxes SplitSetPoint(std::string_view digits, int d) {
    SetPointBoxes b;
    std::string five(digits);
    if (five.size() < 5) five.insert(0, 5 - five.size(), '0');
    if (d <= 0) {
        b.whole = five;
        return b;
    }
    b.whole = five.substr(0, 5 - d);
    b.decimals = five.substr(5 - d);
    return b;
}

std::string JoinSetPoint(const SetPointBoxes& boxes) {
    const std::string joined = boxes.whole + boxes.decimals;
    // More than five digits can only come from boxes left with the limits of another position.
    int64_t v = 0;
    for (char c : joined) {
        if (c < '0' || c > '9') continue;
        v = v * 10 + (c - '0');
        // Stopping at the limit also keeps a very long text from overflowing the value.
        if (v > 99999) {
            v = 99999;
            break;
        }
    }
    return ZeroPadded(v, 5);
}

// "001" and "50" joined are "00150", which 3 decimals split into "00" and "150".
SetPointBoxes ResplitSetPoint(const SetPointBoxes& boxes, int d) { return SplitSetPoint(JoinSetPoint(boxes), d); }

std::string LeaveWholeBox(std::string_view text, int d) {
    if (text.empty()) return {};
    const int64_t v = BoxValue(text);
    if (v > 99999) return "99999";
    return ZeroPadded(v, 5 - d);
}

std::string LeaveDecimalsBox(std::string_view text, int d) {
    if (d <= 0) return std::string(text);
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    if (digits.empty() || BoxValue(digits) == 0) return std::string(static_cast<std::size_t>(d), '0');
    // Surplus digits are cut, not rounded: "1234" with 2 decimals gives "12".
    if (static_cast<int>(digits.size()) > d) digits.resize(static_cast<std::size_t>(d));
    digits.append(static_cast<std::size_t>(d) - digits.size(), '0');
    return digits;
}

// "12" and "5" with 3 decimals become "12" and "500", so the join reads 12500; unpadded they would
// read 125.
SetPointBoxes NormaliseSetPoint(const SetPointBoxes& boxes, int d) {
    SetPointBoxes out;
    out.whole = LeaveWholeBox(boxes.whole, d);
    out.decimals = d > 0 ? LeaveDecimalsBox(boxes.decimals, d) : std::string();
    return out;
}

std::string LeaveScalingBox(std::string_view text) {
    const int64_t v = BoxValue(text);
    if (v > 65535) return "65535";
    if (v < 1) return "00001";
    return ZeroPadded(v, 5);
}

bool CounterPulsesAcceptable(bool decimalChosen, int d, std::string_view unitsText, std::string_view pulsesText) {
    // The limit applies just when a decimal position of 0 is chosen and the units box has text.
    if (!decimalChosen || unitsText.empty() || d != 0) return true;
    return !(BoxValue(unitsText) == 1 && BoxValue(pulsesText) > 42950);
}

// On a false result some digits may already have been written to out.
bool DigitsOfText(std::string_view text, uint8_t out[5]) {
    if (text.size() != 5) return false;
    for (int i = 0; i < 5; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out[i] = static_cast<uint8_t>(text[i] - '0');
    }
    return true;
}

std::string SetPointDigitsToStore(const SetPointBoxes& boxes) {
    SetPointBoxes b = boxes;
    if (BoxValue(b.whole) > 99999) b.whole = "99999";
    return JoinSetPoint(b);
}

// Unlike LeaveScalingBox this has no lower limit, so an empty text gives zeros.
std::string ScalingDigitsToStore(std::string_view text) {
    const int64_t v = BoxValue(text);
    if (v > 65535) return "65535";
    return ZeroPadded(v, 5);
}

std::string CounterValueText(float value, int decimals, bool scaling) {
    // A negative value is shown as 0, and without scaling the decimals are ignored.
    std::string text = ShortestText(value < 0 ? 0.0f : value);
    return FormatFixedPoint(static_cast<uint8_t>(scaling ? decimals : 0), text);
}

}  // namespace lumora
