/*
 * Builds the table that ties each openable window to its help topics and to a function that opens
 * it. Most rows construct a form directly over the main window; the others run a menu command or
 * look up a control that the running program already has, so they need a started program. Each
 * opener hands back the window, the control for the keys and a matching close function, or an
 * empty result when the control it needs is not there. Building the table opens nothing; that
 * happens only when a row's opener is called.
 */
#include "apps/window_registry.h"

#include "blocks/forms/analog_form.h"
#include "blocks/forms/compare_form.h"
#include "blocks/forms/counter_form.h"
#include "blocks/forms/frm_analog_scaling.h"
#include "blocks/forms/frm_timeswitch_block.h"
#include "blocks/forms/hour_meter_frm.h"
#include "blocks/forms/run_parameters.h"
#include "blocks/forms/timer_form.h"
#include "cellmenu/forms/frm_all_comments.h"
#include "editor/forms/form1.h"
#include "editor/forms/frm_find.h"
#include "link/forms/frm_communication_error_msg.h"
#include "link/forms/frm_password_check.h"
#include "link/forms/ser_setting_form.h"
#include "link/forms/transfer_form.h"
#include "maintenance/forms/frm_clock_settings.h"
#include "maintenance/forms/frm_device_utilities.h"
#include "maintenance/forms/frm_update_firmware.h"
#include "platform/commands.h"
#include "printing/forms/print_pages_form.h"
#include "shell/forms/about_form.h"
#include "shell/forms/config_form.h"
#include "shell/forms/frm_select_language.h"
#include "shell/forms/frm_whats_new.h"
#include "simpanel/forms/frm_dev_simulation.h"
#include "simulation/forms/i_o_form.h"
#include "softtext/forms/dlg_soft_msg_embedded_data.h"
#include "softtext/forms/run_text_form.h"
#include "widgets/main_window_host.h"

namespace lumora {
namespace {

using T = HelpTopic;

// A dialog of its own, made over the main window as its command makes it.
template <typename W>
std::function<OpenedWindow(QWidget*)> Dialog() {
    // The main window becomes the form's parent and deletes it with itself if close is never
    // called.
    return [](QWidget* main) {
        QPointer<QWidget> w = new W(main);
        return OpenedWindow{w, nullptr, [w] {
                                // The captured QPointer turns null when the form is destroyed
                                // elsewhere, for instance along with its parent, so a late or
                                // second call does nothing. It is read again after close(), and if
                                // closing already destroyed the form, the delete gets null and has
                                // no effect.
                                if (!w) return;
                                w->close();
                                delete w.data();
                            }};
    };
}

// A part or a mode of the main window: F1 in the control the user types in there.
OpenedWindow InMainWindow(QWidget* main, QWidget* keys, std::function<void()> close = {}) {
    // Without a close function an empty lambda stands in, because calling an empty std::function
    // throws. Callers can thus call close on any result made here; the main window itself stays
    // open.
    return OpenedWindow{main, keys, close ? std::move(close) : [] {}};
}

}  // namespace

// The rows are built once, on the first call, and later calls return the same vector, so
// references to its rows stay valid until the program ends.
const std::vector<WindowRow>& OpenableWindows() {
    static const std::vector<WindowRow> rows = {
        // The main window at start-up, the selected cell empty.
        {"frmMain", T::MainWindow, T::MardunLadder, [](QWidget* main) { return InMainWindow(main, nullptr); }},
        {"error_form", T::ErrorList, T::ErrorList,
         [](QWidget* main) {
             // Each step can yield null: no main window, no error list, or no child named gd1 in
             // it. Any of these ends in an empty result.
             QWidget* list = MainWindow() && MainWindow()->ErrorList()
                                 ? MainWindow()->ErrorList()->findChild<QWidget*>("gd1")
                                 : nullptr;
             if (!list) return OpenedWindow{};
             return InMainWindow(main, list);
         }},
        // File > Edit Print Footer...: the footer boxes below the ladder.
        {"footer mode", T::PrintFooter, T::PrintFooter,
         [](QWidget* main) {
             // The same command enters and leaves the footer mode, so this opener counts on the
             // mode being off when it is called.
             RunCommand(Command::mnuEditPrintFooter);
             QWidget* box = Form1::Instance() ? Form1::Instance()->findChild<QWidget*>("Text2_0") : nullptr;
             // Finding the box is not enough: one that exists but is hidden means the mode did not
             // come on, and the row reports nothing opened.
             if (!box || !box->isVisible()) return OpenedWindow{};
             return InMainWindow(main, box, [] {
                 // Running the command unchecked would switch the mode on again, so close acts
                 // only while it is still ticked.
                 if (CommandChecked(Command::mnuEditPrintFooter)) RunCommand(Command::mnuEditPrintFooter);
             });
         }},
        {"frmFind", T::Find, T::Find, Dialog<frmFind>()},
        {"about_form", T::About, T::About, Dialog<about_form>()},
        {"config_form", T::ModelSelection, T::ModelSelection, Dialog<config_form>()},
        {"frmSelectLanguage", T::SelectLanguage, T::SelectLanguage, Dialog<frmSelectLanguage>()},
        {"frmWhatsNew", T::WhatsNew, std::nullopt, Dialog<frmWhatsNew>()},
        {"print_pages_form", T::Printing, T::Printing, Dialog<print_pages_form>()},
        {"frmAllComments", T::Comments, T::Comments, Dialog<frmAllComments>()},
        {"frmAnalogScaling", T::AnalogScaling, std::nullopt, Dialog<frmAnalogScaling>()},
        {"run_parameters", T::Parameters, T::Parameters, Dialog<run_parameters>()},
        {"timer_form", T::Timers, T::Timers, Dialog<timer_form>()},
        {"counter_form", T::Counters, T::Counters, Dialog<counter_form>()},
        {"compare_form", T::CompareCounters, T::CompareCounters, Dialog<compare_form>()},
        {"analog_form", T::AnalogBlocks, T::AnalogBlocks, Dialog<analog_form>()},
        {"frmTimeswitchBlock", T::TimeSwitches, T::TimeSwitches, Dialog<frmTimeswitchBlock>()},
        {"HourMeterFrm", T::HourMeters, std::nullopt, Dialog<HourMeterFrm>()},
        {"ser_setting_form", T::CommPort, T::CommPort, Dialog<ser_setting_form>()},
        {"transfer_form", T::Transfer, T::Transfer, Dialog<transfer_form>()},
        {"frmPasswordCheck", T::Transfer, T::Transfer, Dialog<frmPasswordCheck>()},
        {"frmCommunicationErrorMsg", T::Transfer, T::Transfer, Dialog<frmCommunicationErrorMsg>()},
        {"frmClockSettings", T::Transfer, T::Transfer, Dialog<frmClockSettings>()},
        {"frmDeviceUtilities", T::DeviceUtilities, T::DeviceUtilities, Dialog<frmDeviceUtilities>()},
        {"frmUpdateFirmware", T::Firmware, T::Firmware, Dialog<frmUpdateFirmware>()},
        {"run_text_form", T::SoftText, T::SoftText, Dialog<run_text_form>()},
        {"dlgSoftMsgEmbeddedData", T::SoftText, T::SoftText, Dialog<dlgSoftMsgEmbeddedData>()},
        {"I_O_form", T::SimulateWithPC, T::SimulateWithPC, Dialog<I_O_form>()},
        // Options > Device Simulator, as its command opens it.
        {"frmDevSimulation", T::DeviceSimulator, T::DeviceSimulator,
         [](QWidget*) {
             // The command creates or shows the simulator itself, so the main window argument goes
             // unused and the window is fetched through Instance() afterwards. If there is none,
             // the result carries a null window.
             RunCommand(Command::mnuOptionDevSim);
             QPointer<QWidget> sim = frmDevSimulation::Instance();
             return OpenedWindow{sim, nullptr, [sim] {
                                     // Only closed, not deleted as in Dialog, because this window
                                     // was not constructed here.
                                     if (sim) sim->close();
                                 }};
         }},
    };
    return rows;
}

}  // namespace lumora
