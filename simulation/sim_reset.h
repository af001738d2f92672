// Before a run every element goes to its off state and the block presets are turned from
// their stored digits into the numbers the scan compares against.
#pragma once

#include <cstdint>

namespace lumora {

// Puts the operand image, the coil tables, the network results and the run state of the
// blocks into their state before a run. Retentive counters and retentive auxiliary relays
// keep their state.
void ResetSimulation();

// Every value the simulation folder holds as at start-up: the checker's rows and error, the
// compiled coil tables, the network results, the timers' edge state, the panel and analog
// inputs, the run's counts and device choice. The hook tables stay. For tests.
void ResetSimulationState();

// Presets: seconds for timers and hour meters, display units for counters. Also called by the
// block dialogs' update during a run.
void ConvertTimerPresets();
void ConvertCounterPresets();
void ConvertHourMeterPresets();

// Fills `list` (250 entries) with the offsets (0 = M1) of every retentive auxiliary-relay coil in
// rung order, the rest 255.
void ListRetentiveAuxRelays(uint8_t (&list)[250]);

}  // namespace lumora
