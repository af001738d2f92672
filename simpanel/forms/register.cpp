#include "simpanel/forms/register.h"

#include "platform/commands.h"
#include "simpanel/forms/frm_dev_simulation.h"

namespace lumora {

void RegisterSimPanelWindows() {
    SetCommandHandler(Command::mnuOptionDevSim,
                      std::function<void()>([] { frmDevSimulation::mnuOptionDevSim_Click(); }));
}

}  // namespace lumora
