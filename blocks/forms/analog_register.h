// Plugs the analog windows into the program: the analog compare dialog's opener and live
// refresh, View > Parameters (the Parameters window, which connects its own live values to the
// run) and Analog > Analog Scaling Configuration. RegisterBlockWindows calls it.
#pragma once

namespace lumora {

void RegisterAnalogWindows();

// The analog compare dialog's live refresh (at RunRefreshOrder::Analog of the display step).
void RefreshAnalogDialog();

// Unloads the analog compare dialog and the Parameters window (the end of a run).
void CloseAnalogWindows();

}  // namespace lumora
