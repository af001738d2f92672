/*
 * Runs one undo or redo step on the snapshot rings between two editor hooks, and decides when the
 * two commands are enabled. Once installed, UpdateUndoRedoCommands is also called from the rings'
 * own hook, besides the calls that Perform makes around a step.
 */
#include "shell/edit_commands.h"

#include "model/run_state.h"
#include "model/undo.h"

namespace lumora {

EditCommandHooks gEditCommandHooks;

void UpdateUndoRedoCommands(bool enable) {
    const bool allowed = enable && !gblnRunMode;
    const bool undo = allowed && UndoRedo().CanUndoMore();
    const bool redo = allowed && UndoRedo().CanRedoMore();
    if (gEditCommandHooks.setUndoRedoEnabled) gEditCommandHooks.setUndoRedoEnabled(undo, redo);
}

namespace {
template <bool Undo>
void Perform() {
    if (gEditCommandHooks.beforeUndoRedo) gEditCommandHooks.beforeUndoRedo();
    // Turned off before the step; the closing call with true asks the rings afresh, because the
    // step changes what is left to undo or redo.
    UpdateUndoRedoCommands(false);
    int16_t cell = 0, line = 0;
    if (Undo)
        UndoRedo().PerformUndoAction(cell, line);
    else
        UndoRedo().PerformRedoAction(cell, line);
    if (gEditCommandHooks.afterUndoRedo) gEditCommandHooks.afterUndoRedo(cell);
    UpdateUndoRedoCommands(true);
}
}  // namespace

void PerformUndo() { Perform<true>(); }
void PerformRedo() { Perform<false>(); }

void InstallEditCommandHooks() {
    // Installed once for the program; a second call replaces the first listener.
    static HookConnection installed;
    installed = gUndoHooks.updateUndoRedoCommands.Add(HookOrder::Shell, &UpdateUndoRedoCommands);
}

}  // namespace lumora
