// One simulated hour of a full program: 72,000 ticks of the controllable clock, one
// RunInfiniteLoopFunction per 50 ms tick, on an LCD model drawing into a surface.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "simkel/tests/simkel_testkit.h"

using namespace simkel_test;

namespace {
// Builds a program of 96 rungs that uses timers, counters, compare and analog blocks, time
// switches, messages and outputs, then measures how fast the library runs it. The program is
// written to a data file, which the library loads at the start of each iteration. Key presses then
// start the run, and the tick loop moves the test clock, changes the inputs and runs one pass at a
// time. The clock must be set before a pass, since the pass takes its time from it.
Program FullProgram() {
    Program p;
    int r = 0;
    for (int n = 1; n <= 16; ++n) {
        p.Rung(r++, {{kI, static_cast<uint8_t>((n - 1) % 6 + 1)}}, 0, kT, static_cast<uint8_t>(n));
        // The second argument runs through 0 to 12 and starts again at timer 14, so sixteen timers
        // cover all thirteen values.
        p.Timer(n, static_cast<uint8_t>((n - 1) % 13), static_cast<uint16_t>(5 + n), 7);
        p.Rung(r++, {{kT, static_cast<uint8_t>(n)}, {kM, static_cast<uint8_t>(n)}}, 1, kM,
               static_cast<uint8_t>(n + 16));
    }
    for (int n = 1; n <= 16; ++n) {
        p.Rung(r++, {{kT, static_cast<uint8_t>(n)}}, 0, kC, static_cast<uint8_t>(n));
        p.Counter(n, 50 + n, n % 3 == 0);
        p.Compare(n, static_cast<uint8_t>(n), static_cast<uint8_t>(17 - n), static_cast<uint8_t>(n % 6));
        p.Rung(r++, {{kP, static_cast<uint8_t>(n)}, {kC, static_cast<uint8_t>(n)}}, 0, kM, static_cast<uint8_t>(n));
    }
    for (int n = 1; n <= 12; ++n) {
        p.Analog(n, static_cast<uint8_t>(n % 8 + 1), static_cast<uint8_t>((n + 3) % 8 + 1),
                 static_cast<uint8_t>(n % 6));
        p.Rung(r++, {{kA, static_cast<uint8_t>(n)}, {kMNc, static_cast<uint8_t>(n + 32)}}, 0, kM,
               static_cast<uint8_t>(n + 40));
    }
    for (int n = 1; n <= 16; ++n) {
        // Times are packed as hour * 256 + minute, so switch 3 gets 03:00 and 08:00.
        p.TimeSwitch(n, 1, 7, static_cast<uint16_t>((n % 24) * 256), static_cast<uint16_t>(((n + 5) % 24) * 256));
        p.Rung(r++, {{kS, static_cast<uint8_t>(n)}}, 0, kX, static_cast<uint8_t>(n));
    }
    for (int q = 1; q <= 4; ++q) p.Rung(r++, {{kT, static_cast<uint8_t>(q)}}, 0, kQ, static_cast<uint8_t>(q));
    return p;
}
}  // namespace

static void BM_SimulatedHour(benchmark::State& state) {
    // Static, so the library is loaded once even if the benchmark function is called again.
    static Simkel lib(SIMKEL_LIBRARY_PATH);
    auto dir = std::filesystem::temp_directory_path() / "simkel-bench";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "BENCH.LAD").string();
    WriteFile(path, DataFile(FullProgram()));
    std::vector<uint32_t> pixels(192 * 200);
    SimkelSurface surface{192, 200, 192 * 4, pixels.data()};
    double factor = 0;
    long outputsOn = 0;
    for (auto _ : state) {
        // The clock starts over here, so each iteration simulates the same hour.
        uint64_t clock = 1000;
        outputsOn = 0;
        lib.SetTestClock(1, clock);
        lib.SetTestLocalTime(1, 2026, 12, 21, 12, 0, 0);
        lib.InitialiseDLL(path.c_str(), 0);
        lib.StartDLLTimer();
        // RUN > CONTINUE
        auto key = [&](uint8_t k) {
            // The pass between press and release is what lets the firmware see the key.
            lib.SetNewKeyCode(k);
            lib.RunInfiniteLoopFunction(reinterpret_cast<intptr_t>(&surface));
            lib.ResetNewKeyCode(k);
        };
        key(7);
        key(6);
        key(6);
        auto start = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 72000; ++tick) {
            clock += 50;
            lib.SetTestClock(1, clock);
            // The input mask steps every 40 ticks, or 2 simulated seconds, through 64 patterns.
            lib.UpdateInputs[0](static_cast<uint8_t>((tick / 40) & 0x3F));
            // The two voltages ramp in opposite directions and add up to 999, so they cross once
            // per 1000 ticks.
            lib.UpdateVoltage[0](static_cast<uint16_t>(tick % 1000), static_cast<uint16_t>(999 - tick % 1000));
            benchmark::DoNotOptimize(lib.RunInfiniteLoopFunction(reinterpret_cast<intptr_t>(&surface)));
            if (lib.UpdateOutputs[0]()) ++outputsOn;
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // An hour done in 2 seconds gives 1800. The last iteration's value is the one reported.
        factor = 3600.0 / seconds;
        lib.EndDLLTimer();
    }
    state.counters["realtime_factor"] = factor;
    state.counters["passes_with_outputs_on"] = static_cast<double>(outputsOn);
    std::printf("simulated hour: %.0fx real time (%ld passes with outputs on)\n", factor, outputsOn);
}
BENCHMARK(BM_SimulatedHour)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
