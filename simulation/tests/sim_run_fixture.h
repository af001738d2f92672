// A run on the fake clock: the simulation environment, a script called at every yield of the
// run (with the milliseconds since the run started) and, for With Device, the device emulator
// behind a fake serial port with stand-ins for the link's gates.
#pragma once

#include "link/comm_settings.h"
#include "link/device_requests.h"
#include "link/modbus_link.h"
#include "link/testing/device_emulator.h"
#include "link/testing/fake_transport.h"
#include "simulation/io_panel_state.h"
#include "simulation/sim_run.h"
#include "simulation/tests/sim_fixture.h"

#include <cstring>
#include <functional>
#include <memory>

namespace lumora::testing {

// The program's tables and flags as they stood, to compare after a run.
struct ProgramSnapshot {
    ProgramSnapshot() { Take(); }
    void Take() {
        model = std::make_unique<ProgramModel>(gProgram);
        modified = gblnModified;
    }
    bool SameAsNow() const {
        const ProgramModel& m = *model;
        return std::memcmp(m.gintLadderCells, gintLadderCells, sizeof m.gintLadderCells) == 0 &&
               std::memcmp(m.gbytTimerParams, gbytTimerParams, sizeof m.gbytTimerParams) == 0 &&
               std::memcmp(m.gbytCounterParams, gbytCounterParams, sizeof m.gbytCounterParams) == 0 &&
               std::memcmp(m.gbytTimeSwitchParams, gbytTimeSwitchParams, sizeof m.gbytTimeSwitchParams) == 0 &&
               std::memcmp(m.gbytAnalogParams, gbytAnalogParams, sizeof m.gbytAnalogParams) == 0 &&
               std::memcmp(m.gbytCompareParams, gbytCompareParams, sizeof m.gbytCompareParams) == 0 &&
               std::memcmp(m.gbytHourMeterParams, gbytHourMeterParams, sizeof m.gbytHourMeterParams) == 0 &&
               std::memcmp(m.gbytAnalogScaling, gbytAnalogScaling, sizeof m.gbytAnalogScaling) == 0 &&
               std::memcmp(m.gbytSoftText, gbytSoftText, sizeof m.gbytSoftText) == 0 && m.gintModel == gintModel &&
               m.gstrRungComments[0] == gstrRungComments[0] && modified == gblnModified;
    }
    std::unique_ptr<ProgramModel> model;
    bool modified;
};

class RunFixture {
public:
    RunFixture() {
        gRunWindows = RunWindowHooks{};
        gRunDisplayRefresh.Clear();
        gRunParametersRefresh.Clear();
        gRunEnded.Clear();
        gPanelHooks = PanelHooks{};
        env.pump.onPump = &RunFixture::OnPump;
        env.pump.onPumpContext = this;
    }
    ~RunFixture() {
        env.pump.onPump = nullptr;
        gRunWindows = RunWindowHooks{};
        gRunDisplayRefresh.Clear();
        gRunParametersRefresh.Clear();
        gRunEnded.Clear();
        gPanelHooks = PanelHooks{};
        gblnRunMode = false;
        gblnWithDevice = false;
    }
    // The program check as the editor runs it after every edit (the run's gate reads the list).
    void Checked() { CheckProgram(); }
    void Stop() {
        gintCommAbort[0] = -1;
        gblnRunMode = false;
    }
    int64_t NowMs() { return (env.pump.MonotonicMicros() - start_) / 1000; }
    // Runs With PC with `script` called at every yield; a run longer than `limitMs` is stopped.
    void RunPC(std::function<void(int64_t)> s, int64_t limitMs = 60'000) {
        Begin(std::move(s), limitMs);
        SimulateWithPC();
        script = nullptr;
    }
    void RunDevice(std::function<void(int64_t)> s, int64_t limitMs = 60'000) {
        Begin(std::move(s), limitMs);
        SimulateWithDevice();
        script = nullptr;
    }

    SimEnvironment env;
    std::function<void(int64_t)> script;
    // The ladder's colouring at display rate (unset: done) and the device screen's visibility
    // (unset: not visible), as the windows above the run answer them.
    std::function<bool()> colourLadder;
    std::function<bool()> deviceScreenVisible;

private:
    void Begin(std::function<void(int64_t)> s, int64_t limitMs) {
        script = std::move(s);
        limit_ = limitMs;
        start_ = env.pump.MonotonicMicros();
    }
    static void OnPump(FakePump&, void* self) {
        auto* f = static_cast<RunFixture*>(self);
        if (!f->script) return;
        const int64_t ms = f->NowMs();
        if (ms > f->limit_) f->Stop();
        f->script(ms);
    }
    int64_t start_ = 0;
    int64_t limit_ = 60'000;
    struct Windows final : LadderColourService, DeviceScreenVisibleService {
        explicit Windows(RunFixture& fixture) : f(fixture) {}
        RunFixture& f;
        bool ColourLadderStates() override { return !f.colourLadder || f.colourLadder(); }
        bool DeviceScreenVisible() override { return f.deviceScreenVisible && f.deviceScreenVisible(); }
    } windows_{*this};
    SlotInstallation<LadderColourService> colourInstalled_{LadderColourSlot(), &windows_};
    SlotInstallation<DeviceScreenVisibleService> visibleInstalled_{DeviceScreenVisibleSlot(), &windows_};
};

// The device emulator on a fake serial port and the link in its start-up state; the run uses
// the link's own gates (password, modules, block 8, info code, stop) against the emulator.
class DeviceLine {
public:
    DeviceLine() {
        InstallLinkTransports(&serial, nullptr);
        InstallUsbCableFinder(nullptr);
        ResetLinkState();
        gintPortSelection = 3;
        gbytModbusId = 1;
        device.mode = 1;  // the device runs its own program until the run starts
    }
    ~DeviceLine() {
        InstallLinkTransports(nullptr, nullptr);
        ResetLinkState();
        gblnCommError = false;
    }
    // Requests of a function code (and, for function 100, of a block) received so far.
    int Count(int function, int block = -1) const {
        int n = 0;
        for (const auto& r : device.requests) n += r.size() > 3 && r[1] == function && (block < 0 || r[3] == block);
        return n;
    }
    DeviceEmulator device;
    FakeSerialPort serial{device};
};

}  // namespace lumora::testing
