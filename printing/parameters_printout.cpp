/*
 * Turns the stored parameter bytes of the used function blocks into tab-separated rows and prints
 * them in sections. The row builders read the global parameter tables and return strings without
 * printing; PrintSection asks a predicate about each block and hands the used ones to a callback
 * that prints their rows. One line count and one page number, owned by PrintParameterSections, go
 * by reference through all sections, so the page layout carries on from one to the next. An
 * exception from a row builder leaves the sections and is caught in PrintTextPrintout, which ends
 * the document and shows its text.
 */
#include "printing/parameters_printout.h"

#include "editions/series.h"
#include "editor/selection.h"
#include "model/block_params.h"
#include "model/cp1252.h"
#include "model/program_model.h"
#include "model/small_routines.h"
#include "model/used_flags.h"
#include "printing/line_printer.h"
#include "printing/printer_setup.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

namespace lumora {
namespace {

// Indexed by the operator code of both the analog and the compare blocks, so the order is part of
// the stored format: 0 is ">" and 5 is "<>".
const char* const kOperatorText[6] = {">", "<", ">=", "<=", "=", "<>"};

std::string Num(int n) { return std::to_string(n); }

// Gives two characters for 0 to 99 (7 becomes "07"); the part before the last digit is printed as
// a number, so 123 would come out as "123".
std::string TwoDigits(int v) { return std::to_string(v / 10) + std::to_string(v % 10); }

// The cells hold digit values, not characters: 0, 1, 2, 3, 4 give "01234" with the leading zero
// kept. A cell above 9 would add two or more characters and shift the place of a decimal point
// that the caller inserts.
std::string Digits(const uint8_t* cells, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(cells[i]);
    return s;
}

// The pattern must take exactly one int; snprintf cuts the result at 31 characters.
std::string Formatted(const char* pattern, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

// Days run from 1 (Monday) to 7 (Sunday). Day 0 has no name and prints as two characters of code
// 128, converted to UTF-8 like other stored text; a value outside 0 to 7 throws before the table
// is read.
std::string DayText(int day) {
    static const char* const kDays[8] = {nullptr, "MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    if (day < 0 || day > 7) throw std::out_of_range("Subscript out of range");
    if (day == 0) return Cp1252ToUtf8(std::string(2, static_cast<char>(128)));
    return kDays[day];
}

// Takes a 0-based input from 0 to 7, two to a place: 0 and 1 are "V1 Base" and "V2 Base", 6 and 7
// are "V7 Ext C" and "V8 Ext C".
std::string AnalogInputText(int input) {
    static const char* const kPlace[4] = {" Base", " Ext A", " Ext B", " Ext C"};
    return "V" + Num(input + 1) + kPlace[(input / 2) & 3];
}

// A timer preset of four digits by its time base; preset 1 gets a further tab after the
// minutes and hours forms.
std::string PresetText(const uint8_t* d, int base, bool first) {
    switch (base) {
        case 0: {
            // The four digits count tenths of a second: 0, 1, 2, 5 make 125, printed as "012.5".
            const int tenths = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%03d.%d", tenths / 10, tenths % 10);
            return std::string(buffer) + "\tSEC\t";
        }
        case 1:
            // The digits are printed as they are stored, without any conversion: 1, 2, 3, 0 give
            // "12:30".
            return Num(d[0]) + Num(d[1]) + ":" + Num(d[2]) + Num(d[3]) + "\tMM:SS" + (first ? "\t" : "");
        case 2:
            return Num(d[0]) + Num(d[1]) + ":" + Num(d[2]) + Num(d[3]) + "\tHH:MM" + (first ? "\t" : "");
        // An unknown time base gives empty text, so the row keeps its name and type but shows no
        // preset.
        default:
            return {};
    }
}

// Takes the 1-based number found in a soft-text field. The range test comes first because that
// number is free data and would otherwise index outside the table. Mode 3 is the one TimerRow
// prints as "D".
bool TimerInModeD(int number) { return number >= 1 && number <= kTimerCount && gbytTimerParams[number - 1][2] == 3; }

// One section: for each used block the first triggers the title, then its rows; two empty
// lines after a section that printed anything.
void PrintSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber, const char* title, int count,
                  const std::function<bool(int)>& used, const std::function<void(int)>& rows,
                  const std::function<void()>& afterTitle = {}) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (!used(i)) continue;
        if (!any) {
            PrintSectionTitle(lineCount, printer, pageNumber, title);
            // Without this argument the std::function is empty, and calling an empty one throws
            // std::bad_function_call.
            if (afterTitle) afterTitle();
            any = true;
        }
        rows(i);
    }
    if (any) {
        PrintTextLine(lineCount, printer, pageNumber, "");
        PrintTextLine(lineCount, printer, pageNumber, "");
    }
}

}  // namespace

// Bytes 1 and 2 hold the first and last day, 3 and 4 the on time, 5 and 6 the off time. When both
// days are 0 the row ends after the block's name.
std::string TimeSwitchRow(int block) {
    const uint8_t* p = gbytTimeSwitchParams[block];
    std::string row = "\t\t\tRTC" + Num(block + 1) + "\t\t";
    if (p[1] != 0 || p[2] != 0) {
        row += DayText(p[1]);
        // With days 1 and 5 the text is "MO - FR". When the first day is 0 its placeholder stands
        // alone and the last day is not looked at.
        if (p[1] != 0) row += " - " + DayText(p[2]);
        row += "\t\tON - " + TwoDigits(p[3]) + " : " + TwoDigits(p[4]);
        row += "\t\tOFF - " + TwoDigits(p[5]) + " : " + TwoDigits(p[6]);
    }
    return row;
}

// Byte 1 packs two time bases: the low half for the preset in bytes 3 to 6, the high half for the
// one in bytes 7 to 10. With 0x21 the first prints as MM:SS and the second as HH:MM.
std::string TimerRow(int block) {
    const uint8_t* p = gbytTimerParams[block];
    const int mode = p[2];
    // 65 is the code of "A", so modes 0, 1, 2, 3 print as A, B, C, D.
    std::string row = "\t\t\tT" + Num(block + 1) + "\t\tType - " + std::string(1, static_cast<char>(mode + 65));
    // Mode 1 gets three more tabs than the others, the same number that separates SP OFF from SP
    // ON in the heading line of PrintTimerSection.
    row += mode == 1 ? "\t\t\t\t\t" : "\t\t";
    row += PresetText(p + 3, p[1] & 0x0F, true);
    // Every timing mode with an off time prints its second preset.
    if (IsTwoPresetTimerMode(mode)) row += ";\t" + PresetText(p + 7, p[1] >> 4, false);
    return row;
}

// Three groups of five digit cells follow the flag byte: set point from 1, pulses from 6, display
// units from 11. On Mardun just the set point is printed, without a decimal point.
std::string CounterRow(int block) {
    const uint8_t* p = gbytCounterParams[block];
    if (IsMardun()) return "\t\t\tC" + Num(block + 1) + "\t\tSet Point\t=\t" + Digits(p + 1, 5);
    std::string preset = Digits(p + 1, 5);
    // The top three bits of the flag byte give the number of decimals. A value of 2 puts the point
    // at position 5 - 2 = 3 of the five digits.
    const int places = (p[0] >> 5) & 7;
    if (places != 0) {
        // Must come before the cast below: 6 or 7 would make 5 - places negative, and uint8_t
        // would turn that into 255 or 254.
        if (places > 5) throw std::out_of_range("Invalid procedure call or argument");
        preset = InsertText(preset, ".", static_cast<uint8_t>(5 - places));
    }
    return "\t\t\tC" + Num(block + 1) + "\tSet Point   =\t" + preset + "\t\tNumber of Pulses  =\t" + Digits(p + 6, 5) +
           "\t\tDesired Display Units  =     " + Digits(p + 11, 5);
}

// Byte 3 packs both operands: bits 1 to 3 the first input, the high half the second operand. For
// 0x86 the first is input 3, printed "V4 Ext A", and the second is 8, a constant.
std::string AnalogRow(int block) {
    const uint8_t* p = gbytAnalogParams[block];
    std::string row = "\t\t\tA" + Num(block + 1) + "\t\tFunction\t-\t";
    row += AnalogInputText((p[3] / 2) & 7);
    // A code above 5 has no text; the operator and its tabs are then left out instead of reading
    // past the table.
    if (p[4] <= 5) row += std::string("\t") + kOperatorText[p[4]] + "\t";
    const int second = (p[3] / 16) & 15;
    // 0 to 7 name another analog input and 8 a constant; with 9 to 15 the row ends after the
    // operator.
    if (second <= 7) {
        row += AnalogInputText(second);
    } else if (second == 8) {
        // The high byte comes first: 1 and 44 make 300. The sign is kept apart, in byte 5.
        const int magnitude = p[1] * 256 + p[2];
        if (IsMardun()) {
            row += Formatted("%04d", magnitude);
        } else {
            // 45 is the character code of "-"; any other value counts as positive.
            const bool negative = p[5] == 45;
            const uint8_t places = static_cast<uint8_t>((p[0] >> 5) & 7);
            const std::string text = FormatNumberText(places, (negative ? "-" : "") + Num(magnitude));
            row += SingleText(std::stod(text));
        }
    }
    return row;
}

std::string CompareRow(int block) {
    const uint8_t* p = gbytCompareParams[block];
    const uint8_t flags = p[0];
    int op = 0;
    // Takes the highest code whose bits are all set in bits 4 to 6. The downward order matters:
    // code 3 also contains the bits of 1 and 2, so an upward search would stop at 1. Code 0
    // matches no candidate and keeps the initial ">".
    for (int candidate = 5; candidate >= 1; --candidate)
        if ((flags & (candidate << 4)) == (candidate << 4)) {
            op = candidate;
            break;
        }
    // Byte 6 packs two 0-based counters, the first in its low three bits and the second in its
    // high half: 0x21 compares C2 with C3.
    std::string row = "\t\t\tP" + Num(block + 1) + "\t\tFunction\t-\tC" + Num((p[6] & 7) + 1);
    row += std::string("\t") + kOperatorText[op] + "\t";
    // With the flag clear the second operand is a counter; with it set, the five digits in bytes 1
    // to 5.
    if ((flags & kCompareFlagAbsValue) == 0)
        row += "C" + Num(p[6] / 16 + 1);
    else
        row += Digits(p + 1, 5);
    return row;
}

std::string HourMeterRow(int block) {
    const uint8_t* p = gbytHourMeterParams[block];
    std::string preset = Digits(p + 1, 5);
    // Bits 2 and 3 choose where the point goes in the five digits; with 2 or 3 the set point is
    // printed as a whole number.
    const int base = (p[0] >> 2) & 3;
    if (base == 0)
        preset = InsertText(preset, ".", 3);
    else if (base == 1)
        preset = InsertText(preset, ".", 4);
    return "\t\t\tH" + Num(block + 1) + "\tSet Point   =\t" + preset;
}

// Walks the twelve cells of one line and expands embedded fields into words, so the result can be
// much longer than the display line. The line must be 0 to 2, because the walk itself reads the
// cells without a range test.
std::string SoftTextLine(int message, int line) {
    const uint8_t* cells = gbytSoftText[message];
    // For looking ahead into a field: a mark near the end of the message has parts beyond the last
    // cell, which read as 0.
    auto cell = [cells](int i) -> int { return i < kSoftTextCells ? cells[i] : 0; };
    std::string out;
    const int first = 12 * line, end = first + 12;
    int i = first;
    while (i < end) {
        const int code = cells[i];
        if (code == 32) {
            out += ' ';
            ++i;
            continue;
        }
        if (code != kEmbeddedFieldMark) {
            out += Cp1252ToUtf8(std::string(1, static_cast<char>(code)));
            ++i;
            continue;
        }
        // A field is a mark followed by its kind, a number and a selector. The cases step over the
        // whole field, whose width depends on the kind, so i may end beyond the line's last cell;
        // the loop then simply stops.
        const int kind = cell(i + 1), number = cell(i + 2), sub = cell(i + 3);
        switch (kind) {
            case 2:
                // Number 3 with selector 0 gives "C 03 :- Set Point " and a tab.
                out += "C " + Formatted("%02d", number) + (sub != 0 ? " :- Current Count " : " :- Set Point ") + "\t";
                i += 5;
                break;
            case 1:
                out += "T " + Formatted("%02d", number);
                if (sub == 1)
                    out += " :- Current Time";
                else if (sub == 0 && TimerInModeD(number))
                    out += " :- Preset Off Time";
                else
                    out += " :- Preset Time";
                out += "\t";
                i += 5;
                break;
            case 4:
                out += "V " + Formatted("%02d", number) + "\t";
                i += 4;
                break;
            case 7:
                if (sub != 0) {
                    out += "Time\t";
                    i += 5;
                } else {
                    out += "Date\t";
                    i += 8;
                }
                break;
            case 8:
                if (!IsMardun()) {
                    static const char* const kHour[3] = {" :- Set Point ", " :- Maintenance Time ",
                                                         " :- Operate Time "};
                    // A selector above 2 has no wording: nothing is printed, but the field's five
                    // cells are still skipped. The test also guards the table index.
                    if (sub <= 2) out += "H " + Formatted("%02d", number) + kHour[sub] + "\t";
                    i += 5;
                    break;
                }
                [[fallthrough]];
            default:
                ++i;  // not a field: the walk goes on after the mark
                break;
        }
    }
    return out;
}

void PrintTimerSwitchSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    // The callbacks hold references to the caller's counters; that is valid because PrintSection
    // calls them before it returns and keeps none.
    PrintSection(
        lineCount, printer, pageNumber, "Timer Switch Block Parameters", kTimeSwitchCount,
        [](int i) { return (gbytTimeSwitchParams[i][0] & kFlagUsed) != 0; },
        [&](int i) { PrintTextLine(lineCount, printer, pageNumber, TimeSwitchRow(i)); });
}

void PrintTimerSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintSection(
        lineCount, printer, pageNumber, "Timer Block Parameters", kTimerCount,
        [](int i) { return (gbytTimerParams[i][0] & kFlagUsed) != 0; },
        [&](int i) { PrintTextLine(lineCount, printer, pageNumber, TimerRow(i)); },
        [&] {
            // Passed as the after-title step, so the column headings appear once, and not at all
            // when no timer is used.
            PrintTextLine(lineCount, printer, pageNumber, "\t\t\tTIMER\t\tType  \t\t\tSP ON\t\t\tSP OFF");
            PrintTextLine(lineCount, printer, pageNumber, "");
        });
}

void PrintCounterSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintSection(
        lineCount, printer, pageNumber, "Counter Block Parameters", kCounterCount,
        [](int i) { return (gbytCounterParams[i][0] & kFlagUsed) != 0; },
        [&](int i) { PrintTextLine(lineCount, printer, pageNumber, CounterRow(i)); });
}

void PrintAnalogSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintSection(
        lineCount, printer, pageNumber, "Analog Function Block Parameters", kAnalogCount,
        [](int i) { return (gbytAnalogParams[i][0] & kFlagUsed) != 0; },
        [&](int i) { PrintTextLine(lineCount, printer, pageNumber, AnalogRow(i)); });
}

void PrintCompareSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintSection(
        lineCount, printer, pageNumber, "Compare Counter Block Parameters", kCompareCount,
        [](int i) { return (gbytCompareParams[i][0] & kFlagUsed) != 0; },
        [&](int i) { PrintTextLine(lineCount, printer, pageNumber, CompareRow(i)); });
}

void PrintSoftTextSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintSection(
        lineCount, printer, pageNumber, "Soft Text Message Block Parameters", kSoftTextCount,
        [](int i) { return gbytSoftTextUsed[i] == 1; },
        [&](int i) {
            PrintTextLine(lineCount, printer, pageNumber, "\t\t\tX" + Num(i + 1) + " - ");
            for (int line = 0; line < 3; ++line)
                PrintTextLine(lineCount, printer, pageNumber, "\t\t\t\t\t" + SoftTextLine(i, line));
            PrintTextLine(lineCount, printer, pageNumber, " ");
            PrintTextLine(lineCount, printer, pageNumber, " ");
        });
}

void PrintHourMeterSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintSection(
        lineCount, printer, pageNumber, "Hour Meter Block Parameters", kHourMeterCount,
        [](int i) { return (gbytHourMeterParams[i][0] & kFlagUsed) != 0; },
        [&](int i) { PrintTextLine(lineCount, printer, pageNumber, HourMeterRow(i)); });
}

void PrintParameterSections(PrintTarget& printer) {
    // Has to run before the sections, because their predicates read the used marks to decide what
    // is listed.
    UpdateBlockUsedFlags();
    int16_t lineCount = 0, pageNumber = 1;
    PrintTimerSwitchSection(lineCount, printer, pageNumber);
    PrintTimerSection(lineCount, printer, pageNumber);
    PrintCounterSection(lineCount, printer, pageNumber);
    PrintAnalogSection(lineCount, printer, pageNumber);
    PrintCompareSection(lineCount, printer, pageNumber);
    PrintPageFooter(lineCount, printer, pageNumber);
    PrintPageFooter(lineCount, printer, pageNumber);
    PrintSoftTextSection(lineCount, printer, pageNumber);
    // Mardun has no hour meters here, in line with SoftTextLine, which does not treat kind 8 as a
    // field on that edition.
    if (!IsMardun()) PrintHourMeterSection(lineCount, printer, pageNumber);
    CloseTextPrintout(lineCount, printer, pageNumber);
}

void PrintParameters() { PrintTextPrintout(&PrintParameterSections); }

}  // namespace lumora
