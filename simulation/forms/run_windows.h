// The simulation runs in the program: the handlers of the steps SimulateWithPC,
// SimulateWithDevice and EndSimulation, the Simulate IO panel, and the windows the run drives
// (ladder window, error list, palette, device screen, block dialogs, main window menus)
// connected to the run's hooks. RegisterSimulationWindows calls it once.
#pragma once

namespace lumora {

class I_O_form;

void RegisterSimulationRunWindows();

// The Simulate IO panel while a run is prepared or goes on (nullptr otherwise).
I_O_form* SimulateIoPanel();

}  // namespace lumora
