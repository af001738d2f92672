/*
 * Turns numeric text into the device's five-digit display form and handles small text, key, date
 * and clock conversions. The number path works on decimal digit strings throughout: the text is
 * parsed into digits and a power of ten, shifted by changing that power, cut and rounded as text,
 * and the point is then inserted by character position. Dates go from a short-date pattern to one
 * of three orders, and from there to the printed text. The one piece of shared state is the
 * pattern source pointer, which has to be set before a device date can come out non-empty.
 */
#include "model/small_routines.h"

#include "platform/message_box.h"
#include "strings/string_table.h"

#include <cmath>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace lumora {

namespace {

// While this is null, FormatDeviceDate returns an empty text without any message.
ShortDatePatternSource gShortDatePatternSource = nullptr;

// A non-negative decimal value as its significant digits and a power of ten:
// value = digits x 10^exponent; digits empty for zero.
struct DecimalValue {
    std::string digits;
    int exponent = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numeric value of a text: leading blanks, digits, an optional point and digits, an
// optional exponent; parsing stops at the first other character. No digits: 0.
DecimalValue ParseDecimal(std::string_view text) {
    // Point and exponent only move the power of ten, so no digit is lost: "12.340" is collected as
    // 12340 x 10^-3 and leaves as 1234 x 10^-2.
    DecimalValue v;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool anyDigit = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v.digits.push_back(text[i]);
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            v.digits.push_back(text[i]);
            --v.exponent;
            anyDigit = true;
        }
    }
    // An exponent counts only after at least one digit and only with a digit of its own; "5e" and
    // "5e+" both read as 5.
    if (anyDigit && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
        if (j < text.size() && IsDigit(text[j])) {
            int e = 0;
            // The cap at 1000 keeps e from overflowing on a long run of digits and bounds the
            // zeros that RoundedDigits may append.
            for (; j < text.size() && IsDigit(text[j]); ++j) e = std::min(e * 10 + (text[j] - '0'), 1000);
            v.exponent += negative ? -e : e;
        }
    }
    // Significant digits only.
    const size_t first = v.digits.find_first_not_of('0');
    // Returning a fresh value also drops the exponent collected on the way, so "0.000" and "0"
    // give the same zero.
    if (first == std::string::npos) return {};
    // Leading zeros can go without touching the exponent, while each trailing zero removed below
    // must raise it by one.
    v.digits.erase(0, first);
    while (!v.digits.empty() && v.digits.back() == '0') {
        v.digits.pop_back();
        ++v.exponent;
    }
    return v;
}

// The plain decimal text of a non-zero value ("123450", "234.5", "0.05"). Zeros far outside
// the last five characters are left out where they cannot change those characters.
std::string PlainText(const DecimalValue& v) {
    const int length = static_cast<int>(v.digits.size());
    // Six zeros are enough because the caller keeps just the last five characters.
    if (v.exponent >= 0) return v.digits + std::string(static_cast<size_t>(std::min(v.exponent, 6)), '0');
    const int fraction = -v.exponent;
    if (fraction < length) {
        return v.digits.substr(0, static_cast<size_t>(length - fraction)) + "." +
               v.digits.substr(static_cast<size_t>(length - fraction));
    }
    return "0." + std::string(static_cast<size_t>(std::min(fraction - length, 6)), '0') + v.digits;
}

// The value rounded half up to a whole number, as digits without leading zeros ("" for 0).
std::string RoundedDigits(const DecimalValue& v) {
    if (v.digits.empty()) return {};
    const int length = static_cast<int>(v.digits.size());
    if (v.exponent >= 0) return v.digits + std::string(static_cast<size_t>(v.exponent), '0');
    // With more fraction places than digits the value is below 0.1 and rounds to nothing. With
    // equally many, as in 0.5, whole is empty and the first digit still decides the rounding.
    const int fraction = -v.exponent;
    if (fraction > length) return {};
    std::string whole = v.digits.substr(0, static_cast<size_t>(length - fraction));
    const bool roundUp = v.digits[static_cast<size_t>(length - fraction)] >= '5';
    if (roundUp) {
        int k = static_cast<int>(whole.size()) - 1;
        // The carry runs left through the nines: 99.5 has whole "99", which becomes "00", and the
        // 1 put in front gives "100".
        for (; k >= 0 && whole[static_cast<size_t>(k)] == '9'; --k) whole[static_cast<size_t>(k)] = '0';
        if (k < 0) {
            whole.insert(whole.begin(), '1');
        } else {
            ++whole[static_cast<size_t>(k)];
        }
    }
    const size_t first = whole.find_first_not_of('0');
    return first == std::string::npos ? std::string() : whole.substr(first);
}

// The pattern "00000": at least five digits with leading zeros.
std::string FiveDigits(const DecimalValue& v) {
    std::string digits = RoundedDigits(v);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return digits;
}

// Counts lead bytes, so the offset returned never falls inside a UTF-8 character. A count equal to
// the text's length is in range and means the end, which lets InsertText append.
size_t ByteOffsetOfCharacter(std::string_view text, size_t characters, bool& inRange) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
        if (count == characters) {
            inRange = true;
            return i;
        }
        ++count;
    }
    inRange = count == characters;
    return text.size();
}

constexpr std::array<std::string_view, 12> kDayFirst = {"dd/MMM/yy",   "dd-MMM-yy",  "dd.MMM.yy",   "dd-MM-yyyy",
                                                        "dd/MM/yyyy",  "dd.MM.yyyy", "dd-MMM-yyyy", "dd/MMM/yyyy",
                                                        "dd.MMM.yyyy", "dd-MM-yy",   "dd/MM/yy",    "dd.MM.yy"};
constexpr std::array<std::string_view, 12> kMonthFirst = {"M/d/yyyy",   "M-d-yyyy", "M.d.yyyy",   "M-d-yy",
                                                          "M/d/yy",     "M.d.yy",   "MM-dd-yyyy", "MM/dd/yyyy",
                                                          "MM.dd.yyyy", "MM-dd-yy", "MM/dd/yy",   "MM.dd.yy"};
constexpr std::array<std::string_view, 6> kYearFirst = {"yy-MM-dd",   "yy/MM/dd",   "yy.MM.dd",
                                                        "yyyy/MM/dd", "yyyy-MM-dd", "yyyy.MM.dd"};

std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string InsertText(std::string_view text, std::string_view insert, uint8_t position) {
    bool inRange = false;
    const size_t at = ByteOffsetOfCharacter(text, position, inRange);
    if (!inRange) throw std::out_of_range("Invalid procedure call or argument");
    std::string result;
    result.reserve(text.size() + insert.size());
    result.append(text.substr(0, at));
    result.append(insert);
    result.append(text.substr(at));
    return result;
}

// Multiplies by 10^decimals by raising the exponent, so 1234.5 with 2 decimals becomes "123450",
// is cut to "23450" and ends as "234.50". Rounding comes last: 1.235 with 2 gives "123.5", then
// 00124, then "001.24".
std::string FormatFixedPoint(uint8_t decimals, std::string& text) {
    DecimalValue value = ParseDecimal(text);
    if (decimals == 0) {
        text = FiveDigits(value);
        return text;
    }
    // Zero has no digits to shift and goes straight to the padding, giving "000.00" for 2
    // decimals.
    if (!value.digits.empty()) {
        value.exponent += decimals;
        std::string product = PlainText(value);
        if (product.size() > 5) product.erase(0, product.size() - 5);
        value = ParseDecimal(product);
    }
    const std::string digits = FiveDigits(value);  // five digits: the cut text is below 100000
    // The point stands before the last `decimals` digits; more than five decimals put it in front.
    const int position = std::max(0, static_cast<int>(digits.size()) - static_cast<int>(decimals));
    text = InsertText(digits, ".", static_cast<uint8_t>(position));
    return text;
}

// The length check comes before the scan, so an over-long text throws even when it holds no minus
// sign. The length is taken in bytes.
bool IsValidMinusSign(std::string_view text) {
    if (text.size() > 255) throw std::out_of_range("Overflow");
    int count = 0;
    size_t last = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '-') {
            ++count;
            // Kept as a position counted from 1, so that 1 means the first character and 0 means
            // none was found.
            last = i + 1;
        }
    }
    return count == 0 || (count == 1 && last == 1);
}

int16_t DigitsOnlyKeyFilter(int16_t keyAscii) {
    if ((keyAscii >= 48 && keyAscii <= 57) || keyAscii == 8) return keyAscii;
    return 0;
}

// The three lists share no pattern, so the order of the checks does not affect the result.
std::optional<DateOrder> DateOrderOfPattern(std::string_view pattern) {
    auto in = [pattern](const auto& list) { return std::find(list.begin(), list.end(), pattern) != list.end(); };
    if (in(kDayFirst)) return DateOrder::DayFirst;
    if (in(kMonthFirst)) return DateOrder::MonthFirst;
    if (in(kYearFirst)) return DateOrder::YearFirst;
    return std::nullopt;
}

std::string FormatDateInOrder(DateOrder order, uint8_t day, uint8_t month, uint8_t year) {
    const std::string d = TwoDigits(day), m = TwoDigits(month), y = std::to_string(2000 + year);
    switch (order) {
        case DateOrder::DayFirst:
            return d + "/" + m + "/" + y;
        case DateOrder::MonthFirst:
            return m + "/" + d + "/" + y;
        case DateOrder::YearFirst:
            return y + "/" + m + "/" + d;
    }
    // Reached only when order holds a value outside the three enumerators.
    return {};
}

void SetShortDatePatternSource(ShortDatePatternSource source) { gShortDatePatternSource = source; }

std::string FormatDeviceDate(uint8_t day, uint8_t month, uint8_t year) {
    // The try spans the pattern query, the formatting and the message, so an exception from any of
    // them ends as an empty text instead of reaching the window that asked.
    try {
        if (!gShortDatePatternSource) return {};
        const std::optional<std::string> pattern = gShortDatePatternSource();
        if (!pattern) return {};
        if (const auto order = DateOrderOfPattern(*pattern)) return FormatDateInOrder(*order, day, month, year);
        MsgBox(LoadText(4225), MsgButtons::Ok, MsgIcon::None, kApplicationTitle);
        return {};
    } catch (...) {
        return {};
    }
}

ClockParts TimerClockParts(double seconds, int base) {
    // Written as a negated comparison so that NaN, which compares false with everything, becomes 0
    // along with negative times.
    if (!(seconds > 0)) seconds = 0;
    // The default rounding mode: to nearest, ties to even.
    const auto whole = static_cast<int64_t>(std::nearbyint(seconds));
    // Splitting after the rounding carries into the higher part: 59.7 becomes 60 and gives 1 and
    // 0, never 0 and 60. Any base other than 1 is treated as hours and minutes, where 3725 s gives
    // 1 and 2.
    if (base == 1) return {whole / 60, whole % 60};
    return {whole / 3600, whole % 3600 / 60};
}

}  // namespace lumora
