// Checks of a window's border style and of its place on the screen, for the window tests:
// each returns what is wrong, or an empty text.
#pragma once

#include "platform/qt/window_frames.h"

#include <QScreen>
#include <QString>
#include <QWidget>

namespace lumora::testing {

inline QString BorderFault(const QWidget* w, WindowBorder border) {
    const Qt::WindowFlags f = w->windowFlags();
    QString fault;
    if (!(f & Qt::CustomizeWindowHint)) fault += " the frame takes the platform's default buttons;";
    if (f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) fault += " minimise or maximise button;";
    if (w->minimumSize() != w->maximumSize()) fault += " resizable;";
    const bool title = f & Qt::WindowTitleHint, close = f & Qt::WindowCloseButtonHint;
    if (border == WindowBorder::NoControlBox && (title || close)) fault += " a title bar or close box;";
    if (border != WindowBorder::NoControlBox && !(title && close)) fault += " no title bar or close box;";
    const bool tool = (f & Qt::WindowType_Mask) == Qt::Tool;
    if (tool != (border == WindowBorder::FixedToolWindow)) fault += " wrong window type;";
    return fault;
}

// Centred: left = (screen width - window width) / 2 and top likewise, within a pixel and
// the frame's own margins (the frame is known only once the window is shown).
inline QString CentringFault(const QWidget* w) {
    const QRect s = w->screen()->geometry();
    const QRect g = w->frameGeometry();
    const int dx = g.x() - (s.width() - g.width()) / 2, dy = g.y() - (s.height() - g.height()) / 2;
    const int mx = (g.width() - w->width()) / 2 + 1, my = (g.height() - w->height()) / 2 + 1;
    if (std::abs(dx) <= mx && std::abs(dy) <= my) return {};
    return QString(" at %1,%2, %3 x %4 on a screen of %5 x %6;")
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(s.width())
        .arg(s.height());
}

}  // namespace lumora::testing
