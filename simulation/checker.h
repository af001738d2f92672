// The program check: every rule the current program breaks becomes one row of the error
// list, in the order in which the rules find them. The list describes the current program
// (the check runs after nearly every edit); the gates before a transfer and a run read it.
#pragma once

#include "platform/hook.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

// One row of the error list (columns 1 to 4 of the grid; column 0 is always empty).
struct ErrorRow {
    std::string severity;     // "Error" or "Warning"
    std::string line;         // "007", or "--" when the rule names no rung
    std::string location;     // "Contact-2", "Connection-3", "Coil", "--" or empty
    std::string description;  // the rule's message in the program's language
};

// The rows of the list, header not included (the grid's row count is size() + 1).
extern std::vector<ErrorRow> gErrorRows;

// The pending row: every rule fills these and then calls AddErrorRow.
extern int16_t gintErrorLine;      // rung 1..250; 0 = no rung
extern int16_t gintErrorLocation;  // 0 none, 1 contact, 2 connection, 3 coil
extern int16_t gintErrorSlot;      // slot 1..3 for kinds 1 and 2
extern std::string gstrErrorText;

inline constexpr int16_t kLocationNone = 0;
inline constexpr int16_t kLocationContact = 1;
inline constexpr int16_t kLocationConnection = 2;
inline constexpr int16_t kLocationCoil = 3;

// Appends one row built from the pending-row fields; severity non-zero = "Error".
void AddErrorRow(int16_t severity);

// Empties the list and runs every rule in its fixed order, then refreshes the palette marks.
void CheckProgram();

// The header texts of columns 1 to 4 (" ", "Line no.", "Location", "Description").
std::vector<std::string> ErrorListHeaders();

// The rules, in the order CheckProgram runs them (each adds its rows).
void CheckConnections();
void CheckCoilRules(int16_t letter, int highestIndex);
void CheckRetentiveRules(int16_t letter, int highestIndex);
void CheckTimerBlocks();
void CheckCounterBlocks();
void CheckTextMessages();
void CheckExtensionModules();
void CheckModelRestrictions();
void CheckClockDays();
void CheckCompareCounters();
void CheckAnalogSelections();
void CheckHourMeterBlocks();

// Hooks that the windows install: the palette's used-element marks (the check's last step)
// and a repaint of the error list after a check.
struct CheckerHooks {
    Hook<void()> markUsedPaletteElements{"CheckerHooks.markUsedPaletteElements"};
    Hook<void()> errorListChanged{"CheckerHooks.errorListChanged"};
};
extern CheckerHooks gCheckerHooks;

// True when some row of the list reads "Error" (what the transfer and run gates look at).
bool ErrorListHasErrors();

}  // namespace lumora
