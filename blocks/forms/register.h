// Plugs the block dialogs into the program: the handler of the properties step
// (Command::OpenBlockProperties, indexed by the ladder cell) and one opener per block kind.
// The entry point calls RegisterBlockWindows once before start-up loads the windows.
#pragma once

namespace lumora {

void RegisterBlockWindows();

// The live refresh of the loaded block dialogs of this folder, in the order timer, counter,
// time switch, compare counter, hour meter. RegisterBlockWindows connects each of them to the
// run's display step (gRunDisplayRefresh, simulation/sim_run.h) at its RunRefreshOrder, so the
// run loop refreshes them at display rate; the analog compare dialog and the Parameters window
// connect there at their own orders. An error in a refresh passes to the caller, which shows
// it and ends the run.
void RefreshOpenBlockDialogs();

// Unloads every block dialog of this folder without saving; connected to the end of a run
// (gRunEnded).
void CloseBlockDialogs();

}  // namespace lumora
