// The Comments printout: the comments of every element and block the program uses, grouped
// by kind, then the comment of every rung up to the last used rung.
#pragma once

#include "printing/print_target.h"

#include <cstdint>
#include <string_view>

namespace lumora {

void PrintCommentList();
// The sections and the closing sequence on a printer that is set up (no EndDoc).
void PrintCommentSections(PrintTarget& printer);

// Three empty lines; four tabs, the title, four tabs and "Comments"; four tabs and 95
// underscores; one empty line.
void PrintCommentTitle(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber, std::string_view title);

void PrintInputComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintOutputComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintMarkerComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintTimerComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintCounterComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintCompareComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintAnalogComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintTimeSwitchComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintSoftTextComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintKeyComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintHourMeterComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintRungComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);

}  // namespace lumora
