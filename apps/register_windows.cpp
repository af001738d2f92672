#include "apps/register_windows.h"

#if defined(LUMORA_HAS_EDITOR_WINDOWS)
#include "editor/forms/register.h"
#endif
#if defined(LUMORA_HAS_CELLMENU_WINDOWS)
#include "cellmenu/forms/cell_menu_window.h"
#endif

namespace lumora {

void RegisterSubsystemWindows() {
#if defined(LUMORA_HAS_EDITOR_WINDOWS)
    RegisterEditorWindows();
#endif
#if defined(LUMORA_HAS_CELLMENU_WINDOWS)
    RegisterCellMenuWindows();
#endif
}

}  // namespace lumora
