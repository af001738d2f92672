// The compare-counter dialog's rules without a screen: the operands and operator a block's row
// stands for (its flag byte, reference digits and selection byte) and back, and the texts of
// its two live lines.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

// Compare table columns.
inline constexpr int kCompareFlags = 0, kCompareReference = 1, kCompareSelection = 6;

// What the dialog's lists show for a row.
struct CompareFields {
    int f1 = 0;             // F1 list index: counter index 0..15
    int op = 0;             // operator list index 0..5 (a stored field above 5 shows as 0, ">")
    int f2 = 1;             // F2 list index: 0 "Abs.Value", i = counter i - 1
    int32_t reference = 0;  // 0..99999
    bool locked = false;
};
CompareFields DecodeCompare(const uint8_t row[7]);

// The save of the fields into a row. editing: the flag byte starts from 0 with the lock bit
// (the used bit comes back with the program check); running: bits 0 to 2 stay.
void EncodeCompare(const CompareFields& fields, bool editing, uint8_t row[7]);

// F1 and F2 name the same counter.
inline bool SameCounter(const CompareFields& f) { return f.f2 == f.f1 + 1; }

// The reference box's text of a number ("0" for zero) and the number of a box's text (an
// empty box is 0; a text that is no number is 0).
std::string ReferenceText(int32_t reference);
int32_t ReferenceOfText(const std::string& text);

// The live lines: "C3 :- 001.50" and "AbsVsl :-  00120".
std::string CompareCounterLine(int counterIndex);
std::string CompareSecondLine(const uint8_t row[7]);

// The six operator texts in code order.
const char* CompareOperatorText(int op);

}  // namespace lumora
