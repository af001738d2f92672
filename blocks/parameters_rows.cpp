/*
 * Builds the cell texts of the Parameters grids from the parameter tables and, for live cells,
 * from the run state as well. ParamRows writes the rows of a whole tab and leaves the columns that
 * only a run can fill empty; ParamLiveCells returns column and text pairs to put over one such
 * row. Both use the same helpers for presets and operands, so with the same separator a cell that
 * both write reads alike. Blocks count from 0 in the tables and from 1 in the labels, and
 * ParamBlockOfLabel leads back from label to block.
 */
#include "blocks/parameters_rows.h"

#include "blocks/analog_rules.h"
#include "blocks/compare_rules.h"
#include "blocks/counter_rules.h"
#include "blocks/number_text.h"
#include "blocks/time_switch_rules.h"
#include "blocks/timer_rules.h"
#include "editions/hour_meter_time_bases.h"
#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/small_routines.h"
#include "simulation/run_tables.h"

#include <cmath>
#include <stdexcept>

namespace lumora {

namespace {

// Each byte must be 0 to 9, because callers place the decimal point by counting one character per
// byte.
std::string Digits(const uint8_t* d, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(d[i]);
    return s;
}

const char* YesNo(bool on) { return on ? "Yes" : "No"; }

// The output state of an operand of the image.
const char* OutputText(int operand) {
    // The range is tested before the image is read, so a bad operand throws instead of reading
    // outside the table. Only the value 1 counts as on.
    if (operand < 0 || operand >= kOperandImageSize) throw std::out_of_range("Subscript out of range");
    return YesNo(gintOperandImage[operand] == 1);
}

// A coil's input: nothing for a coil the program lacks, else "Y"/"N" (or the two texts given).
void CoilCell(std::vector<ParamLiveCell>& cells, int column, int16_t link, const char* on = "Y",
              const char* off = "N") {
    // This test comes before the range check so that a missing coil is skipped and not reported as
    // a bad link.
    if (link == kNoLine) return;
    if (link < 0 || link >= kNetworkTableSize) throw ScanError("Subscript out of range");
    cells.push_back({column, LineOn(link) ? on : off});
}

std::string TwoDigits(int v) { return ZeroPadded(v, 2); }

// The point goes in at 5 minus the decimals: with 2 decimals that is position 3, which leaves two
// digits behind it. An edition without counter scaling shows the bare five digits whatever the
// flags say.
std::string CounterPresetText(int n) {
    const uint8_t* row = gbytCounterParams[n];
    std::string digits = Digits(row + kCounterPreset, 5);
    const int dp = CounterDecimals(row[kCounterFlags]);
    if (!Series().hasCounterScaling || dp == 0) return digits;
    return InsertText(digits, ".", static_cast<uint8_t>(5 - dp));
}

// Bits 2 and 3 of the flag byte choose the base. Base 0 leaves two digits behind the point and
// base 1 leaves one; the values 2 and 3 both show whole digits.
std::string MeterPreset(int n) {
    const uint8_t* row = gbytHourMeterParams[n];
    std::string digits = Digits(row + 1, 5);
    const int base = (row[0] >> 2) & 3;
    if (base == 0) return InsertText(digits, ".", 3);
    if (base == 1) return InsertText(digits, ".", 4);
    return digits;
}

// The mask keeps the index within 0 to 15, so a block number and a nibble from a compare block's
// selection can both be passed. The decimals come from the counter's own flags, not from the block
// that compares it.
std::string CounterPresent(int counter) {
    const int c = counter & 15;
    return CounterValueText(CounterRunState.Value[c], CounterDecimals(gbytCounterParams[c][kCounterFlags]),
                            Series().hasCounterScaling);
}

// The analog operands as both the fill and the live cells write them.
void AnalogOperands(int n, std::vector<std::string>& cells) {
    // The vector must already hold at least four cells, as entries 1 to 3 are assigned. The
    // selection byte packs both channels: 0x34 is 52, so 52 / 2 % 8 = 2 gives "V3" and 52 / 16 = 3
    // gives "V4". A second code of 8 or more means the reference value and not a channel.
    const uint8_t* row = gbytAnalogParams[n];
    const int s = row[kAnalogSelection];
    cells[1] = "V" + std::to_string((s / 2) % 8 + 1);
    cells[2] = AnalogOperatorText(row[kAnalogOperator]);
    const int code2 = (s / 16) % 16;
    cells[3] = code2 >= 8 ? std::string("Vref") : "V" + std::to_string(code2 % 8 + 1);
}

// Like AnalogOperands, this needs at least four cells. Selection 0x21 holds counter 1 in the low
// nibble and 2 in the high one, shown as "C2" and "C3".
void CompareOperands(int n, std::vector<std::string>& cells) {
    const uint8_t* row = gbytCompareParams[n];
    const int s = row[kCompareSelection];
    // The operator sits in the high nibble of the flags; a code above 5 is shown as operator 0.
    int op = row[kCompareFlags] >> 4;
    if (op > 5) op = 0;
    cells[1] = "C" + std::to_string(s % 16 + 1);
    cells[2] = CompareOperatorText(op);
    cells[3] = row[kCompareFlags] & kCompareFlagAbsValue ? std::string("Abs.Value") : "C" + std::to_string(s / 16 + 1);
}

// A day outside 1 to 7 shows as dashes before dayName is asked, so the callback gets valid days
// only. Without a callback the day's number is shown.
std::string DayText(uint8_t day, const ParamFillContext& context) {
    if (day < 1 || day > 7) return "--";
    return context.dayName ? context.dayName(day) : std::to_string(day);
}

std::string ClockTime(uint8_t hour, uint8_t minute) { return TwoDigits(hour) + " : " + TwoDigits(minute); }

// The flag byte is byte 0 of a row in each of these tables. The index is not checked here, so the
// caller must have done it.
uint8_t FlagsOf(ParamTab tab, int n) {
    switch (tab) {
        case ParamTab::Timers:
            return gbytTimerParams[n][0];
        case ParamTab::Counters:
            return gbytCounterParams[n][0];
        case ParamTab::Analogs:
            return gbytAnalogParams[n][0];
        case ParamTab::TimeSwitches:
            return gbytTimeSwitchParams[n][0];
        case ParamTab::Compares:
            return gbytCompareParams[n][0];
        case ParamTab::HourMeters:
            return gbytHourMeterParams[n][0];
    }
    return 0;
}

}  // namespace

int ParamTabCount() { return Series().hasHourMeters ? 6 : 5; }

// ParamRows sizes its cells with these counts, so each must be larger than the highest column
// filled there: 9 for timers, counters and hour meters, 8 for analogs and compares, 7 for time
// switches.
int ParamColumnCount(ParamTab tab) {
    switch (tab) {
        case ParamTab::Timers:
        case ParamTab::Counters:
        case ParamTab::HourMeters:
            return 10;
        case ParamTab::Analogs:
        case ParamTab::Compares:
            return 9;
        case ParamTab::TimeSwitches:
            return 8;
    }
    return 0;
}

// A count of 0 for absent hour meters makes ParamRows return no rows, and ParamLiveCells throws
// for any block of that tab.
int ParamBlockCount(ParamTab tab) {
    switch (tab) {
        case ParamTab::Analogs:
            return kAnalogCount;
        case ParamTab::HourMeters:
            return Series().hasHourMeters ? kHourMeterCount : 0;
        default:
            return 16;
    }
}

const char* ParamRowPrefix(ParamTab tab) {
    switch (tab) {
        case ParamTab::Timers:
            return "T ";
        case ParamTab::Counters:
            return "C ";
        case ParamTab::Analogs:
            return "A ";
        case ParamTab::TimeSwitches:
            return "RTC ";
        case ParamTab::Compares:
            return "P ";
        case ParamTab::HourMeters:
            return "E ";
    }
    return "";
}

bool ParamBlockListed(ParamTab tab, int n) {
    // This has to come first, as FlagsOf indexes the table without a check of its own.
    if (n < 0 || n >= ParamBlockCount(tab)) return false;
    if (!(FlagsOf(tab, n) & kFlagUsed)) return false;
    // One nonzero day byte is enough to list the switch.
    if (tab == ParamTab::TimeSwitches)
        return gbytTimeSwitchParams[n][kClockDayFrom] != 0 || gbytTimeSwitchParams[n][kClockDayTo] != 0;
    return true;
}

int ParamBlockOfLabel(ParamTab tab, std::string_view label) {
    // The number after the letters: the label without its first character, for the time
    // switches without its first four.
    const size_t skip = tab == ParamTab::TimeSwitches ? 4 : 1;
    if (label.size() <= skip) return -1;
    // "T 12" leaves " 12" and names block 11; "RTC 5" leaves "5" and names block 4. The number is
    // compared at full width before it is narrowed to int.
    const int64_t number = LeadingValue(label.substr(skip));
    if (number < 1 || number > ParamBlockCount(tab)) return -1;
    return static_cast<int>(number - 1);
}

// In seconds the four digits are tenths: 0, 1, 2, 5 make 125 and read "012.5 s". In the other
// bases they are two pairs around a colon, and any base that is neither seconds nor minutes and
// seconds is labelled "h:m".
std::string TimerPresetText(const uint8_t d[4], int base, std::string_view separator) {
    if (base == kBaseSec) {
        const int64_t tenths = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
        return FixedText(tenths, 3, 1, separator) + " s";
    }
    const std::string text =
        std::to_string(d[0]) + std::to_string(d[1]) + ":" + std::to_string(d[2]) + std::to_string(d[3]);
    return text + (base == kBaseMinSec ? " m:s" : " h:m");
}

std::string TimerElapsedText(double t, int base, std::string_view separator) {
    // Written as a negation so that NaN becomes 0 as well as negative times.
    if (!(t > 0)) t = 0;
    // Tenths are rounded to the nearest: 7.46 s is 75 tenths and reads "007.5 s".
    if (base == kBaseSec) return FixedText(std::llround(t * 10.0), 3, 1, separator) + " s";
    const ClockParts parts = TimerClockParts(t, base == kBaseMinSec ? 1 : 2);
    return ZeroPadded(parts.high, 2) + ":" + ZeroPadded(parts.low, 2) + (base == kBaseMinSec ? " m:s" : " h:m");
}

// Seconds are first rounded to a whole number, then the division drops the unfinished count. At 36
// s per count, 71.6 s becomes 72 and shows two counts, while 71.4 s becomes 71 and shows one.
std::string MeterStepsText(double seconds, int base, std::string_view separator) {
    if (!(seconds > 0)) seconds = 0;
    const int64_t whole = std::llround(seconds);
    const int64_t divisor = HourMeterSecondsPerStep(base == 0 || base == 1 ? base : 2);
    int64_t steps = whole / divisor;
    // Bases 0 and 1 stop at 99999 counts, which keeps their text at five digits and a point. Base
    // 2 has no such limit and may grow beyond five digits.
    if (base == 0 || base == 1) steps = std::min<int64_t>(steps, 99999);
    if (base == 0) return FixedText(steps, 3, 2, separator);
    if (base == 1) return FixedText(steps, 4, 1, separator);
    return ZeroPadded(steps, 5);
}

std::vector<ParamRow> ParamRows(ParamTab tab, const ParamFillContext& context) {
    std::vector<ParamRow> rows;
    for (int n = 0; n < ParamBlockCount(tab); ++n) {
        if (!ParamBlockListed(tab, n)) continue;
        ParamRow row;
        // Unused blocks are skipped, so a row's position is not its block number: with only timers
        // 2 and 5 in use, rows 0 and 1 hold blocks 1 and 4.
        row.block = n;
        // All columns must exist before the cases below assign them by index; those not assigned
        // stay empty for the live cells.
        row.cells.assign(static_cast<size_t>(ParamColumnCount(tab)), std::string());
        auto& c = row.cells;
        c[0] = ParamRowPrefix(tab) + std::to_string(n + 1);
        switch (tab) {
            case ParamTab::Timers: {
                const uint8_t* t = gbytTimerParams[n];
                const int mode = t[kTimerMode];
                // Mode 0 is "A"; the limit of 25 keeps larger codes at "Z" instead of running into
                // other characters.
                c[3] = std::string(1, static_cast<char>(65 + std::min(mode, 25)));
                // One byte holds both time bases, the low nibble for the first preset and the high
                // nibble for the second: 0x21 means base 1 and base 2.
                c[4] = TimerPresetText(t + kTimerPreset1, t[kTimerBase] & 0x0F, context.separator);
                c[5] = TimerModeHasTwoPresets(mode)
                           ? TimerPresetText(t + kTimerPreset2, t[kTimerBase] >> 4, context.separator)
                           : "--";
                c[8] = YesNo(t[0] & kFlagLocked);
                c[9] = gstrTimerComments[n];
                break;
            }
            case ParamTab::Counters: {
                const uint8_t* k = gbytCounterParams[n];
                c[4] = CounterPresetText(n);
                c[7] = YesNo(k[0] & kFlagLocked);
                c[8] = YesNo(k[0] & kCounterFlagRetentive);
                c[9] = gstrCounterComments[n];
                break;
            }
            case ParamTab::Analogs:
                AnalogOperands(n, c);
                c[7] = YesNo(gbytAnalogParams[n][0] & kFlagLocked);
                c[8] = gstrAnalogComments[n];
                break;
            case ParamTab::TimeSwitches: {
                const uint8_t* s = gbytTimeSwitchParams[n];
                c[1] = DayText(s[kClockDayFrom], context);
                c[2] = DayText(s[kClockDayTo], context);
                c[3] = ClockTime(s[kClockOnHour], s[kClockOnMinute]);
                c[4] = ClockTime(s[kClockOffHour], s[kClockOffMinute]);
                c[6] = YesNo(s[0] & kFlagLocked);
                c[7] = gstrClockComments[n];
                break;
            }
            case ParamTab::Compares:
                CompareOperands(n, c);
                c[7] = gbytCompareParams[n][0] & kFlagLocked ? "YES" : "NO";
                c[8] = gstrCompareComments[n];
                break;
            case ParamTab::HourMeters:
                c[4] = MeterPreset(n);
                c[8] = YesNo(gbytHourMeterParams[n][0] & kFlagLocked);
                c[9] = gstrHourMeterComments[n];
                break;
        }
        // The reference c points into this row, so the move must come after the last cell is
        // written.
        rows.push_back(std::move(row));
    }
    return rows;
}

// Only the range of n is checked, not whether the block is listed; the caller picks blocks that
// have a row. Presets and operands are sent along with the run values, so a change to the tables
// shows up without a new fill.
std::vector<ParamLiveCell> ParamLiveCells(ParamTab tab, int n, std::string_view separator, std::string* scalingFault) {
    std::vector<ParamLiveCell> cells;
    if (n < 0 || n >= ParamBlockCount(tab)) throw std::out_of_range("Subscript out of range");
    switch (tab) {
        case ParamTab::Timers: {
            const uint8_t* t = gbytTimerParams[n];
            const int mode = t[kTimerMode];
            CoilCell(cells, 1, CoilTables.TT[n]);
            CoilCell(cells, 2, CoilTables.RT[n]);
            cells.push_back({4, TimerPresetText(t + kTimerPreset1, t[kTimerBase] & 0x0F, separator)});
            cells.push_back({5, TimerModeHasTwoPresets(mode)
                                    ? TimerPresetText(t + kTimerPreset2, t[kTimerBase] >> 4, separator)
                                    : "--"});
            // In phase 2 the elapsed time is shown in the second preset's base, otherwise in the
            // first one's.
            const int base = gbytTimerPhase[n] == 2 ? t[kTimerBase] >> 4 : t[kTimerBase] & 0x0F;
            cells.push_back({6, TimerElapsedText(TimerRunState.ElapsedSeconds[n], base, separator)});
            cells.push_back({7, OutputText(kOperandBaseT + n)});
            break;
        }
        case ParamTab::Counters:
            CoilCell(cells, 1, CoilTables.CC[n]);
            CoilCell(cells, 2, CoilTables.RC[n]);
            // This coil shows a counting direction, "D" when its line is on and "U" when it is
            // off, where the others show "Y" or "N".
            CoilCell(cells, 3, CoilTables.DC[n], "D", "U");
            cells.push_back({4, CounterPresetText(n)});
            cells.push_back({5, CounterPresent(n)});
            cells.push_back({6, OutputText(kOperandBaseC + n)});
            break;
        case ParamTab::Analogs: {
            // Entry 0 stays unused, so that an entry's index is also its column.
            std::vector<std::string> texts(4);
            AnalogOperands(n, texts);
            for (int col = 1; col <= 3; ++col) cells.push_back({col, texts[static_cast<size_t>(col)]});
            const uint8_t* row = gbytAnalogParams[n];
            // Channels count from 0 here and from 1 in the text: selection 0x34 reads channel 2,
            // labelled "V3".
            const int c1 = (row[kAnalogSelection] / 2) % 8;
            const int code2 = (row[kAnalogSelection] / 16) % 16;
            // The reference is stored in two bytes, high first: 2 and 10 make 522. Its sign is
            // kept in a byte of its own.
            const int32_t magnitude = row[kAnalogHigh] * 256 + row[kAnalogLow];
            if (Series().hasAnalogScaling) {
                cells.push_back({4, ScaledChannelText(c1, scalingFault)});
                // The top three bits of the flag byte can hold up to 7, so the code is limited to
                // 4 before it is passed on.
                cells.push_back({5, code2 >= 8 ? ReferenceLiveText(magnitude, std::min(row[0] >> 5, 4),
                                                                   row[kAnalogSign] == kMinusCode)
                                               : ScaledChannelText(code2 % 8, scalingFault)});
            } else {
                // Without scaling the raw input is shown with four digits and negative readings as
                // 0: 57 reads "0057".
                cells.push_back({4, ZeroPadded(gintAnalogInputs[c1] < 0 ? 0 : gintAnalogInputs[c1], 4)});
                const int32_t second = code2 >= 8 ? magnitude : gintAnalogInputs[code2 % 8];
                cells.push_back({5, ZeroPadded(second < 0 ? 0 : second, 4)});
            }
            cells.push_back({6, OutputText(kOperandBaseA + n)});
            break;
        }
        case ParamTab::TimeSwitches:
            cells.push_back({5, OutputText(kOperandBaseTimeSwitch + n)});
            break;
        case ParamTab::Compares: {
            std::vector<std::string> texts(4);
            CompareOperands(n, texts);
            for (int col = 1; col <= 3; ++col) cells.push_back({col, texts[static_cast<size_t>(col)]});
            const uint8_t* row = gbytCompareParams[n];
            cells.push_back({4, CounterPresent(row[kCompareSelection] & 0x0F)});
            // With the flag set, the second operand is a stored five-digit number instead of a
            // counter's present value. It is padded to five digits only where the edition has no
            // counter scaling.
            if (row[kCompareFlags] & kCompareFlagAbsValue) {
                const int32_t reference = FiveDigitNumber(row + kCompareReference);
                cells.push_back({5, Series().hasCounterScaling ? std::to_string(reference) : ZeroPadded(reference, 5)});
            } else {
                cells.push_back({5, CounterPresent(row[kCompareSelection] >> 4)});
            }
            cells.push_back({6, OutputText(kOperandBaseP + n)});
            break;
        }
        case ParamTab::HourMeters: {
            // A base of 3 passes through here; MeterStepsText and MeterPreset both show it in the
            // form of base 2.
            const int base = (gbytHourMeterParams[n][0] >> 2) & 3;
            CoilCell(cells, 1, CoilTables.EH[n]);
            CoilCell(cells, 2, CoilTables.RH[n]);
            CoilCell(cells, 3, CoilTables.AH[n]);
            cells.push_back({4, MeterPreset(n)});
            cells.push_back({5, MeterStepsText(HourMeterRunState.MaintenanceSeconds[n], base, separator)});
            cells.push_back({6, MeterStepsText(HourMeterRunState.OperateSeconds[n], base, separator)});
            cells.push_back({7, OutputText(kOperandBaseH + n)});
            break;
        }
    }
    return cells;
}

}  // namespace lumora
