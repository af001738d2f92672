// The parts of start-up and shut-down that need no window: the steps before the main window,
// the main window's placement and drawing notation in the settings, the close questions and
// the unload steps, the Language menu, and the child-window layout.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

// The main window's creation: the program's name "Untitled.lx4" (".lx3") and the CRC tables.
void InitialiseMainWindowObject();

// Main, steps 1 to 8: flags cleared, Config.ini read, start time, decimal separator (from the
// locale's text of one half), help file, the main window object, the command-line file
// (CommandLinePath already applied) and gblnMainWindowReady. False when the command-line file
// cannot be used: its box was shown and the program must end.
bool StartupBeforeMainWindow(const std::string& commandLinePath, const std::string& oneHalfText);

// The core steps of the main window's load: probe state, maker's name, daylight-saving
// entries, gstrAppVersion, the Undo and Attachment folders.
void MainWindowLoadCore();

// Window placement in twips under "Lumora"/"Settings".
struct MainPlacement {
    double left = 1000, top = 1000, width = 6500, height = 6500;
};
// A value that is missing or not a number gives its default.
MainPlacement LoadMainPlacement();
void SaveMainPlacement(const MainPlacement& placement);
// The text of a single-precision value as the settings store it ("1000", "1234.5").
std::string PlacementText(double value);

// Drawing notation under "Lumora"/"Startup"/"ViewMode": 1 or 2 from "1" or "2", else 0.
int LoadViewMode();
void SaveViewMode(int mode);

// The close questions of the main window. Returns true when the window must stay open.
// endSimulation ends a running simulation (Simulation > Stop) when the user agrees.
struct CloseHooks {
    void (*endSimulation)() = nullptr;
};
bool MainWindowQueryUnload(const CloseHooks& hooks = {});

// The core steps of the main window's unload: snapshots cleared, placement stored unless
// minimised, lock released with the side files.
void MainWindowUnloadCore(bool minimised, const MainPlacement& placement);

// A Language menu choice (Telvik): the base, Config.ini rewritten, message 4213 shown in the
// new language.
void ChooseLanguage(int16_t base);

// The geometry of the three child windows, twips.
struct ChildLayoutInput {
    double mainWidth, mainHeight, mainScaleWidth, statusBarHeight;
    double paletteWidth, paletteToolbarWidth;
};
struct ChildLayout {
    double ladderTop, ladderLeft, ladderWidth, ladderHeight;
    double paletteTop, paletteLeft, paletteHeight;
    double errorTop, errorLeft;
};
ChildLayout ComputeChildLayout(const ChildLayoutInput& in);

// What the link asks of the shell: Config.ini written, the program saved before a transfer, and
// a new empty program after one. Installed by start-up; again, it replaces the first.
void ConnectShellToLink();

}  // namespace lumora
