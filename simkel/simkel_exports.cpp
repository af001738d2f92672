// The 18 exported functions of libsimkel.so, and three exports for tests.
#include <cstring>
#include <string>

#include "simkel/simkel_api.h"
#include "simkel/simkel_state.h"

using namespace lumora::simkel;

namespace {
// Module 0 is the base unit, 1 to 3 the extensions; their pairs lie at AnalogValue 1 and 2 up to 7
// and 8. Each voltage also drives an input bit with a dead band: above 235 sets it, below 150
// clears it, and between them it keeps its state, so 200 reads on after 240 but off after 100.
void Voltage(int module, uint16_t a, uint16_t b) {
    // Due ticks are caught up before the inputs change, so that they still see the old values.
    CatchUpTicks();
    gFw.AnalogValue[1 + 2 * module] = a;
    gFw.AnalogValue[2 + 2 * module] = b;
    uint8_t& in = gFw.InputByte[module];
    if (a < 150) in &= static_cast<uint8_t>(~0x40);
    if (a > 235) in |= 0x40;
    if (b < 150) in &= static_cast<uint8_t>(~0x80);
    if (b > 235) in |= 0x80;
}
void Inputs(int module, uint8_t mask) {
    CatchUpTicks();
    // Replaces all eight bits, including the two that Voltage drives, so of the two calls the
    // later one decides those bits.
    gFw.InputByte[module] = mask;
}
uint8_t Outputs(int module) {
    CatchUpTicks();
    return gFw.OutputByte[module];
}
}  // namespace

extern "C" {

SIMKEL_EXPORT void InitialiseDLL(const char* path, uint16_t mode) {
    // A second start releases what the first one made: its timer and its pens.
    gHost.timerRunning = false;
    gHost.pens = 0;
    // A null path counts as empty.
    std::string p = path ? path : "";
    gHost.dataPath = p;
    size_t cut = p.find_last_of("\\/");
    // The retained data lies beside the data file: "data/prog.dat" gives "data/RET.LAD", and a
    // bare file name gives "./RET.LAD".
    gHost.retainedPath = (cut == std::string::npos ? std::string(".") : p.substr(0, cut)) + "/RET.LAD";
    if (mode < 2) {
        gHost.originX = -5;
        gHost.originY = 125;
    }
    InitialiseSimulator();
    gFw.SimulatorMode = mode;
    if (mode < 2) gHost.pens = 2;
    // Inputs, voltages and outputs start at zero whatever InitialiseSimulator left in them, so the
    // host has to send its values after this call.
    std::memset(gFw.InputByte, 0, sizeof gFw.InputByte);
    std::memset(gFw.AnalogValue, 0, sizeof gFw.AnalogValue);
    std::memset(gFw.OutputByte, 0, sizeof gFw.OutputByte);
    ResetRefresh();
}

SIMKEL_EXPORT void StartDLLTimer(void) {
    gHost.timerRunning = true;
    // Counting starts from now, with the first tick due 50 later; time before the call isn't made
    // up.
    gHost.lastTick = GetTickCount();
    gHost.nextTickAt = gHost.lastTick + 50;
}

SIMKEL_EXPORT void EndDLLTimer(void) {
    // Has to come while timerRunning is still true, so that time up to this call counts.
    CatchUpTicks();
    gHost.timerRunning = false;
    gHost.pens = 0;
}

// Does a single pass despite its name, so the host has to call it again and again. The surface is
// set just for the duration of the call, and the status returned is the one after the pass.
SIMKEL_EXPORT uint8_t RunInfiniteLoopFunction(intptr_t surface) {
    CatchUpTicks();
    SetSurface(surface);
    FirmwarePass();
    LcdRefreshStep();
    SetSurface(0);
    return gFw.SimulatorStatus;
}

SIMKEL_EXPORT void SetNewKeyCode(uint8_t key) {
    CatchUpTicks();
    // In modes 2 and up a press is ignored; there ResetNewKeyCode delivers the key.
    if (gFw.SimulatorMode >= 2) return;
    gFw.KeyCode = key;
    gFw.KeyPressState = 1;
}

SIMKEL_EXPORT void ResetNewKeyCode(uint8_t key) {
    CatchUpTicks();
    if (gFw.SimulatorMode >= 2) {
        // The key code is passed on less 8, as a byte, and KeyPressState stays untouched.
        gFw.KeyCode = static_cast<uint8_t>(key - 8);
        return;
    }
    gFw.KeyCode = key;
    gFw.KeyPressState = 0;
}

SIMKEL_EXPORT void UpdateVoltage_Base(uint16_t a, uint16_t b) { Voltage(0, a, b); }
SIMKEL_EXPORT void UpdateVoltage_ExtA(uint16_t a, uint16_t b) { Voltage(1, a, b); }
SIMKEL_EXPORT void UpdateVoltage_ExtB(uint16_t a, uint16_t b) { Voltage(2, a, b); }
SIMKEL_EXPORT void UpdateVoltage_ExtC(uint16_t a, uint16_t b) { Voltage(3, a, b); }
SIMKEL_EXPORT void UpdateInputs_Base(uint8_t mask) { Inputs(0, mask); }
SIMKEL_EXPORT void UpdateInputs_ExtA(uint8_t mask) { Inputs(1, mask); }
SIMKEL_EXPORT void UpdateInputs_ExtB(uint8_t mask) { Inputs(2, mask); }
SIMKEL_EXPORT void UpdateInputs_ExtC(uint8_t mask) { Inputs(3, mask); }
SIMKEL_EXPORT uint8_t UpdateOutputs_Base(void) { return Outputs(0); }
SIMKEL_EXPORT uint8_t UpdateOutputs_ExtA(void) { return Outputs(1); }
SIMKEL_EXPORT uint8_t UpdateOutputs_ExtB(void) { return Outputs(2); }
SIMKEL_EXPORT uint8_t UpdateOutputs_ExtC(void) { return Outputs(3); }

SIMKEL_EXPORT void SimkelSetTestClock(int32_t manual, uint64_t milliseconds) {
    SetTestClock(manual != 0, milliseconds);
}

SIMKEL_EXPORT void SimkelSetTestLocalTime(int32_t manual, int32_t year, int32_t month, int32_t day, int32_t hour,
                                          int32_t minute, int32_t second) {
    SetTestLocalTime(manual != 0, year, month, day, hour, minute, second);
}

// Copies the state as it stands, without catching up ticks. Either pointer may be null to skip
// that part; otherwise the buffer must hold the full array.
SIMKEL_EXPORT void SimkelReadScreen(uint16_t* cells48, uint8_t* iconRow28) {
    if (cells48) std::memcpy(cells48, gFw.ScreenBuffer, sizeof gFw.ScreenBuffer);
    if (iconRow28) std::memcpy(iconRow28, gFw.IconRow, sizeof gFw.IconRow);
}

}  // extern "C"
