// The Parameters printout: the settings of every function block that the ladder uses,
// section by section (time switches, timers, counters, analog blocks, compare counters,
// soft-text messages, hour meters), on portrait pages with the footer block.
#pragma once

#include "printing/print_target.h"

#include <cstdint>
#include <string>

namespace lumora {

// The whole command: nothing used, printer set-up, the sections, the closing sequence.
void PrintParameters();
// The sections and the closing sequence on a printer that is set up (no EndDoc).
void PrintParameterSections(PrintTarget& printer);

void PrintTimerSwitchSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintTimerSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintCounterSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintAnalogSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintCompareSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintSoftTextSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);
void PrintHourMeterSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber);

// The rows of one block (0-based), as the sections print them.
std::string TimeSwitchRow(int block);
std::string TimerRow(int block);
std::string CounterRow(int block);
std::string AnalogRow(int block);
std::string CompareRow(int block);
std::string HourMeterRow(int block);
// One display line (0..2) of a soft-text message, five tabs not included.
std::string SoftTextLine(int message, int line);

}  // namespace lumora
