// The whole program, as the two entry points register it: every hook has a listener and every
// service slot without a fallback is filled. A hook the running program never connects, or a
// slot it never fills, is a seam left open (its caller thinks someone follows, and nobody
// does), so each must be served: right after start-up for most, and while its window is open
// for those declared with that window's name.
#include "apps/register_windows.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/testing/program_builder.h"
#include "platform/commands.h"
#include "platform/hook.h"
#include "platform/pump.h"
#include "platform/qt/qt_link.h"
#include "platform/service_slot.h"
#include "shell/forms/tests/shell_fixture.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>
#include <set>
#include <string>

using namespace lumora;
using namespace lumora::testing;

namespace {

// The hooks of `window` (declared with its name) without a listener.
QStringList UnconnectedOf(const std::string& window) {
    QStringList missing;
    for (const HookBase* h : LiveHooks())
        if (window == h->whileOpen() && h->size() == 0) missing << h->name();
    return missing;
}

// The slots of `window` (declared with its name; "" for start-up) without a fallback that are
// empty.
QStringList EmptySlotsOf(const std::string& window) {
    QStringList empty;
    for (const SlotBase* s : LiveSlots())
        if (window == s->whileOpen() && !s->hasFallback() && !s->installed()) empty << s->name();
    return empty;
}

// Runs `check` once a visible window named `name` is there (a modal dialog or another
// top-level window of the program), then closes it; true when it ran.
bool CheckWhenShown(const QString& name, const std::function<void()>& trigger, const std::function<void()>& check) {
    bool done = false;
    auto find = [name]() -> QWidget* {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->objectName() == name) return modal;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == name && w->isVisible()) return w;
        return nullptr;
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done) return;
        if (QWidget* w = find()) {
            done = true;
            check();
            w->close();
        }
    });
    timer.start(20);
    trigger();  // a modal dialog returns once closed
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done;
}

// The windows whose hooks connect only while they are open: how the user opens them. One
// opening may bring several (a run brings the panel and the device screen).
struct Opening {
    std::vector<std::string> windows;
    // Opens them, calls the check while they are open, closes them; false if they never opened.
    std::function<bool(ShellRun&, const std::function<void()>&)> open;
};
bool OpenByCommand(const char* command, const QString& window, const std::function<void()>& check) {
    return CheckWhenShown(
        window, [&] { QVERIFY(RunCommand(*CommandFromName(command))); }, check);
}
const std::vector<Opening>& WindowsThatConnectWhileOpen() {
    static const std::vector<Opening> openings = {
        {{"frmUpdateFirmware"},
         [](ShellRun&, const std::function<void()>& check) {
             return OpenByCommand("frmUpdateFirmware", "frmUpdateFirmware", check);
         }},
        {{"transfer_form"},
         [](ShellRun&, const std::function<void()>& check) {
             return OpenByCommand("mnuTransferProg", "transfer_form", check);
         }},
        {{"frmClockSettings"},
         [](ShellRun&, const std::function<void()>& check) {
             return OpenByCommand("mnuTransferDeviceClock", "frmClockSettings", check);
         }},
        {{"ser_setting_form"},
         [](ShellRun&, const std::function<void()>& check) {
             return OpenByCommand("mnuOptionCommPort", "ser_setting_form", check);
         }},
        {{"run_parameters"},
         [](ShellRun&, const std::function<void()>& check) {
             return OpenByCommand("mnuViewParameters", "run_parameters", check);
         }},
        // Simulation > With PC on a model with a display: the panel and the device screen.
        {{"I_O_form", "run_text_form"},
         [](ShellRun& run, const std::function<void()>& check) {
             run.main->show();
             if (!QTest::qWaitForWindowExposed(run.main)) return false;
             gintModel = 1;
             // I1 starts T1 and shows the soft-text message X1.
             PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
             PutRung(1, kKindInputI, 1, kCoilContactor, kKindTextX, 1);
             gbytTimerParams[0][1] = 1;
             gbytTimerParams[0][5] = 3;
             RefreshLadderView(-1);
             gblnModified = false;
             bool done = false;
             // Checked once both windows are up; the run is ended whatever came.
             WhenReady([] { return ShownWindow("I_O_form") && ShownWindow("run_text_form"); },
                       [&] {
                           check();
                           done = true;
                           run.main->mnuSimulationEnd->trigger();
                       },
                       kWindowWaitMs, [&] { run.main->mnuSimulationEnd->trigger(); });
             run.main->mnuSimulateWithPC->trigger();  // returns when the run has ended
             return done;
         }},
    };
    return openings;
}

}  // namespace

class HooksTest : public QObject {
    Q_OBJECT

    QtEventPump pump_;

private slots:
    void initTestCase() {
        RegisterSubsystemWindows();
        // The entry point's services of the link (its message boxes and file dialogs are the
        // fixture's stand-ins here).
        InstallQtLinkServices();
        SetPump(&pump_);  // as the entry point installs it: a run yields to the event loop
    }

    void editions_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }

    void everyHookHasAListenerOnceTheProgramHasStarted_data() { editions_data(); }
    void everyHookHasAListenerOnceTheProgramHasStarted() {
        QFETCH(bool, mardun);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QStringList missing, unnamed, twice;
        std::set<std::string> seen;
        for (const HookBase* h : LiveHooks()) {
            const std::string name = h->name();
            if (name.empty()) unnamed << QString::number(h->size());
            if (!seen.insert(name).second) twice << QString::fromStdString(name);
            if (*h->whileOpen()) continue;
            if (h->size() == 0) missing << QString::fromStdString(name);
        }
        QVERIFY2(!LiveHooks().empty(), "no hook listed");
        QVERIFY2(missing.isEmpty(), qPrintable("no listener: " + missing.join(", ")));
        QVERIFY2(unnamed.isEmpty(), qPrintable(QString("hooks without a name: %1").arg(unnamed.size())));
        QVERIFY2(twice.isEmpty(), qPrintable("two hooks of one name: " + twice.join(", ")));
    }

    void everySlotWithoutAFallbackIsFilledOnceTheProgramHasStarted_data() { editions_data(); }
    void everySlotWithoutAFallbackIsFilledOnceTheProgramHasStarted() {
        QFETCH(bool, mardun);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QStringList unnamed, twice;
        std::set<std::string> seen;
        int withoutFallback = 0;
        for (const SlotBase* s : LiveSlots()) {
            if (!*s->name()) unnamed << "?";
            if (!seen.insert(s->name()).second) twice << s->name();
            if (!s->hasFallback()) ++withoutFallback;
        }
        QVERIFY2(withoutFallback > 0, "no slot without a fallback listed");
        const QStringList empty = EmptySlotsOf("");
        QVERIFY2(empty.isEmpty(), qPrintable("empty after start-up: " + empty.join(", ")));
        QVERIFY2(unnamed.isEmpty(), qPrintable(QString("slots without a name: %1").arg(unnamed.size())));
        QVERIFY2(twice.isEmpty(), qPrintable("two slots of one name: " + twice.join(", ")));
    }

    void theHooksAndSlotsOfAWindowAreServedWhileItIsOpen_data() { editions_data(); }
    void theHooksAndSlotsOfAWindowAreServedWhileItIsOpen() {
        QFETCH(bool, mardun);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        // Every window a hook names is one the test knows how to open.
        std::set<std::string> named, opened;
        for (const HookBase* h : LiveHooks())
            if (*h->whileOpen()) named.insert(h->whileOpen());
        for (const SlotBase* s : LiveSlots())
            if (*s->whileOpen()) named.insert(s->whileOpen());
        for (const Opening& o : WindowsThatConnectWhileOpen()) opened.insert(o.windows.begin(), o.windows.end());
        for (const std::string& w : named)
            QVERIFY2(opened.count(w), qPrintable(QString::fromStdString("not opened here: " + w)));
        for (const Opening& o : WindowsThatConnectWhileOpen()) {
            QStringList missing;
            const bool shown = o.open(run, [&] {
                for (const std::string& w : o.windows) missing += UnconnectedOf(w) + EmptySlotsOf(w);
            });
            QVERIFY2(shown, qPrintable(QString::fromStdString(o.windows.front() + " did not open")));
            QVERIFY2(missing.isEmpty(), qPrintable("no listener or an empty slot while open: " + missing.join(", ")));
        }
    }
};

LUMORA_QTEST_MAIN(HooksTest)
#include "hooks_qtest.moc"
