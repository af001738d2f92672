// The program as the device simulator reads it. Simkel holds its program area in the Mardun
// block layout (counter entries of 5 bytes, no analog scaling, 13 timer modes), whichever
// program hands it over. The Mardun record is that layout already; a Telvik record has its
// blocks moved into it and its timer modes renumbered when the data file is written, and moved
// back when the file is read after the simulator closed. The Telvik hour meters go into an
// area of their own behind the program area (simkel/simkel_hour_meter_area.h), which the
// simulated device runs and saves, and come back from there. What Simkel does not hold
// (counter pulse scaling and decimal points, analog decimal points, analog scaling) comes back
// from the record that was handed over. The data file's own offsets stay: the 16-byte header,
// the program area from byte 16.
#pragma once

#include "model/program_image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lumora {

// Bytes of Simkel's program area.
inline constexpr int kSimulatorAreaSize = kImageSizeMardun;

// Telvik timer mode -> the simulator's mode. Modes 0 to 3 are the same; "Equal/Unequal OFF/ON 1"
// (4) has no counterpart and runs as "Equal/Unequal OFF/ON 2"; every later mode is one lower.
uint8_t ToSimulatorTimerMode(uint8_t telvikMode);
// The simulator's mode -> Telvik: from 4 on one higher.
uint8_t FromSimulatorTimerMode(uint8_t simulatorMode);

// `record` (a record of the current edition) in the simulator's layout; `area` gets
// kSimulatorAreaSize bytes, a Telvik record its hour-meter area behind them, and the rest of
// out up to the record size is zero.
void ToSimulatorLayout(const ProgramImage& record, ProgramImage& out);
// The simulator's `area` (kSimulatorAreaSize bytes) back into a record of the current edition;
// `handedOver` is the record written before the simulator started.
void FromSimulatorLayout(const uint8_t* area, const ProgramImage& handedOver, ProgramImage& out);
// The hour meters of the simulator's hour-meter area into a Telvik record `out`, when the area
// goes with `grid` (the simulator's ladder grid); otherwise (and in the Mardun edition) `out`
// keeps the hour meters it has.
void FromSimulatorHourMeters(const uint8_t* hourMeterArea, const uint8_t* grid, ProgramImage& out);

// What the panel handed to the simulator: the record of the program and its module bits.
struct SimulatorHandOver {
    std::string path;
    std::unique_ptr<ProgramImage> record = std::make_unique<ProgramImage>();
    uint8_t extensionBits = 0;
};

// Converts the current program (no byte swapping), writes the data file at
// GetImageFileName(gstrProgramPath) in the simulator's layout and keeps what was handed over.
// Throws ImageError; a conversion failure leaves any file as it was.
void WriteSimulatorProgram(SimulatorHandOver& handOver);

// Reads the data file back after the simulator ended. Unchanged (same module bits, same
// record) returns false and touches nothing. Changed: the record is checked into a scratch copy
// first (ImageError leaves the program as it was), then an undo step is recorded (which marks
// the program modified), the ladder, block tables and module flags are taken and the used
// flags recomputed; returns true.
bool ReadSimulatorProgramBack(const SimulatorHandOver& handOver);

// The same on the bytes of a data file (tests, fuzzing): header and at least the program area.
bool TakeSimulatorData(const uint8_t* data, size_t size, const SimulatorHandOver& handOver);

}  // namespace lumora
