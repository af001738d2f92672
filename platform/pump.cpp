/*
 * Every caller reaches the current pump through one ServiceSlot, and SetPump passes on what
 * Install returns. FakePump stores that result and puts it back on destruction, so nested fakes
 * must be destroyed in reverse order.
 */
#include "platform/pump.h"

#include "platform/service_slot.h"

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

ServiceSlot<EventPump, SteadyPump> gPumpSlot{"PumpSlot"};
ServiceSlot<EventPump, SteadyPump>& PumpSlot() { return gPumpSlot; }

}  // namespace

EventPump& Pump() { return *PumpSlot().Get(); }

EventPump* SetPump(EventPump* pump) { return PumpSlot().Install(pump); }

FakePump::FakePump() : previous_(SetPump(this)) {}
FakePump::~FakePump() { SetPump(previous_); }

void FakePump::ProcessPendingEvents() {
    ++pumped_;
    if (onPump) onPump(*this, onPumpContext);
}

void FakePump::WaitMicros(int64_t micros) {
    // A wait of 500 moves the clock from 1,000,000 to 1,000,500 before onPump sees it.
    if (micros > 0) now_ += micros;
    ProcessPendingEvents();
}

}  // namespace lumora
