/*
 * Steps one state machine per used timer on each EvaluateTimers call and writes the result to the
 * operand image. The dispatcher turns the stored code into a mode and calls its evaluator, which
 * reads trigger, reset, presets and change flags through a Timer view. State, start mark and
 * elapsed time live in shared run tables, so nothing is carried in locals. The output follows the
 * state found on entry, so many transitions reach the contact one scan later.
 */
#include "simulation/timers.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "simulation/run_tables.h"

#include <cmath>

namespace lumora {

namespace {

// The view of one timer during its evaluation.
struct Timer {
    int16_t n;
    int16_t& state() const { return TimerRunState.State[n]; }
    double& elapsed() const { return TimerRunState.ElapsedSeconds[n]; }
    double& start() const { return TimerRunState.StartTime[n]; }
    double p1() const { return TimerRunState.PresetSeconds1[n]; }
    double p2() const { return TimerRunState.PresetSeconds2[n]; }
    bool trig() const { return CoilTables.TT[n] != kNoLine && LineOn(CoilTables.TT[n]); }
    bool trigBefore() const { return CoilTables.TT[n] != kNoLine && LineWasOn(CoilTables.TT[n]); }
    bool rising() const { return trig() && !trigBefore(); }
    bool rst() const { return LineOn(CoilTables.RT[n]); }
    bool baseChanged() const { return gintTimerBaseChanged[n] != 0; }
    bool presetChanged() const { return gintTimerPresetChanged[n] != 0; }
    int16_t& await() const { return gintTimerAwaitEdge[n]; }
    int16_t& dropped() const { return gintTimerTriggerDropped[n]; }
    // Contact and inverse contact lie 16 entries apart and must change together, since isOn()
    // accepts only the pair 1 and 0.
    void on() const {
        gintOperandImage[kOperandBaseT + n] = 1;
        gintOperandImage[kOperandBaseT + 16 + n] = 0;
    }
    void off() const {
        gintOperandImage[kOperandBaseT + n] = 0;
        gintOperandImage[kOperandBaseT + 16 + n] = 1;
    }
    bool isOn() const {
        return gintOperandImage[kOperandBaseT + n] == 1 && gintOperandImage[kOperandBaseT + 16 + n] == 0;
    }
    void clearFlags() const {
        gintTimerBaseChanged[n] = 0;
        gintTimerPresetChanged[n] = 0;
    }
    void mark() const { start() = RunClockSeconds(); }
    // Times are compared in whole hundredths of a second, the resolution of the run clock, so
    // that a preset held in single precision (0.1 s) is reached at the hundredth it names.
    static long long Hundredths(double seconds) { return std::llround(seconds * 100.0); }
    // Rounding is to the nearest hundredth: 2.996 s gives 300 and already meets a preset of 3 s,
    // while 2.994 s gives 299 and does not.
    static bool Reached(double time, double preset) { return Hundredths(time) >= Hundredths(preset); }
    static bool Beyond(double time, double preset) { return Hundredths(time) > Hundredths(preset); }
    // Stores the time since mark(), held at the preset once reached, so that expired() can test
    // the stored value: 5.2 s against a preset of 5 s is stored as 5.
    void timeAgainst(double preset) const {
        const double diff = RunClockSeconds() - start();
        elapsed() = Reached(diff, preset) ? preset : diff;
    }
    bool expired(double preset) const { return Reached(elapsed(), preset); }
    // Runs after the switch, so a reset wins over a transition made in the same scan; state 0
    // turns the output off in the next one.
    void resetCheck() const {
        if (rst()) state() = 0;
    }
};

}  // namespace

int TimerModeOfCode(int code) {
    if (IsTelvik()) return code >= 0 && code <= 13 ? code : -1;
    if (code >= 0 && code <= 3) return code;
    // Mode 4 has no code in this numbering, so 4 becomes 5 (kModeOnOff2) and 12 becomes 13
    // (kModeImpulseOnOff).
    if (code >= 4 && code <= 12) return code + 1;
    return -1;
}

void EvaluateTimers() {
    for (int16_t n = 0; n < kTimerCount; ++n) {
        // An unused timer keeps its state, elapsed time and contacts as they were.
        if (!(gbytTimerParams[n][0] & kFlagUsed)) continue;
        switch (TimerModeOfCode(gbytTimerParams[n][2])) {
            case kModeOnDelay:
                EvaluateOnDelayTimer(n);
                break;
            case kModeOffDelay:
                EvaluateOffDelayTimer(n);
                break;
            case kModeSinglePulse:
                EvaluateSinglePulseTimer(n);
                break;
            case kModeOnOff1:
                EvaluateOnOffTimer1(n);
                break;
            case kModeOffOn1:
                EvaluateOffOnTimer1(n);
                break;
            case kModeOnOff2:
                EvaluateOnOffTimer2(n);
                break;
            case kModeOffOn2:
                EvaluateOffOnTimer2(n);
                break;
            case kModeDelayedImpulse:
                EvaluateDelayedImpulseTimer(n);
                break;
            case kModeLeadingEdge1:
                EvaluateLeadingEdgeTimer1(n);
                break;
            case kModeLeadingEdge2:
                EvaluateLeadingEdgeTimer2(n);
                break;
            case kModeTrailingEdge1:
                EvaluateTrailingEdgeTimer1(n);
                break;
            case kModeTrailingEdge2:
                EvaluateTrailingEdgeTimer2(n);
                break;
            case kModeSignalOffOn:
                EvaluateSignalOffOnTimer(n);
                break;
            case kModeImpulseOnOff:
                EvaluateImpulseOnOffTimer(n);
                break;
            default:
                break;  // a code that names no mode: not evaluated
        }
    }
}

namespace {

// The opening of every evaluation: the phase byte, then the rule for a timer without a
// trigger coil. False when the evaluation ends there.
bool Begin(const Timer& t, bool twoPresets) {
    // Taken before this scan's transitions. The two-preset machines time preset 1 in state 1 and
    // preset 2 in state 2, and the text screen relies on that to choose the time base of the
    // elapsed time.
    gbytTimerPhase[t.n] = twoPresets ? static_cast<uint8_t>(t.state()) : uint8_t{0};
    if (CoilTables.TT[t.n] == kNoLine) {
        t.elapsed() = 0;
        return false;
    }
    return true;
}

// The start rule of the on-delay and of modes C, D and E: on the trigger level, or only on a
// rising edge after a time-base change.
bool StartsOnEdgeRule(const Timer& t) {
    // The value -1 is left by a time-base change in mid-run. The level rule would restart a timer
    // whose trigger is still held, so the line must go off and on again first.
    if (t.await() == 0) return t.trig();
    if (t.await() == -1 && t.rising()) {
        t.await() = 0;
        return true;
    }
    return false;
}

}  // namespace

// Elapsed time is measured from the start mark, not added up, so irregular scans do not distort
// it. A dropped trigger only sets state 0, where the next scan clears the elapsed time.
void StepTimerClock(int16_t n) {
    const Timer t{n};
    if (CoilTables.TT[n] == kNoLine) return;
    if (t.trig()) {
        t.timeAgainst(t.p1());
        if (t.expired(t.p1())) {
            t.on();
            t.state() = 2;
        }
    } else {
        t.state() = 0;
    }
}

// State 0 idles, 1 times and 2 holds the output. With a preset of 5 s and a trigger held from 0,
// the output comes on in the first scan that finds 5 s reached and goes off one scan after the
// trigger's drop is seen.
void EvaluateOnDelayTimer(int16_t n) {
    const Timer t{n};
    if (!Begin(t, false)) return;
    switch (t.state()) {
        case 0:
            // A held reset skips the start rule altogether, so a pending wait for a rising edge
            // stays in place.
            if (!t.rst() && StartsOnEdgeRule(t)) {
                t.state() = 1;
                t.mark();
            }
            t.off();
            // The next start reads the new values anyway; a flag left set would abort or hold up
            // that run in state 1.
            t.clearFlags();
            t.elapsed() = 0;
            break;
        case 1:
            if (t.baseChanged()) {
                t.state() = 0;
                t.elapsed() = 0;
                gintTimerBaseChanged[n] = 0;
                t.await() = -1;
                return;
            }
            // An edited preset keeps the start mark. Lowered from 10 s to 5 s at 6 s elapsed, the
            // timer ends in this scan; raised to 15 s, it runs on in the next.
            if (t.presetChanged()) {
                if (t.expired(t.p1())) {
                    t.elapsed() = t.p1();
                    StepTimerClock(n);
                }
                gintTimerPresetChanged[n] = 0;
                return;
            }
            if (t.rst())
                t.state() = 0;
            else
                StepTimerClock(n);
            break;
        case 2:
            if (t.rst()) t.state() = 0;
            if (!t.trig()) t.state() = 0;
            if (t.baseChanged()) t.state() = 0;
            t.clearFlags();
            t.elapsed() = t.p1();
            break;
        default:
            break;
    }
}

// State 1 holds the output while the trigger is on, state 2 times the delay after the release with
// the contact still on, and state 3 switches it off. With 3 s and a release at 10, expiry is found
// at 13 and the contact opens one scan later.
void EvaluateOffDelayTimer(int16_t n) {
    const Timer t{n};
    if (!Begin(t, false)) return;
    switch (t.state()) {
        case 0:
            if (t.trig()) t.state() = 1;
            t.off();
            t.elapsed() = 0;
            break;
        case 1:
            t.on();
            if (t.trig()) {
                t.elapsed() = 0;
            } else {
                t.state() = 2;
                t.mark();
            }
            break;
        case 2:
            if (t.baseChanged()) {
                t.state() = 0;
                gintTimerBaseChanged[n] = 0;
                break;
            }
            t.timeAgainst(t.p1());
            if (t.expired(t.p1())) t.state() = 3;
            // Tested after the expiry, so a trigger returning in that very scan keeps the output
            // on.
            if (t.trig()) t.state() = 1;
            break;
        case 3:
            if (t.trig()) t.state() = 1;
            t.off();
            t.elapsed() = 0;
            break;
        default:
            break;
    }
    t.resetCheck();
}

// State 1 does not look at the trigger, so an early release does not shorten the pulse. State 2
// waits for the release, so a held trigger gives no second pulse.
void EvaluateSinglePulseTimer(int16_t n) {
    const Timer t{n};
    if (!Begin(t, false)) return;
    switch (t.state()) {
        case 0:
            if (StartsOnEdgeRule(t)) {
                t.state() = 1;
                t.mark();
            }
            t.off();
            t.elapsed() = 0;
            t.clearFlags();
            break;
        case 1:
            if (t.baseChanged()) {
                gintTimerBaseChanged[n] = 0;
                t.state() = 0;
                t.await() = -1;
                break;
            }
            t.on();
            t.timeAgainst(t.p1());
            if (t.expired(t.p1())) t.state() = 2;
            break;
        case 2:
            t.off();
            if (!t.trig()) t.state() = 0;
            t.clearFlags();
            t.elapsed() = t.p1();
            break;
        default:
            break;
    }
    t.resetCheck();
}

namespace {

// A firstState of 1 begins with the on phase (preset 1), 2 with the off phase (preset 2). Once
// started, the cycle ignores the trigger and runs until a reset or time-base change. With presets
// of 2 s and 3 s and firstState 1, the output is on to about 2 s, off to 5 s, then on again.
void OnOffCycle1(int16_t n, int16_t firstState) {
    const Timer t{n};
    if (!Begin(t, true)) return;
    switch (t.state()) {
        case 0:
            if (StartsOnEdgeRule(t)) {
                t.state() = firstState;
                t.mark();
            }
            t.off();
            t.elapsed() = 0;
            t.clearFlags();
            break;
        case 1:
        case 2:
            if (t.baseChanged()) {
                gintTimerBaseChanged[n] = 0;
                t.await() = -1;
                t.state() = 0;
                break;
            }
            if (t.state() == 1) {
                t.on();
                t.timeAgainst(t.p1());
                if (t.expired(t.p1())) {
                    t.state() = 2;
                    // The next phase is timed from the scan that noticed the expiry, so scan
                    // delays add up over the cycles.
                    t.mark();
                }
            } else {
                t.off();
                t.timeAgainst(t.p2());
                if (t.expired(t.p2())) {
                    t.state() = 1;
                    t.mark();
                }
            }
            break;
        default:
            break;
    }
    t.resetCheck();
}

// Alternates like OnOffCycle1, but the trigger must stay on: its drop ends the cycle, and a reset
// parks the timer in state 3 until the trigger is released.
void OnOffCycle2(int16_t n, int16_t firstState) {
    const Timer t{n};
    if (!Begin(t, true)) return;
    switch (t.state()) {
        case 0:
            if (t.trig()) {
                t.state() = firstState;
                t.mark();
            }
            t.off();
            t.elapsed() = 0;
            t.clearFlags();
            break;
        case 1:
            if (t.baseChanged()) {
                gintTimerBaseChanged[n] = 0;
                t.state() = 0;
                return;
            }
            t.on();
            t.timeAgainst(t.p1());
            if (t.expired(t.p1())) {
                t.state() = 2;
                t.mark();
            }
            if (!t.trig()) t.state() = 0;
            // Placed last so that the reset wins over both the phase change and the trigger drop.
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 2:
            t.off();
            t.timeAgainst(t.p2());
            if (t.expired(t.p2())) {
                t.state() = 1;
                t.mark();
            }
            if (!t.trig()) t.state() = 0;
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 3:
            if (!t.trig()) t.state() = 0;
            if (t.rst()) t.elapsed() = 0;
            t.off();
            break;
        default:
            break;
    }
}

// Gives one pulse of preset 1 when the trigger comes on; endsOnDrop cuts it short when the trigger
// goes. State 0 does not clear the elapsed time by itself, so the last value stays until the next
// start or a reset.
void LeadingEdge(int16_t n, bool endsOnDrop) {
    const Timer t{n};
    if (!Begin(t, false)) return;
    switch (t.state()) {
        case 0:
            if (t.trig()) {
                t.state() = 1;
                t.mark();
                t.elapsed() = 0;
            }
            if (t.rst()) t.elapsed() = 0;
            t.off();
            t.clearFlags();
            break;
        case 1:
            if (t.baseChanged()) {
                gintTimerBaseChanged[n] = 0;
                t.state() = 0;
                return;
            }
            t.on();
            t.timeAgainst(t.p1());
            if (t.expired(t.p1())) t.state() = 2;
            if (endsOnDrop && !t.trig()) t.state() = 0;
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 2:
            t.off();
            if (!t.trig()) t.state() = 0;
            if (t.rst()) t.state() = 3;
            t.clearFlags();
            t.elapsed() = t.p1();
            break;
        case 3:
            if (!t.trig()) t.state() = 0;
            if (t.rst()) t.elapsed() = 0;
            t.off();
            break;
        default:
            break;
    }
}

// The pulse follows the trigger's release. While the trigger is on, state 1 renews the start mark,
// so the pulse is timed from the last scan that saw it on.
void TrailingEdge(int16_t n, bool latchesPulse) {
    const Timer t{n};
    if (!Begin(t, false)) return;
    switch (t.state()) {
        case 0:
            if (t.trig()) t.state() = 1;
            t.off();
            t.clearFlags();
            if (latchesPulse) t.dropped() = 0;
            break;
        case 1: {
            if (t.baseChanged()) {
                gintTimerBaseChanged[n] = 0;
                t.state() = 0;
                return;
            }
            // With latchesPulse, the first scan of the pulse sets dropped to -1, and a returning
            // trigger cannot re-arm it. Without the latch, the return switches the output off and
            // the next release begins a full pulse.
            const bool armed = latchesPulse ? (t.dropped() != -1 && t.trig()) : t.trig();
            if (armed) {
                t.off();
                t.mark();
            } else {
                t.on();
                t.timeAgainst(t.p1());
                if (latchesPulse) t.dropped() = -1;
                if (t.expired(t.p1())) t.state() = 2;
            }
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 0;
            }
            break;
        }
        case 2:
            t.off();
            // Goes by way of state 0 because the drop latch is cleared there.
            if (t.trig()) t.state() = 0;
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 0;
            }
            t.clearFlags();
            t.elapsed() = t.p1();
            break;
        default:
            break;
    }
}

}  // namespace

void EvaluateOnOffTimer1(int16_t n) { OnOffCycle1(n, 1); }
void EvaluateOffOnTimer1(int16_t n) { OnOffCycle1(n, 2); }
void EvaluateOnOffTimer2(int16_t n) { OnOffCycle2(n, 1); }
void EvaluateOffOnTimer2(int16_t n) { OnOffCycle2(n, 2); }
void EvaluateLeadingEdgeTimer1(int16_t n) { LeadingEdge(n, false); }
void EvaluateLeadingEdgeTimer2(int16_t n) { LeadingEdge(n, true); }
void EvaluateTrailingEdgeTimer1(int16_t n) { TrailingEdge(n, true); }
void EvaluateTrailingEdgeTimer2(int16_t n) { TrailingEdge(n, false); }

// The delay comes first and is numbered 2 to match preset 2; state 1 is the impulse on preset 1,
// and state 3 waits for the trigger's release. With preset 2 at 4 s and preset 1 at 1 s, the
// output is on from about 4 s to 5 s.
void EvaluateDelayedImpulseTimer(int16_t n) {
    const Timer t{n};
    if (!Begin(t, true)) return;
    switch (t.state()) {
        case 0:
            if (t.trig()) {
                t.state() = 2;
                t.mark();
            }
            t.off();
            t.elapsed() = 0;
            t.dropped() = 0;
            t.clearFlags();
            break;
        case 2:
            t.timeAgainst(t.p2());
            if (t.expired(t.p2())) {
                t.on();
                t.state() = 1;
                t.mark();
            }
            // A release during the delay is only remembered, and the impulse still comes. A
            // trigger that then returns within the delay leads to state 0, where the delay starts
            // anew.
            if (!t.trig()) t.dropped() = -1;
            if (t.dropped() == -1 && t.trig()) t.state() = 0;
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 1:
            if (t.baseChanged()) {
                gintTimerBaseChanged[n] = 0;
                t.state() = 0;
                return;
            }
            t.timeAgainst(t.p1());
            if (t.expired(t.p1())) {
                t.off();
                t.elapsed() = 0;
                t.state() = 3;
            }
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 3:
            if (!t.trig()) t.state() = 0;
            t.off();
            break;
        default:
            break;
    }
}

// Delays both edges of the trigger by p: state 1 times switching on, state 2 switching off. With 3
// s, a signal of 2 s never reaches the output, and a gap of 2 s in a longer signal does not
// interrupt it.
void EvaluateSignalOffOnTimer(int16_t n) {
    const Timer t{n};
    if (!Begin(t, false)) return;
    const double p = t.p1();
    switch (t.state()) {
        case 0:
            if (t.trig()) {
                t.mark();
                t.state() = 1;
            }
            t.off();
            t.elapsed() = 0;
            break;
        case 1:
            if (t.baseChanged()) {
                gintTimerBaseChanged[n] = 0;
                t.state() = 0;
                return;
            }
            if (t.trig()) {
                // Since timeAgainst stops at p, elapsed time beyond it means the preset was
                // lowered; the larger value is kept and still counts as expired.
                if (!Timer::Beyond(t.elapsed(), p)) t.timeAgainst(p);
                if (t.expired(p)) t.on();
            }
            if (!t.trig()) {
                if (t.isOn()) {
                    t.mark();
                    t.elapsed() = 0;
                    t.state() = 2;
                } else {
                    t.elapsed() = 0;
                    t.state() = 0;
                }
            }
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 2:
            if (!Timer::Beyond(t.elapsed(), p)) t.timeAgainst(p);
            if (t.expired(p)) t.off();
            if (t.trig()) {
                // With the output still on, the gap was too short and the off delay starts over;
                // with it off, this is a new signal for state 1.
                if (t.isOn()) {
                    t.mark();
                    t.elapsed() = 0;
                } else {
                    t.mark();
                    t.elapsed() = 0;
                    t.state() = 1;
                }
            }
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 3: {
            const bool r = t.rst(), g = t.trig();
            if (r && !g) {
                t.state() = 0;
                t.off();
            } else if (!r && !g) {
                t.elapsed() = 0;
                t.state() = 0;
                t.off();
            } else if (r && g) {
                t.state() = 3;
                t.off();
            }
            break;
        }
        default:
            break;
    }
}

// Gives an impulse of length p at each change of the trigger. With 1 s and a trigger on from 0 to
// 5 s, the output is on from about 0 to 1 s and again from 5 to 6 s.
void EvaluateImpulseOnOffTimer(int16_t n) {
    const Timer t{n};
    if (!Begin(t, false)) return;
    const double p = t.p1();
    switch (t.state()) {
        case 0:
            if (t.trig()) {
                t.mark();
                t.state() = 1;
            }
            t.off();
            t.elapsed() = 0;
            break;
        case 1:
            if (t.baseChanged()) {
                gintTimerBaseChanged[n] = 0;
                t.state() = 0;
                return;
            }
            // Written first and taken back by off() after expiry, so the state need not record
            // whether the impulse is over.
            t.on();
            if (t.trig()) {
                if (!Timer::Beyond(t.elapsed(), p)) t.timeAgainst(p);
                if (t.expired(p)) t.off();
            }
            if (!t.trig()) {
                t.mark();
                t.elapsed() = 0;
                t.state() = 2;
            }
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 2:
            if (t.baseChanged()) {
                t.state() = 0;
                gintTimerBaseChanged[n] = 0;
                return;
            }
            t.on();
            if (!Timer::Beyond(t.elapsed(), p)) t.timeAgainst(p);
            if (t.expired(p)) t.off();
            if (t.trig()) t.state() = 0;
            if (t.rst()) {
                t.elapsed() = 0;
                t.state() = 3;
            }
            break;
        case 3: {
            const bool r = t.rst(), g = t.trig();
            // A release under an active reset returns to idle without an impulse; a release after
            // the reset has gone starts the switch-off impulse.
            if (r && !g) t.state() = 0;
            if (!r && !g) {
                t.mark();
                t.state() = 2;
            }
            t.off();
            break;
        }
        default:
            break;
    }
}

}  // namespace lumora
