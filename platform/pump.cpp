#include "platform/pump.h"

#include <chrono>
#include <thread>

namespace lumora {
namespace {

class SteadyPump : public EventPump {
public:
    void ProcessPendingEvents() override {}
    int64_t MonotonicMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void WaitMicros(int64_t micros) override {
        if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
    }
};

SteadyPump gSteadyPump;
EventPump* gPump = &gSteadyPump;

}  // namespace

EventPump& Pump() { return *gPump; }

EventPump* SetPump(EventPump* pump) {
    EventPump* previous = gPump;
    gPump = pump ? pump : &gSteadyPump;
    return previous;
}

FakePump::FakePump() : previous_(SetPump(this)) {}
FakePump::~FakePump() { SetPump(previous_); }

void FakePump::ProcessPendingEvents() {
    ++pumped_;
    if (onPump) onPump(*this, onPumpContext);
}

void FakePump::WaitMicros(int64_t micros) {
    if (micros > 0) now_ += micros;
    ProcessPendingEvents();
}

}  // namespace lumora
