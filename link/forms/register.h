// Plugs the link's windows into the program: Transfer > Program (and its toolbar button),
// Options > Comm Port, the communication-error dialog of the probe, the password question of
// the device password gate, and the editor's and shell's steps that the transfer and the gates
// ask for. The entry point calls it once before start-up loads the windows.
#pragma once

namespace lumora {

void RegisterLinkWindows();

// Shows the Comm Port Settings dialog modally over the active window.
void ShowCommPortSettings();
// Shows the Transfer dialog modally over the main window.
void ShowTransferForm();

}  // namespace lumora
