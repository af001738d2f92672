/*
 * Gathers the window registration of nine subsystems behind one call, which both entry points make
 * after constructing QApplication and before RunLumora; a subsystem left out here would be missing
 * from both editions alike.
 */
#include "apps/register_windows.h"

#include "blocks/forms/register.h"
#include "cellmenu/forms/cell_menu_window.h"
#include "editor/forms/register.h"
#include "link/forms/register.h"
#include "maintenance/forms/register.h"
#include "printing/forms/register.h"
#include "simpanel/forms/register.h"
#include "simulation/forms/register.h"
#include "softtext/forms/register.h"

namespace lumora {

void RegisterSubsystemWindows() {
    RegisterEditorWindows();
    RegisterCellMenuWindows();
    RegisterBlockWindows();
    RegisterSimulationWindows();
    RegisterSoftTextWindows();
    RegisterSimPanelWindows();
    RegisterLinkWindows();
    RegisterMaintenanceWindows();
    RegisterPrintingWindows();
}

}  // namespace lumora
