// Plugs the block dialogs into the program: the handler of the properties step
// (Command::OpenBlockProperties, indexed by the ladder cell) and one opener per block kind.
// The entry point calls RegisterBlockWindows once before start-up loads the windows.
#pragma once

namespace lumora {

void RegisterBlockWindows();

// The live refresh of every loaded block dialog, in the order timer, counter, analog compare,
// time switch, compare counter, hour meter. The run loop calls it after every scan (at display
// rate); an error in a refresh passes to the caller, which shows it and ends the run.
void RefreshOpenBlockDialogs();

// Unloads every block dialog without saving (the end of a run).
void CloseBlockDialogs();

// The later block dialogs (analog compare, analog scaling, Parameters window) join the
// refresh here: a refresh step run in its place in the order above.
enum class RefreshSlot { AfterCounter, AfterHourMeter };
void SetBlockRefreshStep(RefreshSlot slot, void (*step)());

}  // namespace lumora
