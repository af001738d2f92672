// The windows the user can open, both editions: each with its name, how it is opened and the
// help topic F1 opens in it. The whole-program tests walk this one table (every window's F1 and
// its frame on the smallest screens), so that a window joins them by its row here.
#pragma once

#include "editions/help_topics.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace lumora {

// A window as the user has it open.
struct OpenedWindow {
    QPointer<QWidget> window;     // the top-level window (the main window for its own modes)
    QPointer<QWidget> keys;       // the control the user types in, F1 there; null: the focus
    std::function<void()> close;  // closes it as the user would
};

struct WindowRow {
    const char* name;                                 // the window's objectName
    HelpTopic telvikTopic;                            // the topic F1 opens in Lumora(Telvik)
    std::optional<HelpTopic> mardunTopic;             // in Lumora(Mardun); none: that edition has no such window
    std::function<OpenedWindow(QWidget* main)> open;  // opens it over the started main window
};

const std::vector<WindowRow>& OpenableWindows();

}  // namespace lumora
