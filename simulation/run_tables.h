// The shared state of a PC simulation run besides the operand image (model/run_state.h):
// the compiled series/parallel tables, the coil tables, the network results of a scan, the
// timers' display and edge flags, the simulated panel's inputs, the run clock and the hooks
// by which the scan reaches the windows that show it.
#pragma once

#include "platform/hook.h"
#include "platform/service_slot.h"

#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace lumora {

// A fault that ends a scan (an index outside a table, a division by zero): the scan shows
// its description and gives 1.
struct ScanError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int kNetworkTableSize = 250;
inline constexpr int kPairTableSize = 500;
// A coil-table entry, operand or line that names no OR3 group.
inline constexpr int16_t kNoLine = 255;

// The compiler's output: networks and the five levels OR1, AND1, OR2, AND2, OR3.
struct CompiledNetworkTables {
    int16_t NetworkCount;
    int16_t NetworkStart[kNetworkTableSize];
    int16_t NetworkEnd[kNetworkTableSize];
    int16_t Or1Operands[kNetworkTableSize];
    int16_t Or1InputCount[kNetworkTableSize];
    int16_t Or1OutputRung[kNetworkTableSize];
    int16_t Or1Count;
    int16_t And1Rung[kNetworkTableSize];
    int16_t And1Pairs[kPairTableSize];
    int16_t And1Count;
    int16_t Or2Inputs[kNetworkTableSize];
    int16_t Or2InputCount[kNetworkTableSize];
    int16_t Or2OutputRung[kNetworkTableSize];
    int16_t Or2Count;
    int16_t And2Rung[kNetworkTableSize];
    int16_t And2Pairs[kPairTableSize];
    int16_t And2Count;
    int16_t Or3Inputs[kNetworkTableSize];
    int16_t Or3InputCount[kNetworkTableSize];
    int16_t Or3OutputRung[kNetworkTableSize];
    int16_t Or3Count;
};
extern CompiledNetworkTables CompiledNetwork;

// Per coil function and element (index = element number - 1) the OR3 group that drives it.
struct CoilTablesRecord {
    int16_t QD[4], QP[4], QS[4], QR[4];
    int16_t UD[4], UP[4], US[4], UR[4];
    int16_t VD[4], VP[4], VS[4], VR[4];
    int16_t WD[4], WP[4], WS[4], WR[4];
    int16_t MD[64], MP[64], MS[64], MR[64];
    int16_t TT[16], RT[16];
    int16_t XD[16], XR[16];
    int16_t CC[16], RC[16], DC[16];
    int16_t EH[4], RH[4], AH[4];  // hour meters (Telvik)
};
extern CoilTablesRecord CoilTables;

// The results of one scan by group or term, and the OR3 results of the scan before.
struct NetworkResultsRecord {
    int16_t Or1[kNetworkTableSize];
    int16_t And1[kNetworkTableSize];
    int16_t Or2[kNetworkTableSize];
    int16_t And2[kNetworkTableSize];
    int16_t Or3[kNetworkTableSize];
    int16_t PreviousOr3[kNetworkTableSize];
};
extern NetworkResultsRecord gintNetworkResults;

// True when line (an OR3 group number) is a group whose result of this scan is 1; false for
// 255 (no such coil); a line outside the result tables throws ScanError.
bool LineOn(int16_t line);
// The same for the previous scan's result.
bool LineWasOn(int16_t line);

// Which preset a timer's elapsed time belongs to (0/1 first, 2 or more second).
extern uint8_t gbytTimerPhase[16];
// -1: the timer may start only on a rising edge of its trigger line.
extern int16_t gintTimerAwaitEdge[16];
// -1: the trigger line was seen off since the timer started (modes H and K).
extern int16_t gintTimerTriggerDropped[16];
// Set to -1 by the timer dialog when it stores a changed time base or preset digit.
extern int16_t gintTimerBaseChanged[16];
extern int16_t gintTimerPresetChanged[16];

// Raw counts of the analog inputs V1..V8 (0..1000 Telvik, 0..1023 Mardun), written by the
// Simulate IO panel.
extern int16_t gintAnalogInputs[8];
// The Simulate IO panel's 32 input check boxes (0-7 I, 8-15 J, 16-23 K, 24-31 L); 1 = ticked.
extern int16_t gintPanelInputs[32];

// The run clock: seconds with hundredths from the installed pump's monotonic clock, in double
// precision, so that it never steps back and keeps its hundredths over long runs.
double RunClockSeconds();
// Whole seconds of the same clock (the hour meters' present time).
double RunClockWholeSeconds();

// The PC's local calendar time, read again only when the second has changed; the time zone
// is looked up once for the process.
const std::tm& LocalCalendarTime();

// The PC's local weekday (1 Monday .. 7 Sunday), hour and minute.
struct LocalClockReading {
    int weekday;
    int hour;
    int minute;
};
// The local clock the scan's time switches read: the PC's own unless another is installed in
// LocalClockSlot (a test's fake clock).
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalClockReading Read() = 0;
};
class PcLocalClock : public LocalClock {
public:
    LocalClockReading Read() override;
};
inline ServiceSlot<LocalClock, PcLocalClock> gLocalClockSlot{"LocalClockSlot"};
inline ServiceSlot<LocalClock, PcLocalClock>& LocalClockSlot() { return gLocalClockSlot; }
// What the installed local clock reads now.
LocalClockReading ReadLocalClock();

// What the scan calls outside this subsystem. A null hook is skipped: without a device
// screen the scan's last step counts as rendered.
struct SimulationHooks {
    Hook<void()> showSimulatedOutputs{"SimulationHooks.showSimulatedOutputs",
                                      "I_O_form"};  // the Simulate IO panel's lamps
    Hook<bool()> evaluateSoftTextScreen{"SimulationHooks.evaluateSoftTextScreen",
                                        "run_text_form"};  // the device screen; false = failed
};
extern SimulationHooks gSimulationHooks;

// The number of five stored decimal digits, most significant first (block presets, counter
// scaling fields).
inline int32_t FiveDigitNumber(const uint8_t* d) { return d[0] * 10000 + d[1] * 1000 + d[2] * 100 + d[3] * 10 + d[4]; }

}  // namespace lumora
