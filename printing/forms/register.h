// Plugs the printouts and the print-footer mode into the main window's commands: File > Print
// (and the toolbar's Print menu) and File > Edit Print Footer. The entry point calls it once
// before start-up loads the windows.
#pragma once

namespace lumora {

void RegisterPrintingWindows();

}  // namespace lumora
