// Plugs the ladder window, the palette, Find and the editor's Edit commands into the main
// window's child-window registry and command handlers. The entry point calls it once before
// start-up loads the windows.
#pragma once

namespace lumora {

void RegisterEditorWindows();

// Whether Cut, Copy and Paste carry their line captions (a rung marked on the number bar).
bool EditCommandsInLineForm();

}  // namespace lumora
