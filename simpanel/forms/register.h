// Options > Device Simulator: sets the handler of mnuOptionDevSim. The entry point calls it once
// before start-up.
#pragma once

namespace lumora {

void RegisterSimPanelWindows();

}  // namespace lumora
