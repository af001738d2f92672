// Acting on a window from inside its own event loop, for the window tests: a modal dialog runs
// its loop until somebody answers it, so the answer is queued before the call that shows it.
// Every step here polls until its window is really up; a fixed delay would answer a box that is
// not there yet on a slow or instrumented build, and the test would then wait on it forever.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::testing {

// Long enough for the slowest build (the sanitizers) to bring a window up.
inline constexpr int kWindowWaitMs = 15000;

// Runs `act` once `ready` holds, polling the event loop every 10 ms. After `timeoutMs` it gives
// up and runs `onTimeout` if given (a step that must end a run or close a window whatever
// happened), else nothing: the test's own checks then say what did not come. The timer belongs
// to the application, so that one whose window never came is freed with it.
inline void WhenReady(std::function<bool()> ready, std::function<void()> act, int timeoutMs = kWindowWaitMs,
                      std::function<void()> onTimeout = {}) {
    auto* timer = new QTimer(QCoreApplication::instance());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act, started, timeoutMs, onTimeout] {
        const bool now = ready();
        if (!now && started->elapsed() <= timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        if (now)
            act();
        else if (onTimeout)
            onTimeout();
    });
    timer->start(10);
}

// The shown top-level window named `name`, or none.
inline QWidget* ShownWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// After a check inside a modal window's step failed, the step returned before it answered the
// window: every modal window still up is closed, so that the failing test ends instead of
// waiting on its dialog for ever.
inline void CloseModalsAfterAFailure() {
    if (!QTest::currentTestFailed()) return;
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        modal->close();
        if (QApplication::activeModalWidget() == modal) modal->hide();
    }
}

// Runs `act` on the modal window named `name` as soon as it is shown; `seen` (if given) is set
// when it came.
inline void WhenModal(const QString& name, std::function<void(QWidget*)> act, bool* seen = nullptr,
                      int timeoutMs = kWindowWaitMs) {
    auto up = [name] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == name && modal->isVisible() ? modal : nullptr;
    };
    WhenReady([up] { return up() != nullptr; },
              [up, act, seen] {
                  if (seen) *seen = true;
                  act(up());
                  CloseModalsAfterAFailure();
              },
              timeoutMs);
}

// Runs `act` on the next modal dialog of type T once it is shown.
template <class T>
void WhenModalOf(std::function<void(T*)> act, int timeoutMs = kWindowWaitMs) {
    auto up = [] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };
    WhenReady([up] { return up() != nullptr; },
              [up, act] {
                  act(up());
                  CloseModalsAfterAFailure();
              },
              timeoutMs);
}

// Runs `act` on the next message box once it is shown.
inline void WhenMessageBox(std::function<void(QMessageBox*)> act, int timeoutMs = kWindowWaitMs) {
    WhenModalOf<QMessageBox>(std::move(act), timeoutMs);
}

// Runs `act` once `w` is shown.
inline void WhenShown(QWidget* w, std::function<void()> act, int timeoutMs = kWindowWaitMs) {
    QPointer<QWidget> window(w);
    WhenReady([window] { return window && window->isVisible(); }, std::move(act), timeoutMs);
}

// One step of a timed sequence: `act` runs `afterMs` after the step before it.
struct TimedStep {
    int afterMs;
    std::function<void()> act;
};

// Runs `steps` one after another once `ready` holds (a run is up, say), each `afterMs` after the
// one before, so that a slow start shifts the whole sequence and not only its first step. When a
// step's checks fail, or `ready` never comes, `stop` runs in place of the remaining steps: a
// failing test ends what it started instead of waiting on it for ever.
inline void RunSteps(std::function<bool()> ready, std::vector<TimedStep> steps, std::function<void()> stop) {
    auto sequence = std::make_shared<std::vector<TimedStep>>(std::move(steps));
    auto next = std::make_shared<std::function<void(size_t)>>();
    // The sequence holds itself through `next` until its last step ran.
    *next = [sequence, next, stop](size_t i) {
        QTimer::singleShot((*sequence)[i].afterMs, QCoreApplication::instance(), [sequence, next, stop, i] {
            (*sequence)[i].act();
            if (QTest::currentTestFailed())
                stop();
            else if (i + 1 < sequence->size())
                (*next)(i + 1);
            if (i + 1 >= sequence->size() || QTest::currentTestFailed()) *next = nullptr;
        });
    };
    if (sequence->empty()) return;
    WhenReady(
        std::move(ready), [next] { (*next)(0); }, kWindowWaitMs,
        [next, stop] {
            *next = nullptr;
            stop();
        });
}

}  // namespace lumora::testing
