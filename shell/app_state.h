// Process-wide values of the application shell, set during start-up and read by the other
// subsystems: start time, decimal separator, the main-window-ready flag, the status-bar margin,
// the help file, and the program's version texts. (The maker's name is in platform/folders.h,
// the Device Clock dialog's remembered entries in link/device_identity.h.)
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "link/device_identity.h"

namespace lumora {

// The program's own version.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

extern std::chrono::system_clock::time_point gdatStartTime;  // local date and time at start
extern std::string gstrDecimalSeparator;                     // "." or "," of the user's locale
extern bool gblnMainWindowReady;                             // set just before the main window loads
extern int32_t glngStatusBarMargin;                          // status bar height + 100, twips
extern std::string gstrHelpFile;                             // program folder + "/RUROVIZIDER.oru"

// Every value the shell folder holds as at start-up (its hook tables aside). For tests.
void ResetShellState();

// "1.0.0": major.minor.revision without leading zeros (gstrAppVersion).
std::string AppVersionNumbers();
// The splash's version text: "Version 1.0.0   (Telvik)" (three blanks; Mardun "  (Mardun)", two).
// It names the undo, redo and attachment folders.
std::string SplashVersionText();
// The About window's version text: two blanks before "(Telvik)", three before "(Mardun)".
std::string AboutVersionText();

// The second character of the number one half written in a locale ("0.5" -> ".").
std::string DecimalSeparatorOf(const std::string& oneHalfText);

}  // namespace lumora
