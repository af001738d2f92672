#include "platform/qt/window_frames.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace lumora {
namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

void FitFrame(QWidget* window) {
    if (window->windowState() & kNotNormal) return;
    QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize margins = frame.size() - window->size();
    const QSize size = window->size().boundedTo(area.size() - margins);
    const QSize frameSize = size + margins;
    const int x = std::clamp(frame.x(), area.x(), area.x() + area.width() - frameSize.width());
    const int y = std::clamp(frame.y(), area.y(), area.y() + area.height() - frameSize.height());
    if (size != window->size()) window->resize(size);
    if (QPoint(x, y) != frame.topLeft()) window->move(x, y);
}

// Fits the frame once the window manager has placed the restored window: at its next move
// or resize, or after a short wait when none comes.
class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::WindowStateChange:
                if (!(window_->windowState() & kNotNormal)) {
                    pending_ = true;
                    QTimer::singleShot(100, this, [this] { Fit(); });
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (pending_) QTimer::singleShot(0, this, [this] { Fit(); });
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Fit() {
        if (!pending_ || !window_) return;
        pending_ = false;
        FitFrame(window_);
    }
    QPointer<QWidget> window_;
    bool pending_ = false;
};

}  // namespace

void SetWindowBorder(QWidget* window, WindowBorder border) {
    const QPoint pos = window->pos();
    const QSize size = window->size();
    const bool moved = window->testAttribute(Qt::WA_Moved);
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    switch (border) {
        case WindowBorder::FixedDialog:
            flags |= Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            break;
        case WindowBorder::FixedToolWindow:
            flags |= Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            break;
        case WindowBorder::NoControlBox:
            flags |= Qt::Dialog;
            break;
    }
    window->setWindowFlags(flags);
    // Changing the flags re-creates the window: it keeps its place when it had one.
    window->resize(size);
    if (moved) window->move(pos);
}

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(s.x() + (s.width() - size.width()) / 2, s.y() + (s.height() - size.height()) / 2);
}

void KeepFrameOnScreen(QWidget* window) { new FrameKeeper(window); }

}  // namespace lumora
