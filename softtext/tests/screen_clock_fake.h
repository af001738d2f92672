// For tests: a device-screen clock whose reading comes from a function, installed in
// ScreenClockSlot while it lives; the clock installed before comes back after it.
#pragma once

#include "softtext/device_screen.h"

#include <functional>
#include <utility>

namespace lumora::testing {

class FakeScreenClock : public ScreenClock {
public:
    explicit FakeScreenClock(std::function<ScreenClockReading()> read)
        : read_(std::move(read)), previous_(ScreenClockSlot().Install(this)) {}
    ~FakeScreenClock() override { ScreenClockSlot().Install(previous_); }
    FakeScreenClock(const FakeScreenClock&) = delete;
    FakeScreenClock& operator=(const FakeScreenClock&) = delete;
    ScreenClockReading Read() override { return read_(); }

private:
    std::function<ScreenClockReading()> read_;
    ScreenClock* previous_;
};

}  // namespace lumora::testing
