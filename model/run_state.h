// The live state of a PC simulation run: the operand image and the run-state records of
// the blocks. The model holds them because a new program and the purges reset parts of
// them; the simulation writes and reads them during a run.
#pragma once

#include <cstdint>

namespace lumora {

inline constexpr int kOperandImageSize = 501;  // indexes 0..500

// Set while a PC simulation or device monitoring runs: the editors refuse changes then.
inline bool gblnRunMode = false;

// Normally-open bases of the operand image (normally closed = NO base + count).
inline constexpr int kOperandBaseI = 0, kOperandBaseJ = 16, kOperandBaseK = 32, kOperandBaseL = 48;
inline constexpr int kOperandBaseZ = 64, kOperandBaseT = 72, kOperandBaseC = 104, kOperandBaseTimeSwitch = 136;
inline constexpr int kOperandBaseQ = 176, kOperandBaseU = 184, kOperandBaseV = 192, kOperandBaseW = 200;
inline constexpr int kOperandBaseX = 208, kOperandBaseH = 240, kOperandBaseA = 256, kOperandBaseP = 280;
inline constexpr int kOperandBaseM = 312;
inline constexpr int kOperandJoiningLink = 255;

extern int16_t gintOperandImage[kOperandImageSize];

struct TimerRunStateTable {
    float PresetSeconds1[16];
    float PresetSeconds2[16];
    double StartTime[16];  // run-clock second at which the current timing began
    double ElapsedSeconds[16];
    int16_t State[16];
};
extern TimerRunStateTable TimerRunState;

struct CounterRunStateTable {
    float Value[16];  // display units, compared with Preset
    float Preset[16];
    float Count[16];  // raw pulses (Telvik)
};
extern CounterRunStateTable CounterRunState;

struct HourMeterRunStateTable {
    int16_t State[4];  // 0 idle, 1 running, 2 reset, 3 reset all
    double PresetSeconds[4];
    double MaintenanceSeconds[4];
    double OperateSeconds[4];
    double MaintenanceStart[4];
    double OperateStart[4];
};
extern HourMeterRunStateTable HourMeterRunState;

}  // namespace lumora
