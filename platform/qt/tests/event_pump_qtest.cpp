// The Qt event pump's waits: a wait for events ends when an event comes in, not at its
// deadline; a plain wait keeps pending events running and never ends before its time.
#include "platform/qt/qt_link.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

using namespace lumora;

class EventPumpTest : public QObject {
    Q_OBJECT

private slots:
    void aWaitForEventsEndsWhenAnEventComesIn() {
        QtEventPump pump;
        bool fired = false;
        QTimer::singleShot(20, [&] { fired = true; });
        const int64_t start = pump.MonotonicMicros();
        // Woken by other events first, perhaps: wait again until the timer's event has run.
        while (!fired && pump.MonotonicMicros() - start < 30'000'000) pump.WaitForEventsMicros(30'000'000);
        QVERIFY(fired);
        QVERIFY2(pump.MonotonicMicros() - start < 10'000'000, "the wait ran on to its deadline");
    }

    void aPlainWaitRunsEventsAndLastsItsTime() {
        QtEventPump pump;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(5);
        const int64_t start = pump.MonotonicMicros();
        pump.WaitMicros(60'000);
        QVERIFY(pump.MonotonicMicros() - start >= 60'000);
        QVERIFY(ticks > 0);
        // Below the timer's millisecond as well.
        const int64_t shortStart = pump.MonotonicMicros();
        pump.WaitMicros(700);
        QVERIFY(pump.MonotonicMicros() - shortStart >= 700);
    }
};

QTEST_MAIN(EventPumpTest)
#include "event_pump_qtest.moc"
