// Plugs the error list "Program Errors" into the main window's child-window registry and makes
// the program check repaint it. The entry point calls it once before start-up loads the windows.
#pragma once

namespace lumora {

class error_form;

void RegisterSimulationWindows();

// The error list of the running main window (nullptr before start-up loaded it).
error_form* ErrorListWindow();

}  // namespace lumora
