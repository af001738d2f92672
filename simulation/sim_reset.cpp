/*
 * Puts the shared run tables into a defined state and works out the block presets from their
 * stored digits. The order matters: ResetSimulation zeroes presets, so the Convert functions must
 * run after it, as PrepareSimulation does, or those values would stay 0. ListRetentiveAuxRelays
 * reads the ladder cells to tell the reset which relays to spare. ResetSimulationState is a
 * separate path that clears the checker, compiler and run globals.
 */
#include "simulation/sim_reset.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"
#include "simulation/run_tables.h"
#include "simulation/sim_run.h"

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

// Every normally-open entry 0 and normally-closed entry 1, kind by kind.
struct KindRange {
    // A kind takes 2 * count image entries from noBase: the open ones first, then the closed ones.
    int noBase, count;
};
// H and M are left out on purpose: H is reset for Telvik only, and M has to respect the retentive
// relays.
constexpr KindRange kImageKinds[] = {
    {kOperandBaseI, 8},  {kOperandBaseJ, 8},  {kOperandBaseK, 8},           {kOperandBaseL, 8},  {kOperandBaseZ, 4},
    {kOperandBaseT, 16}, {kOperandBaseC, 16}, {kOperandBaseTimeSwitch, 16}, {kOperandBaseQ, 4},  {kOperandBaseU, 4},
    {kOperandBaseV, 4},  {kOperandBaseW, 4},  {kOperandBaseX, 16},          {kOperandBaseA, 12}, {kOperandBaseP, 16},
};

// n counts from 0. For a kind of 8, element 3 has n = 2, so noBase + 2 becomes 0 and noBase + 10
// becomes 1; the two entries must always be opposites.
void SetOff(int noBase, int count, int n) {
    gintOperandImage[noBase + n] = 0;
    gintOperandImage[noBase + count + n] = 1;
}

}  // namespace

// A relay driven by several retentive coils, such as a set and a reset, is listed once per coil.
// Each rung adds at most one entry, so kRungCount must not exceed 250.
void ListRetentiveAuxRelays(uint8_t (&list)[250]) {
    std::fill(std::begin(list), std::end(list), uint8_t{255});
    int next = 0;
    for (int r = 0; r < kRungCount; ++r) {
        const int16_t* cells = &gintLadderCells[r * kRungCells];
        if (cells[kCoilKindColumn] != kKindRelayM) continue;
        const int16_t f = cells[kCoilFunctionColumn];
        if (f != kCoilLevelRetentive && f != kCoilSetRetentive && f != kCoilResetRetentive) continue;
        const int offset = ElementIndexOf(cells[kCoilNumberColumn]);
        if (offset < 0 || offset >= 64) continue;  // a number that names no relay keeps nothing
        list[next++] = static_cast<uint8_t>(offset);
    }
}

void ResetSimulation() {
    const bool telvik = IsTelvik();
    // The compiled coils go too, which is why PrepareSimulation compiles again after this reset.
    ClearCoilTables();
    for (const auto& kind : kImageKinds)
        for (int n = 0; n < kind.count; ++n) SetOff(kind.noBase, kind.count, n);
    if (telvik)
        for (int n = 0; n < 4; ++n) SetOff(kOperandBaseH, 4, n);
    // Auxiliary relays: every relay with a retentive coil keeps both of its entries.
    bool keep[64] = {};
    // On other series keep stays all false, so all 64 relays are switched off.
    if (telvik) {
        uint8_t list[250];
        ListRetentiveAuxRelays(list);
        // The 255 fillers fail this test, so the whole list can be walked without a length.
        for (uint8_t offset : list)
            if (offset < 64) keep[offset] = true;
    }
    for (int n = 0; n < 64; ++n)
        if (!keep[n]) SetOff(kOperandBaseM, 64, n);
    for (int c = 0; c < kCounterCount; ++c) {
        // A retentive counter keeps its count, but its image entries were already set off above
        // and its preset is cleared like the others.
        if (!(gbytCounterParams[c][0] & kCounterFlagRetentive)) {
            CounterRunState.Value[c] = 0;
            CounterRunState.Count[c] = 0;
        }
        CounterRunState.Preset[c] = 0;
    }
    for (int t = 0; t < kTimerCount; ++t) {
        TimerRunState.PresetSeconds1[t] = 0;
        TimerRunState.StartTime[t] = 0;
        TimerRunState.ElapsedSeconds[t] = 0;
        TimerRunState.State[t] = 0;
    }
    if (telvik)
        for (int h = 0; h < kHourMeterCount; ++h) {
            HourMeterRunState.PresetSeconds[h] = 0;
            HourMeterRunState.State[h] = 0;
        }
    auto& r = gintNetworkResults;
    std::fill(std::begin(r.Or1), std::end(r.Or1), int16_t{0});
    std::fill(std::begin(r.Or2), std::end(r.Or2), int16_t{0});
    std::fill(std::begin(r.Or3), std::end(r.Or3), int16_t{0});
    std::fill(std::begin(r.PreviousOr3), std::end(r.PreviousOr3), int16_t{0});
    if (gSimulationHooks.showSimulatedOutputs) gSimulationHooks.showSimulatedOutputs();
}

namespace {

// Seconds of four preset digits in a unit; false for an unknown unit (the preset stays).
bool PresetSeconds(int unit, const uint8_t* d, float& seconds) {
    switch (unit) {
        case 0:
            // Tenths of a second: digits 1 2 3 4 give 123.4 s.
            seconds = static_cast<float>((d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]) / 10.0);
            return true;
        case 1:
            // Minutes and seconds: 1 2 3 4 is 12 min 34 s, or 754 s.
            seconds = static_cast<float>(d[0] * 600 + d[1] * 60 + d[2] * 10 + d[3]);
            return true;
        case 2:
            // Hours and minutes: 1 2 3 4 is 12 h 34 min, or 45240 s.
            seconds = static_cast<float>(d[0] * 36000 + d[1] * 3600 + d[2] * 600 + d[3] * 60);
            return true;
        default:
            return false;
    }
}

}  // namespace

// Byte 1 packs both units: the low nibble goes with the digits at bytes 3 to 6, the high nibble
// with those at 7 to 10.
void ConvertTimerPresets() {
    for (int i = 0; i < kTimerCount; ++i) {
        const uint8_t* p = gbytTimerParams[i];
        float s;
        if (PresetSeconds(p[1] & 0x0F, p + 3, s)) TimerRunState.PresetSeconds1[i] = s;
    }
    for (int i = 0; i < kTimerCount; ++i) {
        const uint8_t* p = gbytTimerParams[i];
        float s;
        if (PresetSeconds((p[1] >> 4) & 0x0F, p + 7, s)) TimerRunState.PresetSeconds2[i] = s;
    }
}

void ConvertCounterPresets() {
    const bool scaling = Series().hasCounterScaling;
    for (int i = 0; i < kCounterCount; ++i) {
        const uint8_t* p = gbytCounterParams[i];
        const int32_t digits = FiveDigitNumber(p + 1);
        if (scaling) {
            // The top three bits give the decimal places, 0 to 7: digits 12345 with 2 places
            // become 123.45.
            const int places = (p[0] >> 5) & 0x07;
            CounterRunState.Preset[i] = static_cast<float>(digits / std::pow(10.0, places));
        } else {
            CounterRunState.Preset[i] = static_cast<float>(digits);
        }
    }
}

void ConvertHourMeterPresets() {
    if (!Series().hasHourMeters) return;
    for (int i = 0; i < kHourMeterCount; ++i) {
        const uint8_t* p = gbytHourMeterParams[i];
        // Multiplying before dividing keeps the product exact, and even 99999 * 3600 = 359996400
        // fits in 32 bits.
        const int32_t v = FiveDigitNumber(p + 1) * 3600;
        switch ((p[0] >> 2) & 0x03) {
            case 0:
                // Hundredths of an hour: 12345 is 123.45 h, or 444420 s.
                HourMeterRunState.PresetSeconds[i] = v / 100.0;
                break;
            case 1:
                HourMeterRunState.PresetSeconds[i] = v / 10.0;
                break;
            case 2:
                HourMeterRunState.PresetSeconds[i] = v;
                break;
            default:
                break;  // a time base the dialog never writes: that meter only is skipped
        }
    }
}

// The operand image and the counter, timer and hour meter run states are not assigned here;
// ResetSimulation handles those.
void ResetSimulationState() {
    gErrorRows.clear();
    gintErrorLine = gintErrorLocation = gintErrorSlot = 0;
    gstrErrorText.clear();
    gstrCompilerDumpFolder.assign(1, '.');  // assign: GCC 12 warns (-Wrestrict) of an overlap that cannot happen
    ClearCoilTables();
    gintNetworkResults = NetworkResultsRecord{};
    for (int t = 0; t < 16; ++t) {
        gbytTimerPhase[t] = 0;
        gintTimerAwaitEdge[t] = gintTimerTriggerDropped[t] = gintTimerBaseChanged[t] = gintTimerPresetChanged[t] = 0;
    }
    std::fill(std::begin(gintAnalogInputs), std::end(gintAnalogInputs), int16_t{0});
    std::fill(std::begin(gintPanelInputs), std::end(gintPanelInputs), int16_t{0});
    gblnWithDevice = gblnRunStartsWithDevice = false;
    gRunCounts = RunCounts{};
}

}  // namespace lumora
