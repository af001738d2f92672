// The run scan: inputs, Z keys, timers, counters, time switches, analog and compare
// blocks, relays, messages, the ladder and the outputs; and the retained counter data.
#include <cstring>

#include "editions/hour_meter_time_bases.h"
#include "simkel/simkel_state.h"

namespace lumora::simkel {

namespace {
// Runs one scan of the program over shared arrays indexed by element: state holds coil levels and
// the contact, drive tells which coils exist and remembers edges. RunScan copies the inputs in,
// works the blocks and relays, then the ladder, and the output coils last. A block thus acts on
// what stood in the arrays before this scan's ladder pass. Block settings come from records in
// gFw.prog, and running values live beside them in gFw. Retained counters are also kept in a file
// as two checksummed copies.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Lowest byte first, the order Le32 reads: 0x01020304 is stored as 04 03 02 01.
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Block numbers start at 1 and a record takes 7 bytes, so timer 3 begins 14 bytes into the table.
uint8_t* TimerRecord(int n) { return gFw.prog + kTimerRecords + 7 * (n - 1); }
uint8_t* CounterRecord(int n) { return gFw.prog + kCounterRecords + 5 * (n - 1); }
int Base(uint8_t row) { return ElementKindTable[row].Base; }
void Output(int e, bool on) { on ? SetOn(e) : SetOff(e); }
}  // namespace

void SyncRunState() {
    // The copy follows runFlags except when bit 0 is clear in both and bit 2 of the copy is clear
    // too. RunScan looks at the copy, not at runFlags.
    bool running = gFw.runFlags & 1;
    if (running != static_cast<bool>(gFw.RunStateCopy & 1) || (gFw.RunStateCopy & 4) || running)
        gFw.RunStateCopy = gFw.runFlags;
}

static void ReadInputsToImage() {
    // Bit i of module m becomes element 8 * m + i, so bit 3 of module 1 is element 11.
    for (int m = 0; m < 4; ++m)
        for (int i = 0; i < 8; ++i) Output(8 * m + i, (gFw.InputByte[m] >> i) & 1);
}

static void ScanZKeys() {
    int z = Base(gFw.rows.Z);
    // Leaving Z key mode must release all four contacts, or one held at that moment would stay on.
    if (!gFw.zKeyMode) {
        for (int i = 0; i < 4; ++i) SetOff(z + i);
        return;
    }
    int key;
    switch (gFw.LastKey) {
        case 5:
            key = 0;
            break;
        case 7:
            key = 1;
            break;
        case 0:
            key = 2;
            break;
        case 2:
            key = 3;
            break;
        default:
            // Another key leaves the Z contacts as they are, even if one is on.
            return;
    }
    // State 2 closes the contact of this key. Any other state opens all four, so a contact left by
    // an earlier key goes too.
    if (gFw.KeyPressState == 2) {
        SetOn(z + key);
    } else {
        for (int i = 0; i < 4; ++i) SetOff(z + i);
    }
}

// ---- timers -----------------------------------------------------------------------------
uint16_t TimerPresetInForce(int n, uint8_t* base) {
    const uint8_t* rec = TimerRecord(n);
    uint8_t mode = rec[2];
    // Modes 3 to 6 alternate between two presets. Phase bit 0 selects the second one, whose time
    // base is the high half of the same byte.
    if (mode >= 3 && mode <= 6 && (gFw.timers[n - 1].Phase & 1)) {
        *base = rec[1] >> 4;
        return Le16(rec + 5);
    }
    *base = rec[1] & 0x0F;
    return Le16(rec + 3);
}

void ResetTimers() {
    for (TimerState& t : gFw.timers) {
        t.Current = 0;
        t.Phase = 0;
        // Only the low four bits are edge and pulse flags of a run; the high half is kept.
        t.Control &= 0xF0;
    }
}

// Per timer, the reset coil comes first, then the edges of the enable coil, then the elapsed time,
// then the mode. In Control, bit 0 records an edge either way, bit 1 that the coil is on, bit 2
// that it was released, and bit 3 is used by some modes for a pulse or delay under way. In state,
// bit 2 marks a started run and bit 3 that time is counted.
static void TimerStage() {
    const uint32_t now = gFw.runAccumulator;
    for (int n = 1; n <= 16; ++n) {
        uint8_t* rec = TimerRecord(n);
        if (!(rec[0] & 1)) continue;
        const int e = Base(gFw.rows.T) + n - 1;
        uint8_t& s = gFw.state[e];
        uint8_t& d = gFw.drive[e];
        TimerState& t = gFw.timers[n - 1];
        const uint8_t mode = rec[2];
        const uint16_t p1 = Le16(rec + 3), p2 = Le16(rec + 5);
        if ((d & 2) && (s & 2)) {
            SetOff(e);
            s &= static_cast<uint8_t>(~0x0C);
            t.Current = 0;
            t.Phase = 0;
            t.Control &= static_cast<uint8_t>(~0x0D);
            // If mode 12 is reset with the coil held on, that fact is kept, so the later release
            // still counts as an edge and gives its pulse.
            if (mode == 12 && (s & 1))
                t.Control |= 2;
            else
                t.Control &= static_cast<uint8_t>(~2);
            // These modes are armed again, so a coil still held on starts them once the reset
            // ends. The others need the coil to go off and on first.
            if (mode <= 3 || mode == 9 || mode == 10)
                d |= 0x80;
            else
                d &= 0x7F;
            continue;
        }
        if (d & 1) {
            // While the coil is off, bit 7 of drive arms the next start. Bit 1 of Control makes
            // the release register once, not on every scan.
            if (!(s & 1)) {
                d |= 0x80;
                if (t.Control & 2) {
                    t.Control &= static_cast<uint8_t>(~2);
                    t.Control |= 5;
                }
            } else if (d & 0x80) {
                // A run already started isn't restarted by a new edge, so its time goes on. Modes
                // that want a restart clear bit 2 of state themselves.
                if (!(s & 4)) {
                    s |= 0x0C;
                    t.Current = 0;
                    t.Start = now;
                    Output(e, mode == 1 || mode == 2 || mode == 3 || mode == 4 || mode == 7 || mode == 8);
                    // Modes 3 and 4 begin with the contact on, which is the part timed by the
                    // second preset.
                    if (mode == 3 || mode == 4) t.Phase |= 1;
                    if (mode == 6) t.Phase &= static_cast<uint8_t>(~1);
                    // These modes time from the release, so counting waits although the run has
                    // started.
                    if (mode == 1 || mode == 9 || mode == 10) s &= static_cast<uint8_t>(~8);
                }
                d &= 0x7F;
                t.Control &= static_cast<uint8_t>(~4);
                t.Control |= 3;
            }
        }
        uint8_t base = 0;
        // Read after the start handling, because that may just have changed the phase.
        uint16_t preset = TimerPresetInForce(n, &base);
        gFw.timerBaseInForce[n - 1] = base;
        // Counting stops at the preset, so the value doesn't run on and wrap. The unsigned
        // subtraction gives the right span even when the millisecond count has passed its maximum.
        if ((s & 8) && t.Current < preset) {
            uint32_t elapsed = now - t.Start;
            if (base == 0) {
                t.Current = static_cast<uint16_t>(elapsed / 100);
            } else {
                uint16_t h = static_cast<uint16_t>(base == 1 ? elapsed / 1000 : elapsed / 60000);
                // Seconds or minutes are packed as two parts of 60: 125 seconds become 2 * 256 + 5
                // = 517. Packed this way, larger times still compare as larger.
                t.Current = static_cast<uint16_t>(((h / 60) & 0xFF) * 256 + h % 60);
            }
        }
        auto clearS = [&](uint8_t bits) { s &= static_cast<uint8_t>(~bits); };
        auto clearC = [&](uint8_t bits) { t.Control &= static_cast<uint8_t>(~bits); };
        switch (mode) {
            case 0:  // On-Delay
                if (s & 4) {
                    if (t.Current >= p1 && (s & 8)) {
                        SetOn(e);
                        clearS(8);
                        t.Current = p1;
                    }
                    // Checked after the timeout, so a release in the same scan wins and the
                    // contact ends off.
                    if (t.Control & 4) {
                        SetOff(e);
                        clearS(0x0C);
                        clearC(4);
                        t.Current = 0;
                    }
                }
                break;
            case 1:  // Off-Delay
                if (t.Control & 4) {
                    // Bit 2 of state is still set in the first scan after the release, so the
                    // delay is started once. Clearing it also lets a new enable restart the run
                    // and keep the contact on.
                    if (s & 4) {
                        t.Start = now;
                        t.Current = 0;
                        clearS(4);
                        s |= 8;
                    }
                    if (t.Current >= p1) {
                        SetOff(e);
                        clearS(0x0C);
                        t.Current = 0;
                        clearC(4);
                    }
                }
                break;
            case 2:
            case 7:
            case 8: {  // pulses
                if (!(t.Control & 8) && (s & 4)) t.Control |= 8;
                bool done = (t.Control & 8) && t.Current >= p1;
                // Modes 2 and 7 run their pulse to the end whatever the coil does; mode 8 also
                // ends it on release.
                if (done || (mode == 8 && (t.Control & 4))) {
                    SetOff(e);
                    clearS(0x0C);
                    clearC(8);
                    if (t.Current >= p1) t.Current = p1;
                }
                break;
            }
            case 3:
            case 4:
            case 5:
            case 6:  // cyclic
                // Modes 4 and 5 stop at once on release. Mode 3 cycles on until reset, and mode 6
                // handles the release further down.
                if ((t.Control & 4) && (mode == 4 || mode == 5)) {
                    SetOff(e);
                    clearS(0x0C);
                    clearC(4);
                    t.Phase &= static_cast<uint8_t>(~1);
                    t.Current = 0;
                }
                if (s & 8) {
                    if (t.Phase & 1) {
                        if (t.Current >= p2) {
                            // Mode 6 makes one pulse per start: off for the first preset, on for
                            // the second, then it stops here instead of beginning a new cycle.
                            if (mode == 6) clearS(0x0C);
                            t.Phase &= static_cast<uint8_t>(~1);
                            t.Start = now;
                            t.Current = 0;
                            Toggle(e);
                        }
                    } else if (t.Current >= p1) {
                        t.Phase |= 1;
                        // Blocks a restart while the pulse is on, even if the release during the
                        // delay had cleared the bit.
                        if (mode == 6) s |= 4;
                        t.Start = now;
                        t.Current = 0;
                        Toggle(e);
                    } else if ((t.Control & 4) && mode == 6) {
                        clearS(4);
                        clearC(4);
                    }
                }
                break;
            case 9:  // Trailing Edge Impulse 1
                // Bit 3 of Control keeps a second release from restarting the pulse. Such a
                // release is dropped when the pulse ends, because both bits are cleared together.
                if (!(t.Control & 8) && (t.Control & 4)) {
                    SetOn(e);
                    t.Start = now;
                    t.Current = 0;
                    s |= 8;
                    clearC(4);
                    t.Control |= 8;
                }
                if ((t.Control & 8) && t.Current >= p1) {
                    SetOff(e);
                    clearS(8);
                    clearC(0x0C);
                    t.Current = p1;
                }
                break;
            case 10:  // Trailing Edge Impulse 2
                // Unlike mode 9, a new release starts the time over, and switching the coil on
                // again cuts the pulse short.
                if (t.Control & 4) {
                    t.Start = now;
                    t.Current = 0;
                    SetOn(e);
                    s |= 8;
                    clearC(4);
                }
                if (t.Control & 2) {
                    SetOff(e);
                    clearS(8);
                }
                if (t.Current >= p1) {
                    SetOff(e);
                    clearS(8);
                    t.Current = p1;
                }
                break;
            case 11:  // Signal OFF/ON
                if (!(t.Control & 8)) {
                    if (t.Control & 1) {
                        t.Start = now;
                        t.Current = 0;
                        clearC(1);
                        t.Control |= 8;
                        s |= 8;
                    }
                } else if ((t.Control & 1) || t.Current >= p1) {
                    // A second edge before the preset cancels the delay, so an input change
                    // shorter than the preset leaves the contact alone. If edge and timeout meet
                    // in one scan, the timeout wins and the contact toggles.
                    if (t.Current >= p1) {
                        Toggle(e);
                        t.Current = p1;
                    } else {
                        t.Current = 0;
                    }
                    clearS(8);
                    clearC(0x09);
                }
                break;
            case 12:  // Impulse ON/OFF
                // Either edge starts a full pulse, and an edge during a pulse starts its time
                // over.
                if (t.Control & 1) {
                    t.Start = now;
                    t.Current = 0;
                    SetOn(e);
                    s |= 8;
                    clearC(1);
                    t.Control |= 8;
                } else if ((t.Control & 8) && t.Current >= p1) {
                    SetOff(e);
                    clearC(8);
                    clearS(8);
                    t.Current = p1;
                }
                break;
            default:
                break;  // a mode outside the table has no handler
        }
    }
}

// ---- counters and retained data ------------------------------------------------------------
namespace {
// Lists the counters that are both in use and retained. The ascending order fixes where a value
// lies in the file: with counters 2 and 5 retained, counter 5 is at byte 4 of a copy.
int RetainedSet(int* numbers) {
    int k = 0;
    for (int n = 1; n <= 16; ++n) {
        uint8_t f = CounterRecord(n)[0];
        if ((f & 1) && (f & 4)) numbers[k++] = n;
    }
    return k;
}

// A copy holds at most 16 * 4 value bytes and 2 checksum bytes, 66 in all, so the second copy at
// 86 begins right after the longest first one at 20. With no retained counter just the checksums
// are written.
void WriteCopies(const uint8_t* values, int length) {
    uint8_t cs[2];
    uint16_t sum = Checksum5(values, static_cast<size_t>(length));
    cs[0] = static_cast<uint8_t>(sum);
    cs[1] = static_cast<uint8_t>(sum >> 8);
    if (length) WriteRetentiveFile(values, 20, static_cast<uint8_t>(length));
    WriteRetentiveFile(cs, static_cast<uint16_t>(20 + length), 2);
    if (length) WriteRetentiveFile(values, 86, static_cast<uint8_t>(length));
    WriteRetentiveFile(cs, static_cast<uint16_t>(86 + length), 2);
}
}  // namespace

void SaveRetainedCounters() {
    gFw.retainedAccess = true;
    int numbers[16];
    int k = RetainedSet(numbers);
    uint8_t values[64];
    for (int i = 0; i < k; ++i) Put32(values + 4 * i, gFw.CounterValue[numbers[i]]);
    WriteCopies(values, 4 * k);
}

void ClearRetainedData() {
    gFw.retainedAccess = true;
    int numbers[16];
    int k = RetainedSet(numbers);
    // Zeros are written with a matching checksum, so the next load accepts them as valid values.
    uint8_t values[64] = {};
    WriteCopies(values, 4 * k);
    for (uint32_t& v : gFw.CounterValue) v = 0;
    ClearHourMeterTimes();
}

// Returns the number of values loaded when the checksum fits and 128 after five failed attempts.
// For copy 1 with a count other than 0 it loads nothing: it compares the copies, renews the second
// from the first if they differ, and returns 0.
int ReadRetainedCopy(int copy, int count) {
    gFw.retainedAccess = true;
    int numbers[16];
    const int k = RetainedSet(numbers);
    const uint16_t length = static_cast<uint16_t>(4 * k);
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Both copies are zeroed first: a missing or short file reads as a bad copy.
        uint8_t c0[66] = {}, c1[66] = {};
        ReadRetentiveFile(c0, 20, static_cast<uint16_t>(length + 2));
        ReadRetentiveFile(c1, 86, static_cast<uint16_t>(length + 2));
        if (copy == 1 && count != 0) {
            if (std::memcmp(c0, c1, static_cast<size_t>(4 * (count < k ? count : k))) != 0) {
                WriteRetentiveFile(c0, 86, static_cast<uint8_t>(length + 2));
            }
            return 0;
        }
        const uint8_t* c = copy == 0 ? c0 : c1;
        // The values are stored before the checksum is tested, so after a result of 128 the caller
        // has to discard them.
        for (int i = 0; i < k; ++i) gFw.CounterValue[numbers[i]] = Le32(c + 4 * i);
        if (Checksum5(c, length) == Le16(c + length)) return k;
    }
    return 128;
}

void LoadRetainedCounters() {
    int r0 = ReadRetainedCopy(0, 0);
    // The mask turns a failed 128 into 0, which makes this call load the second copy instead of
    // comparing. A good first copy passes its count and gets the second brought into line.
    int r1 = ReadRetainedCopy(1, r0 & 0x7F);
    if (r1 & 0x80)
        for (uint32_t& v : gFw.CounterValue) v = 0;
}

void ClearNonRetentiveCounters() {
    for (int n = 1; n <= 16; ++n)
        if (!(CounterRecord(n)[0] & 4)) gFw.CounterValue[n] = 0;
}

static void CounterStage() {
    bool changed = false;
    int retained = 0;
    for (int n = 1; n <= 16; ++n) {
        uint8_t* rec = CounterRecord(n);
        if (!(rec[0] & 1)) continue;
        const int e = Base(gFw.rows.C) + n - 1;
        uint8_t s = gFw.state[e];
        uint8_t& d = gFw.drive[e];
        uint32_t& v = gFw.CounterValue[n];
        bool reset = false;
        // Reset goes before counting and disarms the edge, so a count coil held on through a reset
        // must go off and on to count again.
        if ((d & 4) && (s & 4)) {
            v = 0;
            SetOff(e);
            d &= 0x7F;
            changed = true;
            reset = true;
        } else if (d & 1) {
            if (!(s & 1)) {
                d |= 0x80;
            } else if (d & 0x80) {
                d &= 0x7F;
                uint32_t before = v;
                // Bit 1 selects counting down. The value stops at 0 and 99999, and a pulse at
                // either end doesn't count as a change.
                if (s & 2) {
                    if (v) --v;
                } else if (v < 99999) {
                    ++v;
                }
                if (v != before) changed = true;
            }
        }
        // Left out in the scan of a reset, or a counter with preset 0 would switch its contact
        // straight back on.
        if (!reset) Output(e, v >= Le32(rec + 1));
        if (rec[0] & 4) ++retained;
    }
    // Saved once after the loop, so several counters changing in one scan cost one write of the
    // file.
    if (retained && changed) SaveRetainedCounters();
}

// ---- time switches, analog and compare blocks ------------------------------------------------
void TimeSwitchStage() {
    ReadDeviceClock();
    // Hour and minute are packed like the record's times, so 14:30 is 14 * 256 + 30 = 3614 and
    // plain comparison works.
    gFw.ClockNow = static_cast<uint16_t>(gFw.clkHour * 256 + gFw.clkMinute);
    const uint16_t now = gFw.ClockNow;
    const int W = gFw.clkWeekday;
    for (int n = 1; n <= 16; ++n) {
        const uint8_t* rec = gFw.prog + kTimeSwitchRecords + 7 * (n - 1);
        if (!(rec[0] & 1)) continue;
        const int e = Base(gFw.rows.S) + n - 1;
        const int F = rec[1], T = rec[2];
        const int next = T >= 7 ? 1 : T + 1;
        const uint16_t on = Le16(rec + 3), off = Le16(rec + 5);
        // The weekday range may run over the end of the week: from 6 to 2, day 7 is inside and day
        // 4 is not.
        bool inRange = F <= T ? (F <= W && W <= T) : (W >= F || W <= T);
        bool result;
        if (on < off) {
            result = inRange && on <= now && now < off;
        } else if (W == F) {
            // On the first day the hours before the off time belong to the night before, which is
            // outside the range unless the range covers the whole week.
            result = now >= on || (next == F && now < off);
        } else if (W == next) {
            // The day after the last one finishes its night: from 22:00 to 06:00 on days 1 to 5,
            // day 6 is still on until 06:00.
            result = now < off;
        } else {
            // Equal on and off times also end up here and give a contact that stays on through the
            // days in between.
            result = inRange && (now >= on || now < off);
        }
        Output(e, result);
    }
}

static void AnalogCompareStage() {
    for (int n = 1; n <= 12; ++n) {
        const uint8_t* rec = gFw.prog + kAnalogRecords + 6 * (n - 1);
        const int e = Base(gFw.rows.A) + n - 1;
        const bool withReference = rec[0] & 8;
        if (rec[1] > 8 || (!withReference && rec[2] > 8)) continue;  // channel outside the table
        uint16_t a = gFw.AnalogValue[rec[1]];
        uint16_t b = rec[2] <= 8 ? gFw.AnalogValue[rec[2]] : 0;
        // Stored before the fixed reference replaces b and before the in-use test, so what is
        // shown is the channel values, even for an unused block.
        gFw.AnalogShown[n][0] = a;
        gFw.AnalogShown[n][1] = b;
        if (!(rec[0] & 1)) continue;
        if (withReference) b = Le16(rec + 4);
        uint8_t& d = gFw.drive[e];
        int result = -1;  // -1 unchanged
        int diff = a > b ? a - b : b - a;
        // With both values at the same end of the scale, modes 0 and 1 switch off rather than hold
        // the last result.
        bool extremes = a == b && (a == 1023 || a == 0);
        switch (rec[3]) {
            case 0:
                result = a > b ? 1 : a < b ? 0 : (extremes ? 0 : -1);
                break;
            case 1:
                result = a < b ? 1 : a > b ? 0 : (extremes ? 0 : -1);
                break;
            case 2:
                // One step of slack stops flicker: against 500, 500 switches on, 499 keeps the
                // last result and 498 switches off.
                result = a >= b ? 1 : (b - a <= 1 ? -1 : 0);
                break;
            case 3:
                result = a <= b ? 1 : (a - b <= 1 ? -1 : 0);
                break;
            case 4:
                result = a == b ? 1 : diff == 1 ? -1 : 0;
                break;
            case 5:
                result = a == b ? 0 : diff == 1 ? -1 : 1;
                break;
            default:
                break;
        }
        if (result == 1) d |= 0x40;
        if (result == 0) d &= static_cast<uint8_t>(~0x40);
        // Bit 6 of drive holds the last decision, so an unchanged result repeats it.
        Output(e, d & 0x40);
    }
}

static void CompareCounterStage() {
    for (int n = 1; n <= 16; ++n) {
        const uint8_t* rec = gFw.prog + kCompareRecords + 7 * (n - 1);
        if (!(rec[0] & 1)) continue;
        const bool withReference = rec[0] & 8;
        // Counter numbers index CounterValue, so one outside 1 to 16 skips the block, and its
        // contact keeps its last level. The second number is checked only when it is used as one.
        if (rec[1] < 1 || rec[1] > 16) continue;
        if (!withReference && (rec[2] < 1 || rec[2] > 16)) continue;
        uint32_t x = gFw.CounterValue[rec[1]];
        uint32_t y = withReference ? Le32(rec + 3) : gFw.CounterValue[rec[2]];
        bool r;
        switch ((rec[0] >> 4) & 7) {
            case 0:
                r = x > y;
                break;
            case 1:
                r = x < y;
                break;
            case 2:
                r = x >= y;
                break;
            case 3:
                r = x <= y;
                break;
            case 4:
                r = x == y;
                break;
            case 5:
                r = x != y;
                break;
            default:
                r = false;
                break;
        }
        Output(Base(gFw.rows.P) + n - 1, r);
    }
}

// ---- hour meters ------------------------------------------------------------------------------
// Each meter in use counts how long its enable coil is on, in whole seconds of run time: the
// maintenance time (cleared by the reset coil) and the operate time (cleared only by reset all);
// its contact closes when the maintenance time reaches the preset. Counting runs from start
// references, so both times resume where they stood when the meter is enabled again.
void ResetHourMeterRuns() {
    // The times stay. With State 0 a meter still enabled works out new start references on its
    // next scan.
    for (HourMeterState& h : gFw.hourMeterRun) h.State = 0;
}

void ClearHourMeterTimes() {
    for (HourMeterState& h : gFw.hourMeterRun) h = HourMeterState{};
}

static void HourMeterStage() {
    if (!gFw.hourMetersPresent) return;
    const int64_t now = gFw.runAccumulator / 1000;  // whole seconds of run time
    for (int n = 0; n < kHourMeterCount; ++n) {
        const uint8_t* rec = gFw.hourMeters + kHourMeterEntrySize * n;
        if (!(rec[0] & 1)) continue;
        const int timeBase = (rec[0] >> 2) & 3;
        if (timeBase > 2) continue;  // a time base no program writes: the meter stands still
        const int64_t limit = HourMeterLimit(timeBase);
        const int64_t preset = static_cast<int64_t>(Le32(rec + 1)) * HourMeterSecondsPerStep(timeBase);
        const int e = Base(gFw.rows.H) + n;
        const uint8_t s = gFw.state[e], d = gFw.drive[e];
        const bool enable = (d & 1) && (s & 1);
        const bool hasReset = d & 2, reset = hasReset && (s & 2);
        const bool hasResetAll = d & 4, resetAll = hasResetAll && (s & 4);
        HourMeterState& h = gFw.hourMeterRun[n];
        auto advance = [&](int64_t& time, int64_t start) {
            // A time that has reached the limit stays there, whatever the start reference says.
            if (time < limit) time = now - start >= limit ? limit : now - start;
        };
        switch (h.State) {
            case 0:
                if (enable) {
                    h.State = 1;
                    // The start is set back by the time already counted: with 100 seconds on the
                    // meter at second 500 it becomes 400, so second 530 reads 130.
                    if (h.Maintenance < limit) h.MaintenanceStart = now - h.Maintenance;
                    if (h.Operate < limit) h.OperateStart = now - h.Operate;
                }
                if (reset) h.Maintenance = 0;
                if (resetAll) h.Maintenance = h.Operate = 0;
                Output(e, h.Maintenance >= preset);
                break;
            case 1:
                if (!enable) {
                    h.State = 0;
                    break;
                }
                advance(h.Maintenance, h.MaintenanceStart);
                advance(h.Operate, h.OperateStart);
                if (h.Maintenance >= preset) SetOn(e);
                // State 2 or 3 does the clearing in the next scan. Reset all is tested second, so
                // it wins when both coils are on.
                if (reset) h.State = 2;
                if (resetAll) h.State = 3;
                break;
            case 2:
                SetOff(e);
                h.Maintenance = 0;
                // The operate time goes on while the reset coil is held; only the maintenance time
                // is kept at zero.
                advance(h.Operate, h.OperateStart);
                if (hasReset && !reset) h.State = 0;
                if (resetAll) h.State = 3;
                break;
            case 3:
                SetOff(e);
                // Sets every member but State back to its initial value, both times and start
                // references included.
                h = HourMeterState{h.State};
                if (hasResetAll && !resetAll) h.State = 0;
                break;
            default:
                break;
        }
        // Whole steps of the time base; the rest of the division is dropped.
        h.Shown[0] = static_cast<uint32_t>(h.Maintenance / HourMeterSecondsPerStep(timeBase));
        h.Shown[1] = static_cast<uint32_t>(h.Operate / HourMeterSecondsPerStep(timeBase));
    }
}

// ---- relays, messages, outputs ----------------------------------------------------------------
// Returns -1 when nothing changed, 0 OFF, 1 ON, 2 toggled.
static int CoilRule(int e) {
    uint8_t& d = gFw.drive[e];
    uint8_t s = gFw.state[e];
    // The coils have a fixed rank: bit 3 switches off, bit 2 on, bit 1 toggles, and bit 0 makes
    // the contact follow. The first that applies decides.
    if ((d & 8) && (s & 8)) {
        SetOff(e);
        return 0;
    }
    if ((d & 4) && (s & 4)) {
        SetOn(e);
        return 1;
    }
    if (d & 2) {
        if (s & 2) {
            // Bit 7 is set while the toggle coil is off, so one closing toggles once. Held on, it
            // returns -1 and the following coil isn't looked at.
            if (d & 0x80) {
                Toggle(e);
                d &= 0x7F;
                return 2;
            }
            return -1;
        }
        d |= 0x80;
    }
    if (d & 1) {
        if (s & 1) {
            SetOn(e);
            return 1;
        }
        SetOff(e);
        return 0;
    }
    return -1;
}

static void UpdateAuxRelays() {
    const int m = Base(gFw.rows.M);
    for (int i = 0; i < ElementKindTable[gFw.rows.M].Count; ++i) CoilRule(m + i);
}

static void OutputCoilStage() {
    const int q = Base(gFw.rows.Q);
    for (int m = 0; m < 4; ++m)
        for (int k = 0; k < 4; ++k) {
            // Output k of module m is element 4 * m + k, so m = 2 and k = 1 is the tenth output
            // and bit 1 of byte 2. A result of -1 leaves the bit as it was.
            int r = CoilRule(q + 4 * m + k);
            uint8_t bit = static_cast<uint8_t>(1u << k);
            if (r == 1) gFw.OutputByte[m] |= bit;
            if (r == 0) gFw.OutputByte[m] &= static_cast<uint8_t>(~bit);
            if (r == 2) gFw.OutputByte[m] ^= bit;
        }
}

void UpdateMessageRelays() {
    // When the countdown has run out or no message is on, the display goes back to the first
    // position and the messages are counted afresh. 255 stands for none selected.
    if (gFw.secondCountdown == 0 || gFw.mvActive == 0) {
        gFw.mvPosition = 1;
        gFw.mvRecount = true;
        if (gFw.current == scrParamHost && (gFw.runFlags & 1) && gFw.paramType != 10 && gFw.paramType != 11) {
            gFw.cursorRow = 3;
            gFw.cursorCol = 0;
        }
        gFw.mvActive = 0;
        gFw.mvSelected = 255;
    } else if (gFw.mvRecount) {
        gFw.mvActive = 0;
        gFw.mvSelected = 255;
    }
    const int x = Base(gFw.rows.X);
    int c = 0;
    // Counting goes down from 15, so the highest message comes first: with 3, 7 and 12 on,
    // position 1 selects 12 and position 2 selects 7.
    for (int n = 15; n >= 0; --n) {
        const int e = x + n;
        uint8_t& d = gFw.drive[e];
        if (gFw.state[e] & 1) {
            if (d & 0x80) {
                d &= 0x7F;
                SetOn(e);
                // A message that appears or goes away sets the countdown to 0, which forces a
                // fresh count in the next scan.
                gFw.secondCountdown = 0;
            }
            if ((gFw.state[e] & kOn) && gFw.mvRecount) {
                if (gFw.mvSelected == 255 && c == gFw.mvPosition - 1) gFw.mvSelected = static_cast<uint8_t>(n);
                ++c;
                ++gFw.mvActive;
            }
        } else {
            if (gFw.state[e] & kOn) gFw.secondCountdown = 0;
            SetOff(e);
            d |= 0x80;
        }
    }
    gFw.mvRecount = false;
}

void RunScan() {
    // Bit 2 of the run state copy suspends the whole scan: inputs aren't read, and timers and
    // outputs stay as they are.
    if (gFw.RunStateCopy & 4) return;
    ReadInputsToImage();
    ScanZKeys();
    TimerStage();
    CounterStage();
    TimeSwitchStage();
    AnalogCompareStage();
    CompareCounterStage();
    HourMeterStage();
    UpdateAuxRelays();
    UpdateMessageRelays();
    // Timers, counters and relays are worked before the ladder, so its contacts see their new
    // levels. The output coils follow it, so they act on this scan's result.
    LadderScan();
    OutputCoilStage();
}

}  // namespace lumora::simkel
