/*
 * Steps a small state machine for each used hour meter once per scan, turning its enable and reset
 * lines into two accumulated times and a contact pair in the operand image. While a meter runs,
 * its times are not summed but taken as the run clock minus a stored start, so scan length adds no
 * error. The lines are OR3 results, so the networks have to be evaluated earlier in the same scan.
 */
#include "simulation/hour_meters.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "simulation/run_tables.h"

namespace lumora {

void EvaluateHourMeters() {
    if (!Series().hasHourMeters) return;
    for (int16_t n = 0; n < kHourMeterCount; ++n)
        if (gbytHourMeterParams[n][0] & kFlagUsed) StepHourMeter(n);
}

void StepHourMeter(int16_t n) {
    if (n < 0 || n >= kHourMeterCount) return;
    const int timeBase = (gbytHourMeterParams[n][0] >> 2) & 0x03;
    if (timeBase > 2) return;  // a time base no dialog writes: this meter is skipped
    const double limit = HourMeterLimit(timeBase);
    auto& h = HourMeterRunState;
    // A meter without an enable coil (link 255) is never enabled.
    const bool enable = LineOn(CoilTables.EH[n]);
    const bool reset = CoilTables.RH[n] != kNoLine && LineOn(CoilTables.RH[n]);
    const bool resetAll = CoilTables.AH[n] != kNoLine && LineOn(CoilTables.AH[n]);
    auto contact = [n](bool on) {
        gintOperandImage[kOperandBaseH + n] = on ? 1 : 0;
        gintOperandImage[kOperandBaseH + 4 + n] = on ? 0 : 1;
    };
    // A time that has reached the limit stays there until a reset clears it.
    auto advance = [&](double& time, double start) {
        if (time < limit) {
            const double d = RunClockWholeSeconds() - start;
            time = d >= limit ? limit : d;
        }
    };
    switch (h.State[n]) {
        case 0: {
            if (enable) {
                h.State[n] = 1;
                const double d = RunClockWholeSeconds();
                // Moving the start back by the time already counted lets the meter resume: at
                // clock 100 with 30 seconds counted the start is 70, so clock 105 gives 35.
                if (h.MaintenanceSeconds[n] < limit) h.MaintenanceStart[n] = d - h.MaintenanceSeconds[n];
                if (h.OperateSeconds[n] < limit) h.OperateStart[n] = d - h.OperateSeconds[n];
            }
            if (reset) h.MaintenanceSeconds[n] = 0;
            if (resetAll) {
                h.MaintenanceSeconds[n] = 0;
                h.OperateSeconds[n] = 0;
            }
            contact(h.MaintenanceSeconds[n] >= h.PresetSeconds[n]);
            break;
        }
        case 1:
            if (!enable) {
                h.State[n] = 0;
                break;
            }
            advance(h.MaintenanceSeconds[n], h.MaintenanceStart[n]);
            advance(h.OperateSeconds[n], h.OperateStart[n]);
            if (h.MaintenanceSeconds[n] >= h.PresetSeconds[n]) contact(true);
            if (reset) h.State[n] = 2;
            // Tested after the plain reset, so reset all wins when both lines are on.
            if (resetAll) h.State[n] = 3;
            break;
        case 2:
            contact(false);
            h.MaintenanceSeconds[n] = 0;
            advance(h.OperateSeconds[n], h.OperateStart[n]);
            // Release goes through state 0, where an enable that is still on sets a new start from
            // the cleared maintenance time.
            if (CoilTables.RH[n] != kNoLine && !LineOn(CoilTables.RH[n])) h.State[n] = 0;
            if (resetAll) h.State[n] = 3;
            break;
        case 3:
            contact(false);
            h.MaintenanceStart[n] = 0;
            h.OperateStart[n] = 0;
            h.MaintenanceSeconds[n] = 0;
            h.OperateSeconds[n] = 0;
            if (CoilTables.AH[n] != kNoLine && !LineOn(CoilTables.AH[n])) h.State[n] = 0;
            break;
        default:
            break;
    }
}

}  // namespace lumora
