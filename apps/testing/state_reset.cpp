/*
 * Puts the program's global state back between test cases by running one reset function for each
 * subsystem compiled in. The same LUMORA_HAS_ macro guards a subsystem's include and its table
 * entry, so a build that defines only some of them needs only those headers and functions. A new
 * subsystem needs both.
 */
#include "model/testing/state_reset.h"

#ifdef LUMORA_HAS_STRINGS
#include "strings/string_table.h"
#endif
#ifdef LUMORA_HAS_MODEL
#include "model/program_model.h"
#endif
#ifdef LUMORA_HAS_SHELL
#include "shell/app_state.h"
#endif
#ifdef LUMORA_HAS_LINK
#include "link/modbus_link.h"
#endif
#ifdef LUMORA_HAS_SIMULATION
#include "simulation/sim_reset.h"
#endif
#ifdef LUMORA_HAS_EDITOR
#include "editor/editor_state.h"
#endif
#ifdef LUMORA_HAS_CELLMENU
#include "cellmenu/cell_menu.h"
#endif
#ifdef LUMORA_HAS_BLOCKS
#include "blocks/block_state.h"
#endif
#ifdef LUMORA_HAS_SOFTTEXT
#include "softtext/device_screen.h"
#endif
#ifdef LUMORA_HAS_MAINTENANCE
#include "maintenance/firmware_update.h"
#endif

namespace lumora::testing {

void ResetAllState() {
    // In the order the folders build.
    void (*const resets[])() = {
#ifdef LUMORA_HAS_STRINGS
        ResetStringsState,
#endif
#ifdef LUMORA_HAS_MODEL
        ResetModelState,
#endif
#ifdef LUMORA_HAS_SHELL
        ResetShellState,
#endif
#ifdef LUMORA_HAS_LINK
        ResetLinkState,
#endif
#ifdef LUMORA_HAS_SIMULATION
        ResetSimulationState,
#endif
#ifdef LUMORA_HAS_EDITOR
        ResetEditorState,
#endif
#ifdef LUMORA_HAS_CELLMENU
        ResetCellMenu,
#endif
#ifdef LUMORA_HAS_BLOCKS
        ResetBlockState,
#endif
#ifdef LUMORA_HAS_SOFTTEXT
        ResetSoftTextState,
#endif
#ifdef LUMORA_HAS_MAINTENANCE
        ResetMaintenanceState,
#endif
        nullptr,
    };
    // Skips the closing nullptr, which keeps the array from being empty, and so ill-formed, when
    // none of the macros is defined.
    for (auto reset : resets)
        if (reset) reset();
}

}  // namespace lumora::testing
