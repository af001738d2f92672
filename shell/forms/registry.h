// Where later subsystems plug into the main window without editing it: the factories of the
// child windows (ladder window, palette, error list) that start-up loads when they exist, and
// the handlers of main-window commands whose windows live in other subsystems. A command
// without a handler is present, captioned and enabled as designed, and does nothing.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lumora {

class frmMain;

struct ChildWindowFactories {
    // Each creates its window as a child of the main window's MDI area (Form1, Form2,
    // error_form); nullptr when the subsystem is not built.
    std::function<QWidget*(frmMain&)> ladderWindow;
    std::function<QWidget*(frmMain&)> palette;
    std::function<QWidget*(frmMain&)> errorList;
    // Form1.SelectCell of the first contact cell and Form2.OpenToolBar at the end of start-up.
    std::function<void(frmMain&)> afterStartup;
};
ChildWindowFactories& ChildWindows();

// The handler of a command by its control name ("mnuTransferProg"); empty when none.
//
// Besides the menu items' names, the main window asks for these steps of other windows:
//   "frmUpdateFirmware"        File > Update Firmware after the user answered Yes
//   "CloseFind"                With PC / With Device close the Find window first
//   "RefreshLadderView"        View > Edit Mode redraws the ladder (no new check)
//   "ShowDeviceScreen", "HideDeviceScreen"   View > Device Screen
//   "NumberBarEnable", "NumberBarDisable"    SetRunCommandsEnabled, unless the footer mode is on
//   "RememberSelectedCell", "ShowModulePictures", "PaletteShowInputs", "ReselectRememberedCell"
//                              the model dialog's OK steps in the ladder window and palette
//   "mnuSimulationEnd"         closing while a simulation runs and the user ends it
// Menu items whose own handler does the whole command (File > New, Open, Save...) never ask.
void SetCommandHandler(const QString& controlName, std::function<void()> handler);
bool RunCommandHandler(const QString& controlName);  // false when none is installed
bool HasCommandHandler(const QString& controlName);

}  // namespace lumora
