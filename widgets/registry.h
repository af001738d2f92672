// Where later subsystems plug into the main window without editing it: the factories of the
// child windows (ladder window, palette, error list) that start-up loads when they exist, and
// the steps at the end of start-up. Commands go through the typed registry of
// platform/commands.h.
#pragma once

#include "platform/commands.h"
#include "platform/hook.h"

#include <functional>

class QWidget;

namespace lumora {

class MainWindowHost;

struct ChildWindowFactories {
    // Each creates its window as a child of the main window's MDI area (Form1, Form2,
    // error_form); nullptr when the subsystem is not built.
    std::function<QWidget*(MainWindowHost&)> ladderWindow;
    std::function<QWidget*(MainWindowHost&)> palette;
    std::function<QWidget*(MainWindowHost&)> errorList;
    // The end of start-up, once the windows are laid out, in this order: the ladder window is
    // made the active one, then Form1.SelectCell of the first contact cell and
    // Form2.OpenToolBar, then the error list takes its size and the ladder window is made
    // active again (the palette's docking moved the focus).
    Hook<void(MainWindowHost&)> afterStartup{"ChildWindowFactories.afterStartup"};
    static constexpr int kStartupActivateLadder = 10;
    static constexpr int kStartupSelectAndOpenPalette = 20;
    static constexpr int kStartupErrorListSize = 30;
};
ChildWindowFactories& ChildWindows();

}  // namespace lumora
