/*
 * Prints counted text lines on pages that end in a footer, and formats stored digits and values as
 * text. PrintTextLine sends a line and then calls PrintPageFooter, which either counts it or
 * prints the footer from the project data and starts a new page. The callers own the line count
 * and page number and must pass the same two variables throughout a printout. CloseTextPrintout
 * comes last and pads the open page until its footer is due.
 */
#include "printing/line_printer.h"

#include "model/program_model.h"
#include "model/small_routines.h"

#include <cmath>
#include <cstdio>

namespace lumora {
namespace {

// Byte length of the first `count` UTF-8 characters of text (the whole text when shorter).
std::size_t BytesOfCharacters(std::string_view text, std::size_t count) {
    // Takes a lead byte and then all continuation bytes (top bits 10) behind it, so a cut at the
    // returned length does not split a character.
    std::size_t i = 0;
    while (i < text.size() && count > 0) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        --count;
    }
    return i;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

const std::string& ProjectText(int i) { return gstrProjectInfo[i]; }

}  // namespace

// The continuation counts towards the width, so it must be shorter than kWrapWidth characters or
// the rest would never shrink. With four tabs, 120 characters give pieces of 55 and 55, then 18:
// 120 - 55 + 4 = 69, and 69 - 55 + 4 = 18.
std::vector<std::string> WrapLongLine(std::string_view text, std::string_view continuation) {
    std::vector<std::string> lines;
    std::string rest(text);
    while (CharacterCount(rest) > kWrapWidth) {
        const std::size_t cut = BytesOfCharacters(rest, kWrapWidth);
        lines.push_back(rest.substr(0, cut) + " - ");
        rest = std::string(continuation) + rest.substr(cut);
    }
    lines.push_back(rest);
    return lines;
}

void PrintTextLine(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber, std::string_view text) {
    printer.PrintLine(text);
    // The blank lines go to the page control directly, so a new page starts with a count of 4.
    if (PrintPageFooter(lineCount, printer, pageNumber)) {
        for (int i = 0; i < 4; ++i) {
            printer.PrintLine("");
            PrintPageFooter(lineCount, printer, pageNumber);
        }
    }
}

// All six lines are counted one by one, so a page end can fall inside the block.
void PrintSectionTitle(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber, std::string_view title) {
    for (int i = 0; i < 3; ++i) PrintTextLine(lineCount, printer, pageNumber, "");
    PrintTextLine(lineCount, printer, pageNumber, "\t\t" + std::string(title));
    PrintTextLine(lineCount, printer, pageNumber, "\t\t" + std::string(95, '_'));
    PrintTextLine(lineCount, printer, pageNumber, "");
}

bool PrintPageFooter(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    // From a count of 0, 65 calls count up to 65 and the 66th prints the footer. The footer's own
    // lines go straight to the printer and are not counted.
    if (lineCount <= kLastLineOfPage) {
        ++lineCount;
        return false;
    }
    printer.SetCurrentX(kFooterRuleX);
    printer.PrintLine(std::string(96, '_'));
    printer.PrintLine("");
    printer.PrintLine("\t\tPage         : " + std::to_string(pageNumber));
    printer.PrintLine("");
    printer.PrintLine("\t\tProject      : " + ProjectText(0));
    printer.PrintLine("\t\tAuthor       : " + ProjectText(1));
    printer.PrintLine("\t\tApproved by  : " + ProjectText(3));
    printer.PrintLine("\t\tVersion      : " + ProjectText(2) + "\t\tDate         : " + ProjectText(4));
    for (const std::string& line : WrapLongLine("\t\tFile Name    : " + gstrProgramPath, "\t\t\t\t"))
        printer.PrintLine(line);
    printer.NewPage();
    ++pageNumber;
    lineCount = 0;
    return true;
}

// The padding stops at a count of 65, just before PrintTextLine would close the page itself and
// add four blank lines to a new one. The direct call then prints the footer and leaves the count
// at 0, so a second call does nothing.
void CloseTextPrintout(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    if (lineCount <= 0) return;
    while (lineCount <= kLastLineOfPage) PrintTextLine(lineCount, printer, pageNumber, "");
    PrintPageFooter(lineCount, printer, pageNumber);
}

std::string FormatNumberText(uint8_t decimals, std::string_view digits) {
    bool negative = false;
    std::string text;
    for (char c : digits) {
        if (c == '-')
            negative = true;
        else
            text += c;
    }
    // Format "00000": the number with at least five digits. A text that is not a number of
    // digits stays as it is.
    bool allDigits = true;
    for (char c : text) allDigits = allDigits && c >= '0' && c <= '9';
    if (allDigits) {
        std::size_t first = text.find_first_not_of('0');
        // Leading zeros go first, so longer stored digits shrink too: "0001234" becomes "1234",
        // then "01234". Empty or all-zero digits end as "00000".
        text = first == std::string::npos ? std::string() : text.substr(first);
        if (text.size() < 5) text.insert(0, 5 - text.size(), '0');
    }
    // InsertText raises "Invalid procedure call" for a place beyond the text.
    if (decimals > text.size()) throw std::out_of_range("Invalid procedure call or argument");
    // For "01234" and 2 decimals the place is 5 - 2 = 3, which gives "012.34". The sign was set
    // aside earlier so that it does not count as a digit.
    text = InsertText(text, ".", static_cast<uint8_t>(text.size() - decimals));
    return negative ? "-" + text : text;
}

std::string SingleText(double value) {
    const bool negative = value < 0;
    char buffer[64];
    // Seven significant digits, as a single-precision value carries.
    std::snprintf(buffer, sizeof buffer, "%.7g", std::fabs(value));
    std::string text = buffer;
    // %g switches to an exponent below 0.0001 and from seven digits' overflow upwards; such values
    // are written again in fixed form. 0.00001234 becomes "0.000012" and finally " .000012".
    if (text.find('e') != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%.6f", std::fabs(value));
        text = buffer;
    }
    // Zeros are stripped only behind a point, so that 100 keeps its own.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
    if (text.empty()) text = "0";
    return (negative ? "-" : " ") + text;
}

}  // namespace lumora
