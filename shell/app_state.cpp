/*
 * Holds the shell's process-wide values, builds the splash and About texts from one version
 * number, and returns the shell to its start-up state for tests, including the language, USB
 * driver and pending-file values defined elsewhere.
 */
#include "shell/app_state.h"

#include "editions/series.h"
#include "shell/config_ini.h"
#include "shell/program_files.h"

namespace lumora {

std::chrono::system_clock::time_point gdatStartTime{};
std::string gstrDecimalSeparator = ".";
bool gblnMainWindowReady = false;
int32_t glngStatusBarMargin = 0;
std::string gstrHelpFile;

std::string AppVersionNumbers() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision);
}

std::string SplashVersionText() {
    return "Version " + AppVersionNumbers() + (IsMardun() ? "  (Mardun)" : "   (Telvik)");
}

std::string AboutVersionText() {
    return "Version " + AppVersionNumbers() + (IsMardun() ? "   (Mardun)" : "  (Telvik)");
}

std::string DecimalSeparatorOf(const std::string& oneHalfText) {
    // "0,5" gives a comma; a text of fewer than two bytes falls back to the point.
    return oneHalfText.size() >= 2 ? oneHalfText.substr(1, 1) : std::string(".");
}

void ResetShellState() {
    gdatStartTime = {};
    gstrDecimalSeparator.assign(1, '.');
    gblnMainWindowReady = false;
    glngStatusBarMargin = 0;
    gstrHelpFile.clear();
    gbytLanguageDlg = 0;
    gintUsbDriverFlag = 0;
    gstrPendingFile.clear();
    gblnOpenPending = false;
}

}  // namespace lumora
