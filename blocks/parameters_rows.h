// The Parameters window's grids without a screen: which blocks each tab lists, the texts of
// their rows as the fill writes them, and the texts of the live columns during a run.
//
// Tabs in order: timers, counters, analog compare blocks, time switches, compare counters and
// (Telvik) hour meters. A row lists one used block (bit 0 of its flag byte as the used-flags
// update left it) in ascending block order; the time switches leave out a switch whose two
// day bytes are 0. Column 0 is the row label ("T 1", "RTC 12").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

enum class ParamTab { Timers = 0, Counters, Analogs, TimeSwitches, Compares, HourMeters };

// Tabs of this edition: 6 (Telvik) or 5 (Mardun, no hour meters).
int ParamTabCount();
// Columns of a tab's grid, the label column included.
int ParamColumnCount(ParamTab tab);
// Blocks of a tab's kind.
int ParamBlockCount(ParamTab tab);
// The text of the row label's letters ("T ", "RTC ").
const char* ParamRowPrefix(ParamTab tab);
// Whether block n of a tab has a row.
bool ParamBlockListed(ParamTab tab, int n);
// The block (from 0) a row label names; -1 for an empty or foreign label.
int ParamBlockOfLabel(ParamTab tab, std::string_view label);

struct ParamFillContext {
    std::string separator = ".";                  // the user's decimal separator
    std::function<std::string(int day)> dayName;  // 1 Monday .. 7 Sunday, abbreviated
};

struct ParamRow {
    int block = 0;
    std::vector<std::string> cells;  // one per column; live columns empty
};
// The rows of a tab as the fill writes them.
std::vector<ParamRow> ParamRows(ParamTab tab, const ParamFillContext& context);

// One live cell of a row: its column and new text.
struct ParamLiveCell {
    int column;
    std::string text;
};
// The live cells of block n of a tab (coil cells of coils the program lacks are left out).
// A coil link or operand outside the run tables throws. A scaling table that cannot be read
// gives the text of 0 and its error in *scalingFault.
std::vector<ParamLiveCell> ParamLiveCells(ParamTab tab, int n, std::string_view separator, std::string* scalingFault);

// ---- Texts shared by the fill and the live cells --------------------------------------------
// A timer preset of four digits in a time base: "012.5 s", "05:30 m:s", "01:00 h:m".
std::string TimerPresetText(const uint8_t digits[4], int base, std::string_view separator);
// A timer's elapsed seconds in a time base: "007.5 s", "01:59 m:s", "00:59 h:m".
std::string TimerElapsedText(double seconds, int base, std::string_view separator);
// An hour meter's seconds in counts of its time base: "999.99", "9999.9", "00001".
std::string MeterStepsText(double seconds, int base, std::string_view separator);

}  // namespace lumora
