// The C interface of libsimkel.so, as the programs bind it by name at run time.
// Where the device firmware took a drawing context, RunInfiniteLoopFunction takes a
// pointer to a SimkelSurface (simkel_surface.h) cast to intptr_t; 0 draws nothing.
#pragma once
#include <stdint.h>

#include "simkel/simkel_surface.h"

#define SIMKEL_EXPORT __attribute__((visibility("default")))

extern "C" {
SIMKEL_EXPORT void InitialiseDLL(const char* path, uint16_t mode);
SIMKEL_EXPORT void StartDLLTimer(void);
SIMKEL_EXPORT void EndDLLTimer(void);
SIMKEL_EXPORT uint8_t RunInfiniteLoopFunction(intptr_t surface);
SIMKEL_EXPORT void SetNewKeyCode(uint8_t key);
SIMKEL_EXPORT void ResetNewKeyCode(uint8_t key);
SIMKEL_EXPORT void UpdateVoltage_Base(uint16_t input7, uint16_t input8);
SIMKEL_EXPORT void UpdateVoltage_ExtA(uint16_t input7, uint16_t input8);
SIMKEL_EXPORT void UpdateVoltage_ExtB(uint16_t input7, uint16_t input8);
SIMKEL_EXPORT void UpdateVoltage_ExtC(uint16_t input7, uint16_t input8);
SIMKEL_EXPORT void UpdateInputs_Base(uint8_t mask);
SIMKEL_EXPORT void UpdateInputs_ExtA(uint8_t mask);
SIMKEL_EXPORT void UpdateInputs_ExtB(uint8_t mask);
SIMKEL_EXPORT void UpdateInputs_ExtC(uint8_t mask);
SIMKEL_EXPORT uint8_t UpdateOutputs_Base(void);
SIMKEL_EXPORT uint8_t UpdateOutputs_ExtA(void);
SIMKEL_EXPORT uint8_t UpdateOutputs_ExtB(void);
SIMKEL_EXPORT uint8_t UpdateOutputs_ExtC(void);

// For tests: a settable steady clock (manual != 0; milliseconds) and local time, and a copy
// of the screen buffer (48 glyph codes) and the icon row (28 bytes).
SIMKEL_EXPORT void SimkelSetTestClock(int32_t manual, uint64_t milliseconds);
SIMKEL_EXPORT void SimkelSetTestLocalTime(int32_t manual, int32_t year, int32_t month, int32_t day, int32_t hour,
                                          int32_t minute, int32_t second);
SIMKEL_EXPORT void SimkelReadScreen(uint16_t* cells48, uint8_t* iconRow28);
}
