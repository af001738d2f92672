// For tests: a local clock whose reading comes from a function, installed in LocalClockSlot
// while it lives; the clock installed before comes back after it.
#pragma once

#include "simulation/run_tables.h"

#include <functional>
#include <utility>

namespace lumora::testing {

class FakeLocalClock : public LocalClock {
public:
    explicit FakeLocalClock(std::function<LocalClockReading()> read)
        : read_(std::move(read)), previous_(LocalClockSlot().Install(this)) {}
    ~FakeLocalClock() override { LocalClockSlot().Install(previous_); }
    FakeLocalClock(const FakeLocalClock&) = delete;
    FakeLocalClock& operator=(const FakeLocalClock&) = delete;
    LocalClockReading Read() override { return read_(); }

private:
    std::function<LocalClockReading()> read_;
    LocalClock* previous_;
};

}  // namespace lumora::testing
