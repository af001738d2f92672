/*
 * Converts a six-byte analog compare row to dialog fields and back, and applies the limits and
 * text forms of the reference and scaling boxes. A box's number is taken with LeadingValue, held
 * to a range, and shown as padded digits in which PointPlaced sets the point.
 * Series().hasSignedAnalogReference chooses between signed 16-bit references with decimals and
 * unsigned ones up to 1023. The scaling checks and live text read the shared gbytAnalogScaling
 * table, where a channel has a decimals byte followed by Max and Min in six columns each.
 */
#include "blocks/analog_rules.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/small_routines.h"
#include "simulation/analog_scaling.h"
#include "simulation/run_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lumora {

namespace {

// The reference functions below also return this limit as the literal text "1023", so the two must
// change together.
constexpr int32_t kMardunReferenceMax = 1023;

// The sign is put in front after padding and does not count as a digit: -12 with 5 digits gives
// "-00012". The width is a minimum, so a longer number is not cut.
std::string Padded(int64_t value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(value < 0 ? -value : value));
    return (value < 0 ? "-" : "") + std::string(buffer);
}

// The "00000" form with the point before the last `decimals` digits.
std::string PointPlaced(std::string digits, int decimals) {
    // With as many decimals as digits the point goes in front of the first digit; with more, the
    // text stays unchanged, because the position below would go negative.
    if (decimals <= 0 || decimals >= static_cast<int>(digits.size()) + 1) return digits;
    return InsertText(digits, ".", static_cast<uint8_t>(digits.size() - static_cast<size_t>(decimals)));
}

// The result is int32_t so that callers can negate -32768 without overflow.
int32_t Clamp16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

AnalogFields DecodeAnalog(const uint8_t row[6]) {
    AnalogFields f;
    // Bits 1 to 3 hold F1 and bits 4 to 7 hold F2, where 8 or more stands for the reference.
    // Selection 38 gives 38 / 2 % 8 = 3 for F1 and 38 / 16 = 2 for F2, which is list index 3.
    f.f1 = (row[kAnalogSelection] / 2) % 8;
    const int code2 = (row[kAnalogSelection] / 16) % 16;
    f.f2List = code2 >= 8 ? kVrefListIndex : code2 % 8 + 1;
    f.op = row[kAnalogOperator];
    f.reference = row[kAnalogHigh] * 256 + row[kAnalogLow];
    f.locked = (row[kAnalogFlags] & kFlagLocked) != 0;
    if (Series().hasSignedAnalogReference) {
        // The three-bit field can hold 0 to 7, so it is limited to the 4 decimals the dialog
        // knows. High and low bytes carry the magnitude, with the sign in its own column.
        f.decimals = std::min(row[kAnalogFlags] >> 5, 4);
        if (row[kAnalogSign] == kMinusCode) f.reference = -f.reference;
    }
    return f;
}

// Reverses DecodeAnalog after bringing the values into range. Without signed references the flag
// and sign columns are not touched.
void EncodeAnalog(const AnalogFields& f, uint8_t row[6]) {
    const int f2 = f.f2List <= kVrefListIndex ? 8 : f.f2List - 1;
    if (Series().hasSignedAnalogReference) {
        row[kAnalogFlags] = static_cast<uint8_t>((row[kAnalogFlags] & 0x1F) | (std::clamp(f.decimals, 0, 4) << 5));
        const int32_t value = Clamp16(f.reference);
        // A magnitude of up to 32768 still fits the two bytes, since 32768 / 256 is 128. For -300
        // the row gets the minus code, 1 and 44.
        const int32_t magnitude = value < 0 ? -value : value;
        row[kAnalogSign] = value < 0 ? kMinusCode : 0;
        row[kAnalogHigh] = static_cast<uint8_t>(magnitude / 256);
        row[kAnalogLow] = static_cast<uint8_t>(magnitude % 256);
    } else {
        const int32_t value = std::clamp<int32_t>(f.reference, 0, kMardunReferenceMax);
        row[kAnalogHigh] = static_cast<uint8_t>(value / 256);
        row[kAnalogLow] = static_cast<uint8_t>(value % 256);
    }
    row[kAnalogSelection] = static_cast<uint8_t>(std::clamp(f.f1, 0, 7) * 2 + f2 * 16);
    row[kAnalogOperator] = static_cast<uint8_t>(std::clamp(f.op, 0, 5));
}

std::string AnalogChannelText(int channel) {
    static const char* const kTexts[8] = {"V1 Base",   "V2 Base",   "V3  Ext.A", "V4  Ext.A",
                                          "V5  Ext.B", "V6  Ext.B", "V7  Ext.C", "V8  Ext.C"};
    return channel >= 0 && channel < 8 ? kTexts[channel] : "";
}

const char* AnalogOperatorText(int op) {
    static const char* const kOps[6] = {">", "<", ">=", "<=", "=", "<>"};
    return op >= 0 && op < 6 ? kOps[op] : "";
}

// ---- Reference box ---------------------------------------------------------------------------

int64_t LeadingValue(std::string_view text) {
    // Leading spaces are skipped here, whereas IsWholeNumber refuses them.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t value = 0;
    // The cap is applied after each digit, so the next multiplication by 10 cannot overflow
    // however long the text is. Reading stops at the first character that is not a digit: "12a"
    // gives 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1'000'000'000);
    return negative ? -value : value;
}

bool IsWholeNumber(std::string_view text) {
    // Skips one leading minus. If nothing follows it, or the text is empty, the index already
    // equals the size and the text is refused.
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool ReferenceKeyPasses(char32_t key) {
    if (key == U'-') return Series().hasSignedAnalogReference;
    // Codes from 0x8000 up do not fit a positive int16_t, so 0 is passed to the filter in their
    // place.
    return DigitsOnlyKeyFilter(static_cast<int16_t>(key < 0x8000 ? key : 0)) != 0;
}

// An empty result means the box keeps its text, so half-typed input such as "-" is not rewritten
// while the user types.
std::optional<std::string> ReferenceAfterChange(std::string_view text) {
    const int64_t v = LeadingValue(text);
    if (Series().hasSignedAnalogReference) {
        if (v > 32767) return "32767";
        if (v < -32768) return "-32768";
    } else if (v > kMardunReferenceMax) {
        return "1023";
    }
    return std::nullopt;
}

// Without a signed reference the number is rewritten with four digits, so "42" becomes "0042" and
// a negative one "0000". With one, a non-zero value in range keeps its typed form, so "007" stays
// "007".
std::string ReferenceAfterLeave(std::string_view text) {
    const int64_t v = LeadingValue(text);
    if (!Series().hasSignedAnalogReference) return v > kMardunReferenceMax ? "1023" : Padded(v < 0 ? 0 : v, 4);
    if (v > 32767) return "32767";
    if (v < -32768) return "-32768";
    if (v == 0) return "0";
    return std::string(text);
}

// Applies the limits again itself, so the stored value does not depend on the leave rule having
// run.
int32_t ReferenceToStore(std::string_view text) {
    const int64_t v = LeadingValue(text);
    if (!Series().hasSignedAnalogReference) return static_cast<int32_t>(std::clamp<int64_t>(v, 0, kMardunReferenceMax));
    return Clamp16(v);
}

std::string ReferenceDisplay(std::string_view text, int decimals) {
    if (!IsWholeNumber(text)) return "";
    const int64_t v = LeadingValue(text);
    if (decimals <= 0) return Padded(v, 5);
    // The point is placed in the unsigned digits and the sign added last, because a minus counted
    // as a digit would spoil the padding. "-5" with 2 decimals gives "-000.05".
    const std::string shown = PointPlaced(Padded(v < 0 ? -v : v, 5), decimals);
    return v < 0 ? "-" + shown : shown;
}

// The magnitude must not be negative, as the sign comes from its own argument and Padded would add
// a second one.
std::string ReferenceLiveText(int32_t magnitude, int decimals, bool negative) {
    const std::string shown = PointPlaced(Padded(magnitude, 5), decimals);
    return negative ? "-" + shown : shown;
}

// ---- Checks ----------------------------------------------------------------------------------

int ModuleRefusal(int channel) {
    if (channel < 2 || channel > 7) return 0;
    // Channels 2 and 3 map to module 0, 4 and 5 to 1, 6 and 7 to 2. Channel 5 gives 5 / 2 - 1 = 1
    // and so message 4217 if that module's entry is 0.
    const int module = channel / 2 - 1;  // A, B, C
    return gintExtModules[module] == 0 ? 4216 + module : 0;
}

// An empty result differs from false: it means a channel is outside 0 to 7 or a Max or Min does
// not form a number, so there is nothing to compare.
std::optional<bool> SameScaling(int channel1, int channel2) {
    if (channel1 < 0 || channel1 > 7 || channel2 < 0 || channel2 > 7) return std::nullopt;
    const uint8_t* a = gbytAnalogScaling[channel1];
    const uint8_t* b = gbytAnalogScaling[channel2];
    const auto maxA = JoinScalingNumber(a + kScalingMax), minA = JoinScalingNumber(a + kScalingMin);
    const auto maxB = JoinScalingNumber(b + kScalingMax), minB = JoinScalingNumber(b + kScalingMin);
    if (!maxA || !minA || !maxB || !minB) return std::nullopt;
    // Compares the joined numbers and not the columns, so a zero stored with the minus code equals
    // a plain zero.
    return a[kScalingDecimals] == b[kScalingDecimals] && *maxA == *maxB && *minA == *minB;
}

std::optional<bool> ReferenceScalingMatches(int channel, int decimals) {
    if (channel < 0 || channel > 7) return std::nullopt;
    return gbytAnalogScaling[channel][kScalingDecimals] == decimals;
}

std::string ScalingWarningText(std::string_view f1Text, std::string_view f2Text) {
    std::string text = "Analog Scaling Values for Channel ";
    text += "'" + std::string(f1Text) + "'" + " and " + "'" + std::string(f2Text) + "'" + " are not same.";
    text += "\r\nDo u want to Continue ?\r\n\r\nSee help for more detail.";
    return text;
}

std::string HysteresisText(float value, std::string_view separator) {
    char buffer[48];
    // Seven digits hide the rounding noise of a float widened to double, so 0.1f reads "0.1". Very
    // large or small values come out with an exponent.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string text = buffer;
    const size_t e = text.find('e');
    // The exponent is split off so that zero trimming cannot reach it; otherwise "1.5e+10" would
    // lose its last 0.
    std::string mantissa = text.substr(0, e), exponent = e == std::string::npos ? "" : text.substr(e);
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    }
    if (mantissa == "-0") mantissa = "0";
    const size_t point = mantissa.find('.');
    if (point != std::string::npos) mantissa.replace(point, 1, separator.empty() ? "." : std::string(separator));
    for (char& c : exponent) c = c == 'e' ? 'E' : c;
    return mantissa + exponent;
}

// ---- Live values -------------------------------------------------------------------------------

std::string ScaledChannelText(int channel, std::string* fault) {
    const int c = std::clamp(channel, 0, 7);
    const int decimals = std::min<int>(gbytAnalogScaling[c][kScalingDecimals], 4);
    try {
        // The scale is checked before the value is computed, so that an unreadable one ends in the
        // text of 0 and not in an exception for the caller.
        CheckAnalogScalingForScan(static_cast<int16_t>(c));
    } catch (const ScanError& e) {
        if (fault) *fault = e.what();
        return FormatScaledValue(0, decimals);
    }
    return FormatScaledValue(GetScaledAnalogValue(static_cast<int16_t>(c), gintAnalogInputs[c]), decimals);
}

// ---- Scaling table ---------------------------------------------------------------------------

std::optional<int16_t> JoinScalingNumber(const uint8_t* columns) {
    // The first column is the sign or the hundred-thousands digit. Since any non-zero digit there
    // makes at least 100000, the range test below refuses it. Columns 45, 0, 1, 2, 3, 4 give
    // -1234.
    int64_t value = columns[0] == kMinusCode ? 0 : columns[0];
    for (int i = 1; i <= 5; ++i) {
        // A digit column above 9 makes the joined text another number altogether: refused.
        if (columns[i] > 9) return std::nullopt;
        value = value * 10 + columns[i];
    }
    if (columns[0] == kMinusCode) value = -value;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<int16_t>(value);
}

void StoreScalingNumber(int16_t value, uint8_t* columns) {
    const int32_t v = value;
    int32_t magnitude = v < 0 ? -v : v;
    columns[0] = v < 0 ? kMinusCode : static_cast<uint8_t>(magnitude / 100000);
    // Digits are filled from the last column backwards by repeated division. -32768 becomes 45, 3,
    // 2, 7, 6, 8.
    for (int i = 5; i >= 1; --i) {
        columns[i] = static_cast<uint8_t>(magnitude % 10);
        magnitude /= 10;
    }
}

void ResetScalingChannel(int channel) {
    if (channel < 0 || channel > 7) return;
    std::memset(gbytAnalogScaling[channel], 0, kScalingColumns);
    // Column 1 is the sign of Max and columns 2 to 6 its digits, so a 1 in column 3 is the
    // thousands digit and Max reads 1000.
    gbytAnalogScaling[channel][3] = 1;
}

// A non-zero value within the limits keeps the text as typed, leading zeros included.
std::string ScalingBoxAfterLeave(std::string_view text) {
    const int64_t v = LeadingValue(text);
    if (v == 0) return "0";
    if (v > 32767) return "32767";
    if (v < -32768) return "-32768";
    return std::string(text);
}

int16_t ScalingBoxValue(std::string_view text) { return static_cast<int16_t>(Clamp16(LeadingValue(text))); }

std::optional<std::string> ScalingPreview(std::string_view text, int decimals) {
    if (decimals <= 0 || text.empty()) return std::nullopt;
    std::string rest;
    bool minus = false;
    // A minus is taken out wherever it stands, so that padding and point placement see digits
    // alone. "-12" with 3 decimals gives "-00.012".
    for (char c : text) {
        if (c == '-')
            minus = true;
        else
            rest.push_back(c);
    }
    if (rest.empty()) return std::nullopt;
    // The rest is digits (the box takes nothing else); it is written with at least five.
    if (rest.size() < 5) rest.insert(0, 5 - rest.size(), '0');
    const std::string shown = PointPlaced(rest, decimals);
    return minus ? "-" + shown : shown;
}

std::string ScalingLabelAfterChange(std::string_view text, int decimals, bool maxBox, const std::string& shown) {
    if (!IsWholeNumber(text)) return "";
    if (decimals > 0) return ScalingPreview(text, decimals).value_or(shown);
    // Without decimals "007" is shown as "7" for the Max box but stays "007" for the Min box.
    return maxBox ? std::to_string(LeadingValue(text)) : std::string(text);
}

std::string ScalingLabelAfterLeave(std::string_view text, int decimals, const std::string& shown) {
    // When there is no preview, as for an empty box or a lone "-", the label keeps what it showed.
    if (decimals > 0) return ScalingPreview(text, decimals).value_or(shown);
    return std::string(text);
}

}  // namespace lumora
