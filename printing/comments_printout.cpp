/*
 * Prints the comments of used elements as text lines, section by section, on one running pair of
 * line and page counters. PrintCommentSections refreshes the used flags, calls the section
 * functions in print order and closes the printout. The element sections hand their groups to
 * PrintCommentSection, which asks a predicate about each index: some predicates search the grid
 * for the element, others read a used flag from a table. The rung section walks the rungs itself
 * and wraps long lines.
 */
#include "printing/comments_printout.h"

#include "editions/series.h"
#include "editor/find.h"
#include "editor/selection.h"
#include "model/program_model.h"
#include "model/used_flags.h"
#include "printing/line_printer.h"
#include "printing/printer_setup.h"

#include <exception>
#include <functional>
#include <string>

namespace lumora {
namespace {

// One group of elements of a section: its letter or prefix, how many, which are used and
// their comments.
struct CommentGroup {
    const char* prefix;
    int count;
    // Takes the zero-based index, not the printed number.
    std::function<bool(int)> used;
    // Not owned; must hold at least count strings, since the index that passes the used test also
    // picks the comment.
    const std::string* comments;
};

// Turns the zero-based index into the element number the grid search expects, kNumberBase + index;
// a result of 0 or more counts as found.
bool InGrid(const char* letter, int index) {
    return FindElementInGrid(letter, static_cast<int16_t>(kNumberBase + index), -1, 0) >= 0;
}

// The lambda keeps the pointer, not a copy of the text, so the letter must outlive it; the callers
// here pass string literals.
std::function<bool(int)> GridUse(const char* letter) {
    return [letter](int i) { return InGrid(letter, i); };
}

// Tests the kFlagUsed bit in the first byte of row i. The table is captured by reference and read
// when the section prints, so flags updated up to then are seen, and the table must outlive the
// returned function.
template <std::size_t Rows, std::size_t Columns>
std::function<bool(int)> FlagUse(const uint8_t (&table)[Rows][Columns]) {
    return [&table](int i) { return (table[i][0] & kFlagUsed) != 0; };
}

// The title waits for the first used element, so a section without one prints nothing, not even
// its heading. The groups share that one title and follow each other in list order.
void PrintCommentSection(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber, const char* title,
                         std::initializer_list<CommentGroup> groups) {
    bool any = false;
    for (const CommentGroup& g : groups) {
        for (int i = 0; i < g.count; ++i) {
            if (!g.used(i)) continue;
            if (!any) {
                PrintCommentTitle(lineCount, printer, pageNumber, title);
                any = true;
            }
            // The printed number is one above the index: index 0 of group "I" prints as I1 and
            // index 7 as I8. A used element with an empty comment still gets its line.
            PrintTextLine(lineCount, printer, pageNumber,
                          "\t\t\t\t" + std::string(g.prefix) + std::to_string(i + 1) + "\t - \t\t" + g.comments[i]);
        }
    }
}

}  // namespace

// Uses six lines in all, each sent through PrintTextLine so that the line and page counters stay
// in step.
void PrintCommentTitle(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber, std::string_view title) {
    for (int i = 0; i < 3; ++i) PrintTextLine(lineCount, printer, pageNumber, "");
    PrintTextLine(lineCount, printer, pageNumber, "\t\t\t\t" + std::string(title) + "\t\t\t\tComments");
    PrintTextLine(lineCount, printer, pageNumber, "\t\t\t\t" + std::string(95, '_'));
    PrintTextLine(lineCount, printer, pageNumber, "");
}

void PrintInputComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Inputs                 ",
                        {{"I", 8, GridUse("I"), gstrInputComments},
                         {"J", 8, GridUse("J"), gstrInputCommentsA},
                         {"K", 8, GridUse("K"), gstrInputCommentsB},
                         {"L", 8, GridUse("L"), gstrInputCommentsC}});
}

void PrintOutputComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Outputs              ",
                        {{"Q", 4, GridUse("Q"), gstrOutputComments},
                         {"U", 4, GridUse("U"), gstrOutputCommentsA},
                         {"V", 4, GridUse("V"), gstrOutputCommentsB},
                         {"W", 4, GridUse("W"), gstrOutputCommentsC}});
}

void PrintMarkerComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Auxiliary Relay      ",
                        {{"M", 64, GridUse("M"), gstrMarkerComments}});
}

void PrintTimerComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Timers               ",
                        {{"T", kTimerCount, FlagUse(gbytTimerParams), gstrTimerComments}});
}

void PrintCounterComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Counters             ",
                        {{"C", kCounterCount, FlagUse(gbytCounterParams), gstrCounterComments}});
}

void PrintCompareComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Compare Counters     ",
                        {{"P", kCompareCount, FlagUse(gbytCompareParams), gstrCompareComments}});
}

void PrintAnalogComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Analog Function      ",
                        {{"A", kAnalogCount, FlagUse(gbytAnalogParams), gstrAnalogComments}});
}

void PrintTimeSwitchComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Time Switch          ",
                        {{"RTC", kTimeSwitchCount, FlagUse(gbytTimeSwitchParams), gstrClockComments}});
}

void PrintSoftTextComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    // Here the table has a single value per text and the test is for exactly 1, so FlagUse with
    // its bit test on a row does not fit.
    PrintCommentSection(lineCount, printer, pageNumber, "Soft Text Message Box",
                        {{"X", kSoftTextCount, [](int i) { return gbytSoftTextUsed[i] == 1; }, gstrSoftTextComments}});
}

void PrintKeyComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Z - Keys             ",
                        {{"Z", 4, GridUse("Z"), gstrKeyComments}});
}

void PrintHourMeterComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    PrintCommentSection(lineCount, printer, pageNumber, "Hour Meter             ",
                        {{"H", kHourMeterCount, FlagUse(gbytHourMeterParams), gstrHourMeterComments}});
}

// Unlike the element sections, the title is printed even when no rung is used, and a rung without
// a comment still gets its "Line" entry.
void PrintRungComments(int16_t& lineCount, PrintTarget& printer, int16_t& pageNumber) {
    const int n = CountUsedRungs();
    PrintCommentTitle(lineCount, printer, pageNumber, "Program Lines           ");
    for (int r = 1; r <= n; ++r) {
        // Rungs are numbered from 1 but their comments are stored from 0, so rung 1 reads entry 0.
        const std::string text = "\t\t\t\tLine - " + std::to_string(r) + " : " + gstrRungComments[r - 1];
        // One comment may take several printed lines; each goes through PrintTextLine separately
        // so that each is counted. The tabs are passed along as the second argument of the
        // wrapping.
        for (const std::string& line : WrapLongLine(text, "\t\t\t\t"))
            PrintTextLine(lineCount, printer, pageNumber, line);
        PrintTextLine(lineCount, printer, pageNumber, "");
    }
}

void PrintCommentSections(PrintTarget& printer) {
    // Must come before the sections: the timer, counter and other block predicates read stored
    // flags and would otherwise report the use as it stood at an earlier update.
    UpdateBlockUsedFlags();
    // Passed by reference through all the sections, so each goes on where the one before stopped
    // instead of starting a new page count.
    int16_t lineCount = 0, pageNumber = 1;
    PrintInputComments(lineCount, printer, pageNumber);
    PrintOutputComments(lineCount, printer, pageNumber);
    PrintMarkerComments(lineCount, printer, pageNumber);
    PrintTimerComments(lineCount, printer, pageNumber);
    PrintCounterComments(lineCount, printer, pageNumber);
    PrintCompareComments(lineCount, printer, pageNumber);
    PrintAnalogComments(lineCount, printer, pageNumber);
    PrintTimeSwitchComments(lineCount, printer, pageNumber);
    PrintSoftTextComments(lineCount, printer, pageNumber);
    PrintKeyComments(lineCount, printer, pageNumber);
    if (!IsMardun()) PrintHourMeterComments(lineCount, printer, pageNumber);
    PrintRungComments(lineCount, printer, pageNumber);
    // Comes last and takes the final counters, since it closes the page the rung section ended on.
    CloseTextPrintout(lineCount, printer, pageNumber);
}

// Hands the sections over as a callback; PrintCommentSections itself expects a printer that is
// already set up.
void PrintCommentList() { PrintTextPrintout(&PrintCommentSections); }

}  // namespace lumora
