// Scans per second of PcScan on a full program: 250 rungs, all 16 timers (in every mode) and
// all 16 counters used, inputs toggling, the clock stepping 100 microseconds a scan.
#include "model/program_model.h"
#include "model/testing/program_builder.h"
#include "model/run_state.h"
#include "model/used_flags.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "simulation/compiler.h"
#include "simulation/run_tables.h"
#include "simulation/scan.h"
#include "simulation/sim_reset.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace lumora {
namespace {

// Three contacts in series and a coil.
void Rung(int rung, int k1, int n1, int k2, int n2, int k3, int n3, int function, int coilKind, int coilN) {
    testing::PutContact(rung, 0, k1, n1);
    testing::PutContact(rung, 1, k2, n2);
    testing::PutContact(rung, 2, k3, n3);
    for (int slot = 0; slot < 3; ++slot) testing::PutWire(rung, slot);
    testing::PutCoil(rung, function, coilKind, coilN);
}

// The rungs and presets go in first, since the used flags, the converted presets and the compiled
// program are all derived from them. Returns whether the compile succeeded.
bool BuildFullProgram() {
    ResetProgram();
    NewProgram();
    gintModel = 1;
    for (int t = 0; t < 16; ++t) {
        Rung(t, kKindInputI, 1 + t % 8, kKindRelayM, 1 + t, kKindRelayM + kInvertedOffset, 17 + t, kCoilTrigger,
             kKindTimerT, 1 + t);
        // Modes 0 to 13 in turn; T15 and T16 take 0 and 1 again.
        gbytTimerParams[t][2] = static_cast<uint8_t>(t % 14);
        gbytTimerParams[t][5] = 1;  // 1.0 s
        gbytTimerParams[t][9] = 5;  // 0.5 s
    }
    for (int c = 0; c < 16; ++c) {
        Rung(16 + c, kKindInputI, 1 + c % 8, kKindTimerT, 1 + c, kKindRelayM, 33 + c, kCoilCount, kKindCounterC, 1 + c);
        // The last of the five preset digits, so each counter's preset is 5.
        gbytCounterParams[c][5] = 5;
    }
    // Timers and counters drive M1 to M16, which are contacts in the timers' own trigger rungs, so
    // the blocks feed back on each other.
    for (int t = 0; t < 16; ++t)
        Rung(32 + t, kKindTimerT, 1 + t, kKindInputI, 1 + t % 8, kKindCounterC, 1 + t, kCoilContactor, kKindRelayM,
             1 + t);
    // Pairs C1 with T16 down to C16 with T1; the coils M17 to M32 are the inverted contacts of the
    // trigger rungs.
    for (int c = 0; c < 16; ++c)
        Rung(48 + c, kKindCounterC, 1 + c, kKindInputI, 1 + (c + 3) % 8, kKindTimerT, 16 - c, kCoilContactor,
             kKindRelayM, 17 + c);
    // Fills up to 250 rungs, mixing the coil functions by r % 5. Rung 66, for example, has 66 % 5
    // = 1 and 66 % 4 = 2, so it sets M35.
    for (int r = 64; r < 250; ++r)
        Rung(r, kKindRelayM, 1 + r % 64, kKindInputI, 1 + r % 8, kKindRelayM + kInvertedOffset, 1 + (r * 7) % 64,
             r % 5 == 0 ? kCoilContactor : (r % 5 == 1 ? kCoilSet : (r % 5 == 2 ? kCoilReset : kCoilLevel)),
             r % 4 == 0 ? kKindOutputQ : kKindRelayM, r % 4 == 0 ? 1 + r % 4 : 33 + r % 32);
    UpdateBlockUsedFlags();
    ResetSimulation();
    ConvertTimerPresets();
    ConvertCounterPresets();
    return CompileProgram();
}

void BM_PcScan(benchmark::State& state) {
    // Both must outlive the loop: the responder collects the message boxes that are checked at the
    // end, and the pump moves the clock.
    TestResponder responder;
    FakePump pump;
    gstrCompilerDumpFolder = "/tmp";
    if (!BuildFullProgram()) {
        state.SkipWithError("the program did not compile");
        return;
    }
    int64_t scans = 0;
    for (auto _ : state) {
        // One input is written per scan and the value flips every 64 scans, so scans 64 to 71
        // switch the eight inputs on one by one and scans 128 to 135 switch them off.
        gintPanelInputs[scans & 7] = static_cast<int16_t>((scans >> 6) & 1);
        pump.Advance(100);
        // Keeps the compiler from discarding the scan's result.
        benchmark::DoNotOptimize(PcScan(0));
        ++scans;
    }
    state.counters["scans_per_second"] = benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kIsRate);
    // A box during the scans means the program did not run normally, so the benchmark is reported
    // as an error with the box's text.
    if (!responder.shown().empty()) state.SkipWithError(responder.lastText().c_str());
}
BENCHMARK(BM_PcScan)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace lumora

BENCHMARK_MAIN();
