#include "platform/qt/window_frames.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>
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
    const QSize margins = window->frameGeometry().size() - window->size();
    const QSize size = window->size().boundedTo(area.size() - margins);
    if (size != window->size()) window->resize(size);  // a fixed size keeps its own
    // A frame larger than the area keeps its top left corner (title bar and close box) in it.
    const QRect frame = window->frameGeometry();
    const int x = std::max(area.left(), std::min(frame.x(), area.x() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(frame.y(), area.y() + area.height() - frame.height()));
    if (QPoint(x, y) != frame.topLeft()) window->move(x, y);
}

// The windows that are neither menus nor tips: the ones a user moves and reads.
bool KeptOnScreen(const QWidget* w) {
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::Desktop:
            return false;
        default:
            return true;
    }
}

// Every window of the application, as it is shown and whenever its size changes, and while the
// window manager places it after it is shown: its frame is fitted into the work area of its
// screen. A window the user moves afterwards goes where the user puts it.
class ScreenKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move) return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !KeptOnScreen(window) || !window->isVisible()) return false;
        if (type == QEvent::Show) {
            placing_.insert(window);
            FitFrame(window);
            // The window manager has framed and placed a window well within this time.
            QTimer::singleShot(1000, this, [this, window] { placing_.remove(window); });
        }
        if (type == QEvent::Move && !placing_.contains(window)) return false;
        // Fitted once the event is handled: a move or resize inside it is the window's own.
        QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
            if (w && w->isVisible()) FitFrame(w);
        });
        return false;
    }

private:
    QSet<const QWidget*> placing_;  // compared, never used
};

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

void KeepWindowsOnScreen() {
    static ScreenKeeper* keeper = nullptr;
    if (keeper || !qApp) return;
    keeper = new ScreenKeeper(qApp);
    qApp->installEventFilter(keeper);
}

}  // namespace lumora
