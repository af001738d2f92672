// Registers the windows of every subsystem that is built into the main window's registry.
#pragma once

namespace lumora {
void RegisterSubsystemWindows();
}
