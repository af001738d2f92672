// The 16 timers of the PC simulation: the dispatcher and one state machine per timing mode
// (14 in the Telvik build, 13 in the Mardun build), timed on the run clock.
#pragma once

#include <cstdint>

namespace lumora {

// Telvik mode codes (the Mardun build has no code for Equal/Unequal OFF/ON 1; its codes 4..12
// are the Telvik codes 5..13).
enum TimerMode : int {
    kModeOnDelay = 0,
    kModeOffDelay = 1,
    kModeSinglePulse = 2,
    kModeOnOff1 = 3,
    kModeOffOn1 = 4,
    kModeOnOff2 = 5,
    kModeOffOn2 = 6,
    kModeDelayedImpulse = 7,
    kModeLeadingEdge1 = 8,
    kModeLeadingEdge2 = 9,
    kModeTrailingEdge1 = 10,
    kModeTrailingEdge2 = 11,
    kModeSignalOffOn = 12,
    kModeImpulseOnOff = 13,
};

// The Telvik mode of a stored mode code in this edition; -1 for a code that names no mode.
int TimerModeOfCode(int code);

// One scan of every used timer.
void EvaluateTimers();
// Mode A's timing of a timer whose trigger line is on.
void StepTimerClock(int16_t n);

void EvaluateOnDelayTimer(int16_t n);
void EvaluateOffDelayTimer(int16_t n);
void EvaluateSinglePulseTimer(int16_t n);
void EvaluateOnOffTimer1(int16_t n);
void EvaluateOffOnTimer1(int16_t n);
void EvaluateOnOffTimer2(int16_t n);
void EvaluateOffOnTimer2(int16_t n);
void EvaluateDelayedImpulseTimer(int16_t n);
void EvaluateLeadingEdgeTimer1(int16_t n);
void EvaluateLeadingEdgeTimer2(int16_t n);
void EvaluateTrailingEdgeTimer1(int16_t n);
void EvaluateTrailingEdgeTimer2(int16_t n);
void EvaluateSignalOffOnTimer(int16_t n);
void EvaluateImpulseOnOffTimer(int16_t n);

}  // namespace lumora
