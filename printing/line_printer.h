// The line printer of the text printouts (Parameters, Comments): one counted line, a section
// title block, and the page control that closes a full page with the footer block and starts
// the next one. Every section of a printout shares one line count and one page number, passed
// by reference. Also the number text of stored digits with a decimal point.
#pragma once

#include "printing/print_target.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// A page is closed when the page control is entered with the line count above this.
inline constexpr int16_t kLastLineOfPage = 64;
// The footer's rule starts here (twips).
inline constexpr int kFooterRuleX = 1200;
// Longer lines (tabs included) are continued on the next line.
inline constexpr std::size_t kWrapWidth = 55;

// The pieces of a long line: while the text is longer than 55 characters its first 55 and
// " - " make a line, and the rest goes on behind `continuation`. Characters are counted as
// characters, not bytes.
std::vector<std::string> WrapLongLine(std::string_view text, std::string_view continuation);

// Prints one line, then runs the page control; on a new page four counted blank lines.
void PrintTextLine(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber, std::string_view text);
// Three empty lines, two tabs and the title, two tabs and 95 underscores, one empty line.
void PrintSectionTitle(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber, std::string_view title);
// The page control: counts a line while the page goes on (false); else prints the footer
// block, starts a new page, counts the page and returns true.
bool PrintPageFooter(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
// The end of a text printout: fills the last page with empty lines and prints its footer,
// unless the last section ended exactly with a footer. Does not end the document.
void CloseTextPrintout(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);

// Stored digits (possibly holding "-") as a number text with `decimals` places: five digits
// with leading zeros and the point `decimals` characters from the right (2, "1234" gives
// "012.34"; 0, "77" gives "00077."; 1, "-25" gives "-0002.5").
std::string FormatNumberText(uint8_t decimals, std::string_view digits);

// A value as the platform's single-precision text conversion writes it: a leading space when
// not negative, "-" when negative, no trailing zeros, no point for a whole value, no zero
// before the point of a value below 1 (" 1234", "-123.4", " .5").
std::string SingleText(double value);

}  // namespace lumora
