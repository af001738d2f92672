// Waiting without blocking the one thread: long operations (a transaction's reply, a probe,
// a scan loop) ask the pump to process pending events and to tell the time. The program
// installs a pump on the Qt event loop; tests install a fake whose clock they step.
#pragma once

#include <cstdint>

namespace lumora {

class EventPump {
public:
    virtual ~EventPump() = default;
    // Lets pending window events run (DoEvents).
    virtual void ProcessPendingEvents() = 0;
    // A steady clock in microseconds; never steps back.
    virtual int64_t MonotonicMicros() = 0;
    // Waits about this long while pending events keep running.
    virtual void WaitMicros(int64_t micros) = 0;
    // Blocks this long without processing events (Sleep).
    virtual void SleepMicros(int64_t micros) { WaitMicros(micros); }
    // Waits at most this long, and returns as soon as events have come in and run (bytes on a
    // transport among them): the wait of one that looks at what arrived after each return. A
    // pump that cannot tell when input comes in looks again every half millisecond.
    virtual void WaitForEventsMicros(int64_t micros) {
        WaitMicros(micros < kEventLookMicros ? micros : kEventLookMicros);
    }

    static constexpr int64_t kEventLookMicros = 500;
};

// The installed pump (a plain steady-clock pump that processes nothing until one is installed).
EventPump& Pump();
EventPump* SetPump(EventPump* pump);

// A pump for tests: time moves only when a wait asks for it or the test advances it.
class FakePump : public EventPump {
public:
    FakePump();
    ~FakePump() override;
    FakePump(const FakePump&) = delete;
    FakePump& operator=(const FakePump&) = delete;

    void ProcessPendingEvents() override;
    int64_t MonotonicMicros() override { return now_; }
    void WaitMicros(int64_t micros) override;
    void SleepMicros(int64_t micros) override {
        if (micros > 0) now_ += micros;
    }

    void Advance(int64_t micros) { now_ += micros; }
    int64_t pumped() const { return pumped_; }
    // Called on every ProcessPendingEvents and wait, so a test can act "during" a long operation.
    void (*onPump)(FakePump&, void*) = nullptr;
    void* onPumpContext = nullptr;

private:
    EventPump* previous_;
    int64_t now_ = 1'000'000;
    int64_t pumped_ = 0;
};

}  // namespace lumora
