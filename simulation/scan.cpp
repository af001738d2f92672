/*
 * Runs one pass of the compiled ladder program on the PC. Inputs and function blocks write contact
 * bits into the operand image, the networks combine those bits level by level into OR3 lines, and
 * the coils write the image again from these lines. The order of the steps is part of the
 * behaviour: counters act on the lines of the scan before, and contacts written after the networks
 * are seen by them in the next scan. A fault in any step is thrown up to PcScan, which reports it
 * and ends the scan as failed.
 */
#include "simulation/scan.h"

#include "editions/series.h"
#include "model/device_models.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "simulation/analog_scaling.h"
#include "simulation/hour_meters.h"
#include "simulation/run_tables.h"
#include "simulation/timers.h"

#include <cmath>
#include <cstring>

namespace lumora {

// Holds one time switch at a time. The scan rebuilds it for each used switch and must ask
// ScheduleOn before the next rebuild.
TimeSwitchScheduleRecord TimeSwitchSchedule;

namespace {

// Operand numbers come from the compiled tables, so they are checked here and a bad one ends the
// scan instead of reaching outside the image.
inline int16_t& Image(int index) {
    if (index < 0 || index >= kOperandImageSize) throw ScanError("Subscript out of range");
    return gintOperandImage[index];
}

// Keeps the normally open and normally closed entries opposite, which the toggle in ApplyCoilRule
// relies on. The indexes are not checked, so callers pass a base plus a bounded number.
inline void Write(int noIndex, int ncIndex, bool on) {
    gintOperandImage[noIndex] = on ? 1 : 0;
    gintOperandImage[ncIndex] = on ? 0 : 1;
}

// Indexed by three-bit decimal point fields, so the eight entries cover each value from 0 to 7.
const double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

}  // namespace

// ---- Counters ------------------------------------------------------------------------------

void EvaluateCounterBlocks() {
    const bool scaling = Series().hasCounterScaling;
    auto& st = CounterRunState;
    for (int n = 0; n < kCounterCount; ++n) {
        const uint8_t* p = gbytCounterParams[n];
        if (!(p[0] & kFlagUsed)) continue;
        const int16_t cc = CoilTables.CC[n], rc = CoilTables.RC[n], dc = CoilTables.DC[n];
        const int no = kOperandBaseC + n, nc = kOperandBaseC + 16 + n;
        if (!scaling) {
            // Reset comes before counting, so a pulse that arrives while reset is on is lost.
            if (LineOn(rc)) {
                Write(no, nc, false);
                st.Value[n] = 0;
                continue;
            }
            // Counts the rising edge only. Counters run before the results are moved to
            // PreviousOr3, so this compares the last scan with the one before it, and a pulse is
            // counted one scan after its line came on.
            if (LineOn(cc) && !LineWasOn(cc)) {
                if (LineOn(dc)) {
                    if (st.Value[n] > 0) st.Value[n] -= 1;
                } else {
                    st.Value[n] += 1;
                    if (st.Value[n] > 99999) st.Value[n] = 99999;
                }
            }
            Write(no, nc, st.Value[n] >= st.Preset[n]);
            continue;
        }
        const int32_t pulses = FiveDigitNumber(p + 6), units = FiveDigitNumber(p + 11);
        // Checked before the division below. The throw ends the whole scan, not just this counter.
        if (pulses == 0) throw ScanError("Counter C" + std::to_string(n + 1) + " has a Number of Pulses of 0");
        const int dp = (p[0] >> 5) & 0x07;
        const double scale = kPowers[dp];
        const double ratio = static_cast<double>(units) / pulses;
        // The largest value five digits can show with this decimal point: 999.99 for two places.
        const double cap = 99999.0 / scale;
        if (LineOn(rc)) {
            Write(no, nc, false);
            st.Value[n] = 0;
            st.Count[n] = 0;
            continue;
        }
        bool counted = false;
        // Kept so that a count leading out of range can be undone.
        const float oldValue = st.Value[n], oldCount = st.Count[n];
        if (LineOn(cc) && !LineWasOn(cc)) {
            counted = true;
            if (LineOn(dc)) {
                if (st.Value[n] > 0) st.Count[n] -= 1;
            } else {
                st.Count[n] += 1;
            }
        }
        // The value is derived from the pulse count each time, so rounding does not build up. With
        // 3 pulses for 10 units and one decimal place, a count of 2 gives 6.666..., cut to 6.6.
        st.Value[n] = static_cast<float>(std::floor(st.Count[n] * ratio * scale) / scale);
        // Value and count are restored together. Were the count left beyond the range, pulses in
        // the other direction would first have to work it off.
        if (counted && (st.Value[n] > cap || st.Value[n] < 0)) {
            st.Value[n] = oldValue;
            st.Count[n] = oldCount;
        }
        Write(no, nc, st.Value[n] >= st.Preset[n]);
    }
}

// ---- Time switches -------------------------------------------------------------------------

void BuildTimeSwitchSchedule(int16_t n) {
    auto& s = TimeSwitchSchedule;
    // Clearing the counts is enough, as ScheduleOn reads no entry beyond them.
    std::memset(s.SlotCount, 0, sizeof s.SlotCount);
    if (n < 0 || n >= kTimeSwitchCount) return;
    const uint8_t* p = gbytTimeSwitchParams[n];
    int first = p[1], last = p[2];
    // A missing first or last day takes the other's value, which makes it a single day.
    if (last == 0) last = first;
    if (first == 0) first = last;
    if (first == 0 || first > 7 || last > 7) return;  // no days (or days no dialog writes)
    // A range may run over the end of the week: first 6 and last 2 give 2 - 6 + 1 + 7 = 4 days,
    // namely 6, 7, 1 and 2.
    const int days = last - first + 1 + (last < first ? 7 : 0);
    const int on = p[3] * 60 + p[4], off = p[5] * 60 + p[6];
    auto add = [&](int day, int start, int stop) {
        const int d = day - 1;
        if (s.SlotCount[d] >= 8) return;
        // Entries lie slot by slot with seven days each: the second slot of day 3 is entry 1 * 7 +
        // 2 = 9.
        s.StartMinute[s.SlotCount[d] * 7 + d] = static_cast<int16_t>(start);
        s.StopMinute[s.SlotCount[d] * 7 + d] = static_cast<int16_t>(stop);
        ++s.SlotCount[d];
    };
    for (int k = 0; k < days; ++k) {
        const int day = (first - 1 + k) % 7 + 1;
        if (on < off) {
            add(day, on, off);
        } else {
            // An on time at or after the off time runs past midnight and is split. From 22:00 to
            // 06:00 becomes 1320 to 1440 on this day and 0 to 360 on the next; equal times give a
            // full 24 hours.
            add(day, on, 1440);
            add(day % 7 + 1, 0, off);
        }
    }
}

bool ScheduleOn(int day, int minute) {
    if (day < 1 || day > 7) return false;
    const auto& s = TimeSwitchSchedule;
    for (int slot = 0; slot < s.SlotCount[day - 1]; ++slot) {
        const int e = slot * 7 + day - 1;
        // The stop minute itself is already off, so an off time of 0 leaves an empty slot on the
        // following day.
        if (s.StartMinute[e] <= minute && minute < s.StopMinute[e]) return true;
    }
    return false;
}

// ---- Analog compare ------------------------------------------------------------------------

namespace {

// The display value of a truncated scaled value with its point placed `places` from the right.
double TextForm(double truncated, int places) {
    if (places <= 0) return truncated;
    // Moves the point into a whole number: 500 with two places becomes 5.00.
    return static_cast<double>(std::llround(truncated)) / kPowers[places];
}

void EvaluateAnalogTelvik(int i) {
    const uint8_t* p = gbytAnalogParams[i];
    // Byte 3 packs both operands: bits 1 to 3 are the first channel, bits 4 to 7 the second, where
    // 8 or more selects the stored reference. 0x84 compares channel index 2 with the reference.
    const int c1 = (p[3] / 2) & 7, code2 = (p[3] / 16) & 15;
    CheckAnalogScalingForScan(static_cast<int16_t>(c1));
    if (code2 < 8) CheckAnalogScalingForScan(static_cast<int16_t>(code2));
    CheckAnalogScalingForScan(static_cast<int16_t>(c1));
    if (code2 < 8) CheckAnalogScalingForScan(static_cast<int16_t>(code2));
    const int dp1 = gbytAnalogScaling[c1][0] & 7;
    const float s1 = GetScaledAnalogValue(static_cast<int16_t>(c1), gintAnalogInputs[c1]);
    const double d1 = TextForm(std::floor(s1 * kPowers[dp1]) / kPowers[dp1], dp1);
    // The d values are cut to the displayed digits and decide when the relation holds; the b
    // values keep the fraction and serve the release bands.
    const double b1 = s1 / kPowers[dp1];
    double d2, b2;
    if (code2 < 8) {
        const int dp2 = gbytAnalogScaling[code2][0] & 7;
        const float s2 = GetScaledAnalogValue(static_cast<int16_t>(code2), gintAnalogInputs[code2]);
        d2 = TextForm(std::floor(s2 * kPowers[dp1]) / kPowers[dp1], dp2);
        b2 = s2 / kPowers[dp2];
    } else {
        const int r = p[1] * 256 + p[2];
        const int dpR = (p[0] >> 5) & 7;
        d2 = TextForm(r, dpR);
        // The reference is stored without its sign; 45 in byte 5 makes it negative.
        if (p[5] == 45) d2 = -d2;
        b2 = d2;
    }
    // The release band is five scaling steps of the first channel wide.
    const float h = static_cast<float>(GetAnalogScalingStep(static_cast<int16_t>(c1)) * 5.0 / kPowers[dp1]);
    const float lowBand = static_cast<float>(b2 - h);      // B2 - h
    const float highBand = static_cast<float>(b1 - h);     // B1 - h
    const float difference = static_cast<float>(b1 - b2);  // B1 - B2
    // Narrowed to float like the bands, so that the comparisons at a band's edge are made in one
    // precision.
    const float fb1 = static_cast<float>(b1), fb2 = static_cast<float>(b2);
    int result = -1;  // -1 hold, 0 off, 1 on
    switch (p[4]) {
        case 0:
            // With a reference of 5.00 and h = 0.05, the contact closes above 5.00, opens at 4.95
            // or below and keeps its state in between. The other relations follow the same
            // pattern.
            result = d1 > d2 ? 1 : (fb1 <= lowBand ? 0 : -1);
            break;
        case 1:
            result = d1 < d2 ? 1 : (highBand >= fb2 ? 0 : -1);
            break;
        case 2:
            result = d1 >= d2 ? 1 : (fb1 < lowBand ? 0 : -1);
            break;
        case 3:
            result = d1 <= d2 ? 1 : (highBand > fb2 ? 0 : -1);
            break;
        case 4:
            result = d1 == d2 ? 1 : ((difference > h || difference < -h) ? 0 : -1);
            break;
        case 5:
            result = d1 == d2 ? 0 : ((difference > h || difference < -h) ? 1 : -1);
            break;
        default:
            break;
    }
    // On hold nothing is written, so the image itself remembers the last result.
    if (result >= 0) Write(kOperandBaseA + i, kOperandBaseA + 12 + i, result == 1);
}

void EvaluateAnalogMardun(int i) {
    const uint8_t* p = gbytAnalogParams[i];
    const int c1 = (p[3] / 2) & 7, code2 = (p[3] / 16) & 15;
    // This edition compares raw counts, without scaling or decimal places.
    const int f1 = gintAnalogInputs[c1];
    const int f2 = code2 < 8 ? gintAnalogInputs[code2] : p[1] * 256 + p[2];
    // Equality normally holds the contact for the two strict relations. At the ends of the range
    // the input cannot move past the other value to release it: for "greater than 0", an input
    // back at 0 would stay on for good, so equality there counts as off.
    const bool bothEnd = (f1 == f2 && f1 == 1023) || (f1 == f2 && f1 == 0);
    int result = -1;
    switch (p[4]) {
        case 0:
            result = f1 > f2 ? 1 : ((f1 < f2 || bothEnd) ? 0 : -1);
            break;
        case 1:
            result = f1 < f2 ? 1 : ((f1 > f2 || bothEnd) ? 0 : -1);
            break;
        case 2:
            // One count of hysteresis: against 500, the contact closes at 500, holds at 499 and
            // opens at 498.
            result = f1 >= f2 ? 1 : (f2 - f1 > 1 ? 0 : -1);
            break;
        case 3:
            result = f1 <= f2 ? 1 : (f1 - f2 > 1 ? 0 : -1);
            break;
        case 4:
            result = f1 == f2 ? 1 : ((f1 - f2 > 1 || f1 - f2 < -1) ? 0 : -1);
            break;
        case 5:
            result = f1 == f2 ? 0 : ((f1 - f2 > 1 || f1 - f2 < -1) ? 1 : -1);
            break;
        default:
            break;
    }
    if (result >= 0) Write(kOperandBaseA + i, kOperandBaseA + 12 + i, result == 1);
}

// ---- Compare counters ----------------------------------------------------------------------

float CounterValueForCompare(int c) {
    const uint8_t* p = gbytCounterParams[c];
    const int32_t pulses = FiveDigitNumber(p + 6), units = FiveDigitNumber(p + 11);
    if (pulses == 0) throw ScanError("Counter C" + std::to_string(c + 1) + " has a Number of Pulses of 0");
    // Works from the pulse count and not from the counter's value, so the fraction cut off for
    // display still takes part in the comparison.
    return static_cast<float>(CounterRunState.Count[c] * static_cast<float>(static_cast<float>(units) / pulses));
}

int CompareOperator(uint8_t flags) {
    const bool b4 = flags & 0x10, b5 = flags & 0x20, b6 = flags & 0x40;
    // The order matters because the bits combine: bit 6 is tested before bit 5, and each pair
    // before its single bits. Flags of 0x30 give 3, which Relation reads as "less than or equal".
    if (b4 && b6) return 5;
    if (b6) return 4;
    if (b4 && b5) return 3;
    if (b5) return 2;
    if (b4) return 1;
    return 0;
}

template <typename T>
bool Relation(int op, T f1, T f2) {
    switch (op) {
        case 0:
            return f1 > f2;
        case 1:
            return f1 < f2;
        case 2:
            return f1 >= f2;
        case 3:
            return f1 <= f2;
        case 4:
            return f1 == f2;
        default:
            return f1 != f2;
    }
}

void EvaluateCompareCounter(int t) {
    const uint8_t* p = gbytCompareParams[t];
    const bool absolute = (p[0] & kCompareFlagAbsValue) != 0;
    // One byte names both counters: 0x52 compares index 2 with index 5, unless the absolute flag
    // replaces the second with the five stored digits.
    const int c1 = p[6] & 15, c2 = (p[6] / 16) & 15;
    const int op = CompareOperator(p[0]);
    bool on;
    if (Series().hasCounterScaling) {
        const float f1 = CounterValueForCompare(c1);
        const float f2 = absolute ? static_cast<float>(FiveDigitNumber(p + 1)) : CounterValueForCompare(c2);
        on = Relation(op, f1, f2);
    } else {
        const int32_t f1 = static_cast<int32_t>(CounterRunState.Value[c1]);
        const int32_t f2 = absolute ? FiveDigitNumber(p + 1) : static_cast<int32_t>(CounterRunState.Value[c2]);
        on = Relation(op, f1, f2);
    }
    Write(kOperandBaseP + t, kOperandBaseP + 16 + t, on);
}

// ---- Coil rule -----------------------------------------------------------------------------

void ApplyCoilRule(int16_t d, int16_t p, int16_t s, int16_t r, int no, int nc, bool isRelay) {
    // An output without a coil is forced off in each scan, while a relay without one keeps
    // whatever its image entries hold.
    if (d == kNoLine && p == kNoLine && s == kNoLine && r == kNoLine) {
        if (!isRelay) Write(no, nc, false);
        return;
    }
    // Reset beats set, and set beats the other two. With only set and reset coils present and both
    // lines off, nothing is written, which is what latches the contact.
    if (LineOn(r)) {
        Write(no, nc, false);
    } else if (LineOn(s)) {
        Write(no, nc, true);
    } else if (d != kNoLine) {
        Write(no, nc, LineOn(d));
    } else if (p != kNoLine) {
        // This runs after the networks, so the edge is between this scan and the last, and a line
        // that stays on toggles the contact once.
        if (LineOn(p) && !LineWasOn(p)) {
            gintOperandImage[no] ^= 1;
            gintOperandImage[nc] ^= 1;
        }
    }
}

// Evaluates five levels, each reading the results of the one before: OR1 joins operands, AND1 and
// AND2 add one series contact to a group, OR2 and OR3 join the resulting terms. The OR3 results
// are the lines the coil tables refer to.
void EvaluateNetworks() {
    const auto& n = CompiledNetwork;
    auto& res = gintNetworkResults;
    auto count = [](int16_t c) {
        // The full table size is allowed, since the count is an exclusive loop bound.
        if (c < 0 || c > kNetworkTableSize) throw ScanError("Subscript out of range");
        return static_cast<int>(c);
    };
    auto at = [](const int16_t* table, int size, int index) {
        if (index < 0 || index >= size) throw ScanError("Subscript out of range");
        return table[index];
    };
    // The inputs of all groups lie in one flat list that pos walks without a restart: with input
    // counts 2 and 3, the first group takes entries 0 and 1, the second 2 to 4.
    int pos = 0;
    for (int g = 0, groups = count(n.Or1Count); g < groups; ++g) {
        int16_t v = 0;
        for (int k = 0, inputs = at(n.Or1InputCount, kNetworkTableSize, g); k < inputs; ++k)
            v |= Image(at(n.Or1Operands, kNetworkTableSize, pos++));
        res.Or1[g] = v;
    }
    // Each pair holds the group first and the operand second. At most 250 terms keep 2 * t + 1
    // within the 500 entries.
    for (int t = 0, terms = count(n.And1Count); t < terms; ++t)
        res.And1[t] =
            static_cast<int16_t>(Image(n.And1Pairs[2 * t + 1]) & at(res.Or1, kNetworkTableSize, n.And1Pairs[2 * t]));
    pos = 0;
    for (int g = 0, groups = count(n.Or2Count); g < groups; ++g) {
        int16_t v = 0;
        for (int k = 0, inputs = at(n.Or2InputCount, kNetworkTableSize, g); k < inputs; ++k)
            v |= at(res.And1, kNetworkTableSize, at(n.Or2Inputs, kNetworkTableSize, pos++));
        res.Or2[g] = v;
    }
    for (int t = 0, terms = count(n.And2Count); t < terms; ++t)
        res.And2[t] =
            static_cast<int16_t>(Image(n.And2Pairs[2 * t + 1]) & at(res.Or2, kNetworkTableSize, n.And2Pairs[2 * t]));
    pos = 0;
    for (int g = 0, groups = count(n.Or3Count); g < groups; ++g) {
        int16_t v = 0;
        for (int k = 0, inputs = at(n.Or3InputCount, kNetworkTableSize, g); k < inputs; ++k)
            v |= at(res.And2, kNetworkTableSize, at(n.Or3Inputs, kNetworkTableSize, pos++));
        res.Or3[g] = v;
    }
}

void Scan(int16_t mode) {
    const bool telvik = IsTelvik();
    // 1. Counters, on the previous scan's lines.
    EvaluateCounterBlocks();
    // 2. Previous results; this scan's OR results start at 0.
    auto& res = gintNetworkResults;
    // Has to come after the counters, which still need the older results, and before the clearing,
    // which would wipe out every edge.
    std::memcpy(res.PreviousOr3, res.Or3, sizeof res.Or3);
    std::memset(res.Or1, 0, sizeof res.Or1);
    std::memset(res.Or2, 0, sizeof res.Or2);
    std::memset(res.Or3, 0, sizeof res.Or3);
    // 3. The plain wire conducts.
    gintOperandImage[kOperandJoiningLink] = 1;
    // 4. Inputs from the panel.
    if (mode == 0)
        for (int k = 0; k < 8; ++k) {
            // In other modes the input entries stay as they are in the image.
            Write(kOperandBaseI + k, kOperandBaseI + 8 + k, gintPanelInputs[k] == 1);
            Write(kOperandBaseJ + k, kOperandBaseJ + 8 + k, gintPanelInputs[k + 8] == 1);
            Write(kOperandBaseK + k, kOperandBaseK + 8 + k, gintPanelInputs[k + 16] == 1);
            Write(kOperandBaseL + k, kOperandBaseL + 8 + k, gintPanelInputs[k + 24] == 1);
        }
    // 5. Time switches, on the PC's local clock.
    for (int n = 0; n < kTimeSwitchCount; ++n)
        Write(kOperandBaseTimeSwitch + n, kOperandBaseTimeSwitch + 16 + n, false);
    bool anySwitch = false;
    for (int n = 0; n < kTimeSwitchCount; ++n) anySwitch |= (gbytTimeSwitchParams[n][0] & kFlagUsed) != 0;
    if (anySwitch) {
        // Read once for all switches, so a minute that changes during the loop cannot split them,
        // and not read at all when none is used.
        const LocalClockReading now = ReadLocalClock();
        const int minute = now.hour * 60 + now.minute;
        for (int16_t n = 0; n < kTimeSwitchCount; ++n) {
            if (!(gbytTimeSwitchParams[n][0] & kFlagUsed)) continue;
            BuildTimeSwitchSchedule(n);
            Write(kOperandBaseTimeSwitch + n, kOperandBaseTimeSwitch + 16 + n, ScheduleOn(now.weekday, minute));
        }
    }
    // 6. Analog compare blocks, on the models with analog inputs.
    if (ModelHasAnalogInputs(gintModel))
        for (int i = 0; i < kAnalogCount; ++i) {
            if (!(gbytAnalogParams[i][0] & kFlagUsed)) continue;
            if (telvik)
                EvaluateAnalogTelvik(i);
            else
                EvaluateAnalogMardun(i);
        }
    // 7. The networks.
    EvaluateNetworks();
    // 8. Hour meters.
    if (telvik) EvaluateHourMeters();
    // 9. Compare counters.
    for (int t = 0; t < kCompareCount; ++t)
        if (gbytCompareParams[t][0] & kFlagUsed) EvaluateCompareCounter(t);
    // 10. Timers.
    EvaluateTimers();
    // 11. Auxiliary relays.
    const auto& ct = CoilTables;
    // Runs after the networks, so a relay switched here changes its contacts for the next scan and
    // not for the rungs below it in this one.
    for (int i = 0; i < 64; ++i)
        ApplyCoilRule(ct.MD[i], ct.MP[i], ct.MS[i], ct.MR[i], kOperandBaseM + i, kOperandBaseM + 64 + i, true);
    // 12. Outputs.
    for (int i = 0; i < 4; ++i)
        ApplyCoilRule(ct.QD[i], ct.QP[i], ct.QS[i], ct.QR[i], kOperandBaseQ + i, kOperandBaseQ + 4 + i, false);
    for (int i = 0; i < 4; ++i)
        ApplyCoilRule(ct.UD[i], ct.UP[i], ct.US[i], ct.UR[i], kOperandBaseU + i, kOperandBaseU + 4 + i, false);
    for (int i = 0; i < 4; ++i)
        ApplyCoilRule(ct.VD[i], ct.VP[i], ct.VS[i], ct.VR[i], kOperandBaseV + i, kOperandBaseV + 4 + i, false);
    for (int i = 0; i < 4; ++i)
        ApplyCoilRule(ct.WD[i], ct.WP[i], ct.WS[i], ct.WR[i], kOperandBaseW + i, kOperandBaseW + 4 + i, false);
    // 13. The panel's lamps.
    if (gSimulationHooks.showSimulatedOutputs) gSimulationHooks.showSimulatedOutputs();
}

}  // namespace

// Turns a fault into a message and a return code. Nothing is rolled back: the image keeps what the
// steps before the fault wrote, and the device screen is not evaluated.
int16_t PcScan(int16_t mode) {
    try {
        Scan(mode);
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
        return kScanFailed;
    }
    // 14. The device screen: skipped (counts as rendered) until a screen is installed.
    if (!gSimulationHooks.evaluateSoftTextScreen.Ask(true)) return kScanFailed;
    return kScanDone;
}

}  // namespace lumora
