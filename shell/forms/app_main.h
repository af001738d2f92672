// The common start-up of both programs (Main) and the shut-down at the end of the run. The
// entry points of apps/ choose the edition and then call RunLumora.
#pragma once

#include <string>

namespace lumora {

class frmMain;

struct StartupOptions {
    bool showSplash = true;       // tests may close it at once
    bool runEventLoop = true;     // false: return once start-up is done, leaving the windows up
    bool installServices = true;  // false: keep the services a test installed
    std::string programFolder;    // empty: from the executable's folder
};

// Main: runs the start-up in its order, then the event loop. Returns the process's exit code.
// A QApplication must exist.
int RunLumora(int argc, char** argv, const StartupOptions& options = {});

// The device link's services on Qt: the event pump, the serial and TCP transports and the USB
// cable finder (start-up installs them with the other Qt services).
void InstallQtLinkServices();

// The main window of the run (nullptr before start-up created it or after a failed start).
frmMain* StartedMainWindow();

// The program folder for this process: the edition's folder in the executable's folder when
// the user owns it and may write there, else in the user's configuration folder for the
// program (ProgramFolder); readied with what an earlier version left in the shared folder and
// the first Config.ini (PrepareProgramFolder).
void SetProgramFolderFromExecutable();

}  // namespace lumora
