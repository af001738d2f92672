/*
 * Converts a seven-byte compare row to the dialog's operands, operator and reference and back, and
 * builds the live lines. DecodeCompare brings odd stored values into range, and CompareSecondLine
 * relies on it before choosing between the reference and a counter. Counter lines read the shared
 * CounterRunState and gbytCounterParams.
 */
#include "blocks/compare_rules.h"

#include "blocks/counter_rules.h"
#include "blocks/number_text.h"
#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"

namespace lumora {

CompareFields DecodeCompare(const uint8_t row[7]) {
    CompareFields f;
    const uint8_t flags = row[kCompareFlags];
    f.locked = (flags & kFlagLocked) != 0;
    f.op = flags >> 4;
    if (f.op > 5) f.op = 0;
    int64_t reference = 0;
    for (int i = 0; i < 5; ++i)
        reference = reference * 10 + (row[kCompareReference + i] > 9 ? 9 : row[kCompareReference + i]);
    f.reference = static_cast<int32_t>(reference);
    const uint8_t selection = row[kCompareSelection];
    // The first counter is always the low four bits, so that no selection byte can name a
    // counter outside the list.
    f.f1 = selection & 0x0F;
    // Selection 0x52 gives F1 index 2 and, when the flag is clear, F2 index 6, which is counter
    // index 5.
    f.f2 = (flags & kCompareFlagAbsValue) ? 0 : (selection >> 4) + 1;
    return f;
}

void EncodeCompare(const CompareFields& f, bool editing, uint8_t row[7]) {
    uint8_t flags = row[kCompareFlags];
    if (editing) {
        flags = 0;
        for (int i = 0; i < 5; ++i) row[kCompareReference + i] = 0;
        if (f.locked) flags |= kFlagLocked;
    } else {
        // Keeps bits 0 to 2 and clears the rest, so the old operator cannot mix with the new one.
        // The fields' locked value is not used in this case.
        flags &= 0x07;
    }
    if (f.f2 == 0) flags |= kCompareFlagAbsValue;
    flags = static_cast<uint8_t>((flags & 0x0F) | ((f.op & 0x0F) << 4));
    row[kCompareFlags] = flags;
    // A comparison of two counters stores a reference of 0.
    int32_t n = f.f2 == 0 ? f.reference : 0;
    if (n < 0) n = 0;
    if (n > 99999) n = 99999;
    row[kCompareReference + 0] = static_cast<uint8_t>(n / 10000);
    n %= 10000;
    row[kCompareReference + 1] = static_cast<uint8_t>(n / 1000);
    n %= 1000;
    row[kCompareReference + 2] = static_cast<uint8_t>(n / 100);
    n %= 100;
    row[kCompareReference + 3] = static_cast<uint8_t>(n / 10);
    row[kCompareReference + 4] = static_cast<uint8_t>(n % 10);
    // With the reference chosen the high four bits stay 0. F1 index 2 and F2 index 6 give 5 * 16 +
    // 2 = 82, or 0x52.
    row[kCompareSelection] = static_cast<uint8_t>(f.f2 == 0 ? (f.f1 & 0x0F) : ((f.f2 - 1) & 0x0F) * 16 + (f.f1 & 0x0F));
}

std::string ReferenceText(int32_t reference) { return std::to_string(reference < 0 ? 0 : reference); }

// Applies just the upper limit; EncodeCompare raises a negative reference to 0.
int32_t ReferenceOfText(const std::string& text) {
    const auto v = ScaledValue(text, 0);
    if (!v) return 0;
    return static_cast<int32_t>(*v > 99999 ? 99999 : *v);
}

std::string CompareCounterLine(int c) {
    // Keeps the index within the 16 counters before it reaches the tables.
    c &= 0x0F;
    const bool scaling = Series().hasCounterScaling;
    return "C" + std::to_string(c + 1) + " :- " +
           CounterValueText(CounterRunState.Value[c], CounterDecimals(gbytCounterParams[c][0]), scaling);
}

std::string CompareSecondLine(const uint8_t row[7]) {
    const CompareFields f = DecodeCompare(row);
    if (f.f2 == 0) return "AbsVsl :-  " + ZeroPadded(f.reference, 5);
    return CompareCounterLine(f.f2 - 1);
}

const char* CompareOperatorText(int op) {
    static const char* const ops[6] = {">", "<", ">=", "<=", "=", "<>"};
    // An unknown code shows ">", in line with DecodeCompare, which turns it into 0.
    return op >= 0 && op < 6 ? ops[op] : ops[0];
}

}  // namespace lumora
