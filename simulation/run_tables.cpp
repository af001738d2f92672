#include "simulation/run_tables.h"

#include "platform/pump.h"

#include <cmath>
#include <ctime>

namespace lumora {

CompiledNetworkTables CompiledNetwork;
CoilTablesRecord CoilTables;
NetworkResultsRecord gintNetworkResults;
uint8_t gbytTimerPhase[16];
int16_t gintTimerAwaitEdge[16];
int16_t gintTimerTriggerDropped[16];
int16_t gintTimerBaseChanged[16];
int16_t gintTimerPresetChanged[16];
int16_t gintAnalogInputs[8];
int16_t gintPanelInputs[32];
SimulationHooks gSimulationHooks;

namespace {
inline bool ValidLine(int16_t line) {
    if (line == kNoLine) return false;
    if (line < 0 || line >= kNetworkTableSize) throw ScanError("Subscript out of range");
    return true;
}
}  // namespace

bool LineOn(int16_t line) { return ValidLine(line) && gintNetworkResults.Or3[line] != 0; }

bool LineWasOn(int16_t line) { return ValidLine(line) && gintNetworkResults.PreviousOr3[line] != 0; }

double RunClockSeconds() {
    const int64_t hundredths = Pump().MonotonicMicros() / 10'000;
    return static_cast<double>(hundredths) / 100.0;
}

// NOLINTNEXTLINE(bugprone-integer-division): whole seconds, the fraction dropped on purpose
double RunClockWholeSeconds() { return static_cast<double>(Pump().MonotonicMicros() / 1'000'000); }

const std::tm& LocalCalendarTime() {
    static std::time_t readAt = -1;
    static std::tm local{};
    const std::time_t now = std::time(nullptr);
    if (now != readAt) {
        // localtime_r, unlike localtime, leaves the time zone as it was first looked up
        // instead of looking at the zone file again on every call.
        if (!localtime_r(&now, &local)) local = std::tm{};
        readAt = now;
    }
    return local;
}

LocalClockReading PcLocalClock::Read() {
    const std::tm& local = LocalCalendarTime();
    const int weekday = local.tm_wday == 0 ? 7 : local.tm_wday;  // Sunday 0 -> 7
    return {weekday, local.tm_hour, local.tm_min};
}

LocalClockReading ReadLocalClock() { return LocalClockSlot().Get()->Read(); }

}  // namespace lumora
