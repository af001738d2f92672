// Edit > Undo and Redo: the commands around the snapshot rings of model/undo.h, and the
// enabling of the two commands.
#pragma once

#include "platform/hook.h"

namespace lumora {

struct EditCommandHooks {
    // Undo and redo enabled states on the Edit menu and the toolbar.
    Hook<void(bool undo, bool redo)> setUndoRedoEnabled{"EditCommandHooks.setUndoRedoEnabled"};
    // The editor's steps around an undo: remember the selected cell and palette button and
    // paint the cell unselected; afterwards redraw with the check, go to the cell of the
    // undone step, press the palette button again, clear the number bar, reselect.
    Hook<void()> beforeUndoRedo{"EditCommandHooks.beforeUndoRedo"};
    Hook<void(int cell)> afterUndoRedo{"EditCommandHooks.afterUndoRedo"};
};
extern EditCommandHooks gEditCommandHooks;

// Undo enabled exactly when enable, no run is going on and a snapshot exists; the same for redo.
void UpdateUndoRedoCommands(bool enable);
void PerformUndo();
void PerformRedo();

// Installs UpdateUndoRedoCommands as the snapshot rings' command hook.
void InstallEditCommandHooks();

}  // namespace lumora
