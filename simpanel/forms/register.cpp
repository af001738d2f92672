#include "simpanel/forms/register.h"

#include "platform/commands.h"
#include "simpanel/forms/frm_dev_simulation.h"

namespace lumora {

void RegisterSimPanelWindows() {
    SetCommandHandler(Command::mnuOptionDevSim,
                      std::function<void()>([] { frmDevSimulation::mnuOptionDevSim_Click(); }));
    // The main window closes: the simulated device's program comes back into the editor
    // before the close asks whether to save it.
    SetCommandHandler(Command::CloseDeviceSimulator, std::function<void()>([] {
                          if (frmDevSimulation* window = frmDevSimulation::Instance()) window->close();
                      }));
}

}  // namespace lumora
