/*
 * Converts the installed host's QMainWindow to QWidget, or yields nullptr without one.
 */
#include "widgets/main_window_host.h"

#include <QMainWindow>

namespace lumora {

QWidget* MainWindowWidget() {
    MainWindowHost* host = MainWindow();
    return host ? host->Window() : nullptr;
}

}  // namespace lumora
