/*
 * Simulates a text display of three lines with twelve cells each, together with its keys. A ticked
 * scan counts the active messages, clamps the scroll position to that count and draws the chosen
 * message, filling embedded fields from the run tables; with no active message it shows inputs,
 * outputs and clock. Keys scroll or, in Z-key mode, set contacts in the operand image. Time limits
 * are stored as due times that take effect when Poll runs, and revision rises whenever the picture
 * may have changed.
 */
#include "softtext/device_screen.h"

#include "editions/series.h"
#include "model/cp1252.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/small_routines.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "simulation/analog_scaling.h"
#include "simulation/run_tables.h"
#include "simulation/soft_text_fields.h"
#include "simulation/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace lumora {

DeviceScreen gDeviceScreen;
// Scroll position of the message last evaluated, where 1 is the highest priority.
int16_t gintSoftTextPriority = 0;
// Raised when the scroll time runs out; the next evaluation with an active message then returns to
// the highest priority.
bool gblnSoftTextReturnTop = false;

namespace {

// An analog field on a channel whose extension module is not fitted: the message (4249 to
// 4251) that ends the run.
struct MissingModule : std::runtime_error {
    explicit MissingModule(int module)
        : std::runtime_error(TableText(4249 + module, module == 0   ? "Extension module A is not selected."
                                                      : module == 1 ? "Extension module B is not selected."
                                                                    : "Extension module C is not selected.")) {}
};

int64_t Now() { return Pump().MonotonicMicros(); }

std::string Format(const char* pattern, long long a) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}
std::string Format2(const char* pattern, long long a, long long b) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// A single-precision value as decimal text, its shortest form ("12.3").
std::string DecimalText(float value) {
    char buffer[64];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Five characters of a time in seconds in time base 0 (seconds, "000.0"), 1 (minutes and
// seconds) or 2 (hours and minutes).
std::string TimeText(double seconds, int base) {
    // The negated comparison turns NaN into 0 as well as negative values.
    if (!(seconds > 0)) seconds = 0;
    if (base == 0) {
        char buffer[32];
        // Rounds to a tenth, then pads to five characters: 7.26 s becomes 7.3 and prints as 007.3.
        std::snprintf(buffer, sizeof buffer, "%05.1f", std::round(seconds * 10) / 10);
        return buffer;
    }
    const ClockParts parts = TimerClockParts(seconds, base == 1 ? 1 : 2);
    return Format2("%02lld:%02lld", static_cast<long long>(parts.high), static_cast<long long>(parts.low));
}

// Takes the stored code, whose numbering differs between editions above 3, so the upper limit
// comes from the series data.
bool TwoPresetMode(int mode) { return mode >= 3 && mode <= Series().lastTwoPresetTimerMode; }

// The characters of a UTF-8 text, one per entry.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length. The text must be well-formed UTF-8, as a
        // stray continuation byte would be taken for the start of a two-byte character.
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

ScreenClockReading ReadScreenClock() {
    const std::tm& local = LocalCalendarTime();
    // Starts with Sunday because tm_wday is 0 on Sundays.
    static const char* const letters[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    ScreenClockReading r;
    r.day = local.tm_mday;
    r.month = local.tm_mon + 1;
    r.year = local.tm_year + 1900;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    r.weekdayLetters = letters[local.tm_wday % 7];
    return r;
}

void DeviceScreen::Load() {
    for (auto& c : Label1) c = " ";
    std::fill(std::begin(back), std::end(back), kScreenCellPlain);
    lblMessageNum.clear();
    ScrollMsg = MessagePosition{};
    gblnAllowZKeys = false;
    frameZKeysPics = false;
    for (bool& k : keyPressed) k = false;
    for (bool& r : reported_) r = false;
    // A negative due time means that the limit is not armed.
    ZKeyTimerDue = TimerSoftTextBoxDue = -1;
    failureShown_ = false;
    ++revision;
}

// Walks from the highest index down, so a higher index has higher priority. With messages 3, 7 and
// 12 active, mode 0 gives 3, mode 1 gives 12, and mode 2 with n = 2 gives 7. Without a hit, modes
// 1 and 2 return 0, which is also a valid index, so the count must be checked first.
int16_t DeviceScreen::FindActiveSoftTextMessage(int16_t mode, int16_t n) const {
    int16_t count = 0;
    for (int i = kSoftTextCount - 1; i >= 0; --i) {
        const int16_t trigger = CoilTables.XD[i], reset = CoilTables.XR[i];
        if (trigger == kNoLine || !LineOn(trigger)) continue;
        if (reset != kNoLine && LineOn(reset)) continue;
        ++count;
        if (mode == 1) return static_cast<int16_t>(i);
        if (mode == 2 && count == n) return static_cast<int16_t>(i);
    }
    return mode == 0 ? count : 0;
}

void DeviceScreen::ClearDeviceScreen() {
    for (int c = 0; c < 36; ++c) {
        Label1[c] = " ";
        back[c] = kScreenCellPlain;
    }
    lblMessageNum.clear();
    ++revision;
}

// Inputs fill cells 0 to 8, the weekday 22 and 23, outputs 24 to 28 and the time 31 to 35; the
// background of a digit shows whether its contact is on.
void DeviceScreen::ShowDefaultDeviceScreen(const ScreenClockReading& now) {
    Label1[0] = "I";
    for (int i = 1; i <= 8; ++i) {
        Label1[i] = std::to_string(i);
        back[i] = gintOperandImage[kOperandBaseI + i - 1] == 1 ? kScreenCellOn : kScreenCellPlain;
    }
    for (int c = 9; c <= 21; ++c) Label1[c] = " ";
    const std::vector<std::string> day = Characters(now.weekdayLetters);
    Label1[22] = day.size() > 0 ? day[0] : " ";
    Label1[23] = day.size() > 1 ? day[1] : " ";
    Label1[24] = "Q";
    for (int i = 1; i <= 4; ++i) {
        Label1[24 + i] = std::to_string(i);
        back[24 + i] = gintOperandImage[kOperandBaseQ + i - 1] != 0 ? kScreenCellOn : kScreenCellPlain;
    }
    Label1[29] = Label1[30] = " ";
    Lay(31, 5, Format2("%02lld:%02lld", now.hour, now.minute));
    ++revision;
}

// Uses one byte per cell, so the text must be ASCII. Longer text is cut, cells beyond a shorter
// text become empty strings rather than blanks, and nothing is written past cell 35.
void DeviceScreen::Lay(int first, int cells, const std::string& text) {
    for (int i = 0; i < cells && first + i < 36; ++i)
        Label1[first + i] = i < static_cast<int>(text.size()) ? std::string(1, text[i]) : std::string();
}

void DeviceScreen::Plain(int cell, uint8_t byte) {
    Label1[cell] = byte == 0 ? std::string() : Cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
}

// The field's bytes are mark, type, block number from 1, and option. column arrives as the first
// column and leaves as the last one covered. The number must be checked beforehand, as DrawField
// does, because c - 1 indexes the tables.
void DeviceScreen::RenderCounterField(int16_t& column, int16_t message, int16_t line) {
    const int first = line * 12 + column;
    const uint8_t* m = gbytSoftText[message];
    const int c = m[first + 2], option = m[first + 3];
    const uint8_t flags = gbytCounterParams[c - 1][0];
    const int width = StoredFieldWidth(kFieldCounter, static_cast<uint8_t>(option));
    if (!(flags & kFlagUsed)) {
        Lay(first, width, std::string(width, ' '));
        column = static_cast<int16_t>(column + width - 1);
        return;
    }
    if (IsTelvik()) {
        // The top three flag bits hold the number of decimals; a five-digit preset with p = 2 gets
        // its point at position 5 - 2 = 3.
        const int p = (flags >> 5) & 7;
        std::string text;
        if (option == 0) {
            text = Format("%05lld", FiveDigitNumber(&gbytCounterParams[c - 1][1]));
            if (p > 0) text = InsertText(text, ".", static_cast<uint8_t>(text.size() - p));
        } else {
            std::string value = DecimalText(CounterRunState.Value[c - 1]);
            text = FormatFixedPoint(static_cast<uint8_t>(p), value);
        }
        Lay(first, 6, text);
        column = static_cast<int16_t>(column + 5);
    } else {
        const long long value =
            option == 0 ? FiveDigitNumber(&gbytCounterParams[c - 1][1]) : std::llround(CounterRunState.Value[c - 1]);
        Lay(first, 5, Format("%05lld", value));
        column = static_cast<int16_t>(column + 4);
    }
}

void DeviceScreen::RenderTimerField(int16_t& column, int16_t message, int16_t line) {
    const int first = line * 12 + column;
    const uint8_t* m = gbytSoftText[message];
    const int n = m[first + 2] - 1;
    const int option = std::min<int>(m[first + 3], 2);
    const uint8_t* row = gbytTimerParams[n];
    if (!(row[0] & kFlagUsed)) {
        Lay(first, 5, "     ");
        column = static_cast<int16_t>(column + 4);
        return;
    }
    const bool two = TwoPresetMode(row[2]);
    // The low four bits are the time base of preset 1, the high four that of preset 2.
    const int base1 = row[1] & 0x0F, base2 = row[1] >> 4;
    double value = 0;
    int base = base1;
    if (option == 0) {
        // With two presets, option 0 shows preset 2 and option 2 shows preset 1; in the other
        // modes it is the reverse.
        value = two ? TimerRunState.PresetSeconds2[n] : TimerRunState.PresetSeconds1[n];
        base = two ? base2 : base1;
    } else if (option == 1) {
        value = TimerRunState.ElapsedSeconds[n];
        // The timer evaluation sets the phase to 2 while preset 2 is being timed, so the elapsed
        // time then takes that preset's base.
        base = two && gbytTimerPhase[n] == 2 ? base2 : base1;
    } else {
        value = two ? TimerRunState.PresetSeconds1[n] : TimerRunState.PresetSeconds2[n];
        base = two ? base1 : base2;
    }
    Lay(first, 5, TimeText(value, base));
    column = static_cast<int16_t>(column + 4);
}

void DeviceScreen::RenderHourMeterField(int16_t& column, int16_t message, int16_t line) {
    const int first = line * 12 + column;
    const uint8_t* m = gbytSoftText[message];
    const int h = m[first + 2] - 1, option = m[first + 3];
    const uint8_t flags = gbytHourMeterParams[h][0];
    const int base = (flags >> 2) & 3;
    if (!(flags & kFlagUsed)) {
        Lay(first, 7, std::string(7, ' '));
        column = static_cast<int16_t>(column + 6);
        return;
    }
    std::string text;
    if (option == 0) {
        text = Format("%05lld", FiveDigitNumber(&gbytHourMeterParams[h][1]));
        if (base == 0) text = InsertText(text, ".", 3);
        if (base == 1) text = InsertText(text, ".", 4);
    } else {
        const double seconds =
            option == 1 ? HourMeterRunState.MaintenanceSeconds[h] : HourMeterRunState.OperateSeconds[h];
        const long long s = std::llround(seconds);
        // Steps of 36 s are hundredths of an hour and steps of 360 s are tenths, rounded down.
        // 5400 s shows as 001.50, 0001.5 or 00001 for bases 0, 1 and 2; the cap at 99999 keeps the
        // first two forms within six characters.
        if (base == 0) {
            const long long q = std::min<long long>(s / 36, 99999);
            text = Format2("%03lld.%02lld", q / 100, q % 100);
        } else if (base == 1) {
            const long long q = std::min<long long>(s / 360, 99999);
            text = Format2("%04lld.%01lld", q / 10, q % 10);
        } else {
            text = Format("%05lld", s / 3600);
        }
    }
    Lay(first, 6, text);
    column = static_cast<int16_t>(column + 5);
}

// One embedded field at column k of the line; false when its bytes name no field that this
// edition can draw (unknown type, block or channel outside its table, decimals or time base
// outside their range, a field running past its line): the mark is then a plain character.
bool DeviceScreen::DrawField(int message, int line, int& k) {
    // A field needs its mark and three more bytes, and beyond column 8 those would lie outside the
    // line.
    if (k > 8) return false;
    const uint8_t* m = gbytSoftText[message] + line * 12;
    const uint8_t type = m[k + 1], number = m[k + 2], option = m[k + 3];
    const int width = StoredFieldWidth(type, option);
    if (width == 0 || k + width > 12) return false;
    int16_t column = static_cast<int16_t>(k);
    const int16_t msg = static_cast<int16_t>(message), ln = static_cast<int16_t>(line);
    switch (type) {
        case kFieldCounter:
            if (number < 1 || number > kCounterCount) return false;
            if (IsTelvik() && ((gbytCounterParams[number - 1][0] >> 5) & 7) > 4) return false;
            RenderCounterField(column, msg, ln);
            break;
        case kFieldTimer: {
            if (number < 1 || number > kTimerCount) return false;
            const uint8_t* row = gbytTimerParams[number - 1];
            const int clipped = std::min<int>(option, 2);
            const bool two = TwoPresetMode(row[2]);
            const int base1 = row[1] & 0x0F, base2 = row[1] >> 4;
            // Mirrors the choice in RenderTimerField, so the two must change together. Elapsed
            // time may switch to base2 with the phase, hence the extra test.
            const int used = clipped == 0 ? (two ? base2 : base1) : clipped == 2 ? (two ? base1 : base2) : base1;
            if (used > 2 || (clipped == 1 && two && base2 > 2)) return false;
            RenderTimerField(column, msg, ln);
            break;
        }
        case kFieldHourMeter:
            if (number < 1 || number > kHourMeterCount || option > 2) return false;
            if (((gbytHourMeterParams[number - 1][0] >> 2) & 3) == 3) return false;
            RenderHourMeterField(column, msg, ln);
            break;
        case kFieldAnalog: {
            if (number < 1 || number > 8) return false;
            // Channels 1 and 2 need no module; 3 and 4 map to module 0, 5 and 6 to 1, 7 and 8 to
            // 2. The exception abandons the whole drawing and makes EvaluateSoftTextScreen return
            // false.
            if (number >= 3 && gintExtModules[(number - 3) / 2] == 0) throw MissingModule((number - 3) / 2);
            const int first = line * 12 + k;
            if (IsTelvik()) {
                const int d = gbytAnalogScaling[number - 1][0];
                if (d > 4) return false;
                std::string text = FormatScaledValue(
                    GetScaledAnalogValue(static_cast<int16_t>(number - 1), gintAnalogInputs[number - 1]), d);
                // A blank stands where a minus sign would, so the digits do not shift with the
                // sign.
                if (text.empty() || text[0] != '-') text = " " + text;
                Lay(first, 7, text);
                column = static_cast<int16_t>(k + 6);
            } else {
                Lay(first, 4, Format("%04lld", gintAnalogInputs[number - 1]));
                column = static_cast<int16_t>(k + 3);
            }
            break;
        }
        case kFieldDateTime: {
            if (option > 1) return false;
            const ScreenClockReading now = ScreenClockSlot().Get()->Read();
            const int first = line * 12 + k;
            if (option == 0) {
                Lay(first, 8, Format2("%02lld/%02lld", now.day, now.month) + Format("/%02lld", now.year % 100));
                column = static_cast<int16_t>(k + 7);
            } else {
                Lay(first, 5, Format2("%02lld:%02lld", now.hour, now.minute));
                column = static_cast<int16_t>(k + 4);
            }
            break;
        }
        default:
            return false;
    }
    // k moves only on success. After a false return it still points at the mark, which DrawLine
    // draws as text before trying the next cell.
    k = column + 1;
    return true;
}

void DeviceScreen::DrawLine(int message, int line) {
    const uint8_t* m = gbytSoftText[message];
    int k = 0;
    while (k <= 11) {
        const int cell = line * 12 + k;
        if (m[cell] == kEmbeddedFieldMark && DrawField(message, line, k)) continue;
        Plain(cell, m[cell]);
        ++k;
    }
}

void DeviceScreen::SetPositionValue(int value) {
    value = std::clamp(value, std::min(ScrollMsg.min, ScrollMsg.max), std::max(ScrollMsg.min, ScrollMsg.max));
    // An unchanged value must not reach ScrollMsg_Change: SetPositionRange runs at each evaluation
    // with an active message and would keep postponing the return to the top.
    if (value == ScrollMsg.value) return;
    ScrollMsg.value = value;
    ScrollMsg_Change();
}

// The value is clamped after each limit. At position 3 with only 2 messages left it becomes 2,
// which counts as a scroll and blanks the cells.
void DeviceScreen::SetPositionRange(int max, int min) {
    ScrollMsg.max = max;
    SetPositionValue(ScrollMsg.value);
    ScrollMsg.min = min;
    SetPositionValue(ScrollMsg.value);
}

void DeviceScreen::ScrollMsg_Change() {
    ClearDeviceScreen();
    TimerSoftTextBoxDue = -1;
    // Outside run mode no return is armed, so the position stays where it was put.
    if (gblnRunMode) {
        TimerSoftTextBoxDue = Now() + kDeviceScreenTimerMicros;
        gblnSoftTextReturnTop = false;
    }
}

void DeviceScreen::TimerSoftTextBox_Timer() {
    gblnSoftTextReturnTop = true;
    TimerSoftTextBoxDue = -1;
}

// The key handlers and the evaluation call this first, so a key pressed after the limit already
// finds Z-key mode off and scrolls instead.
void DeviceScreen::Poll() {
    const int64_t now = Now();
    if (ZKeyTimerDue >= 0 && now >= ZKeyTimerDue) ZKeyTimer_Timer();
    if (TimerSoftTextBoxDue >= 0 && now >= TimerSoftTextBoxDue) TimerSoftTextBox_Timer();
}

bool DeviceScreen::EvaluateSoftTextScreen(bool ticked) {
    Poll();
    if (!ticked) return true;
    try {
        const int16_t m = FindActiveSoftTextMessage(0);
        if (m < 1) {
            ShowDefaultDeviceScreen(ScreenClockSlot().Get()->Read());
            lblMessageNum = "No message";
            return true;
        }
        // This and the return to the top can blank the cells through ScrollMsg_Change, so both
        // must precede the drawing.
        SetPositionRange(m, 1);
        int n = ScrollMsg.value;
        gintSoftTextPriority = static_cast<int16_t>(n);
        int16_t message;
        // From position 3, the return to 1 counts as a scroll, which in run mode clears the flag
        // and arms a new limit. If the position is already 1, nothing changes and the flag stays
        // set.
        if (n > m || n == 0 || gblnSoftTextReturnTop) {
            message = FindActiveSoftTextMessage(1);
            SetPositionValue(ScrollMsg.min);
            n = ScrollMsg.value;
            gintSoftTextPriority = static_cast<int16_t>(n);
        } else {
            message = FindActiveSoftTextMessage(2, static_cast<int16_t>(n));
        }
        lblMessageNum = "Priority Message " + std::to_string(n) + " of " + std::to_string(ScrollMsg.max);
        std::fill(std::begin(back), std::end(back), kScreenCellPlain);
        for (int line = 0; line < 3; ++line) DrawLine(message, line);
        ++revision;
        return true;
    } catch (const MissingModule& e) {
        // The box appears once until failureShown_ is cleared; later failures return false without
        // it.
        if (!failureShown_) MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None);
        failureShown_ = true;
    } catch (const std::exception& e) {
        if (!failureShown_) ShowUnexpectedError(e);
        failureShown_ = true;
    }
    ++revision;
    return false;
}

void DeviceScreen::SetZKeyMode(bool on) {
    gblnAllowZKeys = on;
    ZKeyTimerDue = on ? Now() + kDeviceScreenTimerMicros : -1;
    frameZKeysPics = on;
    ++revision;
}

// Contact and inverse contact lie four entries apart, so k must be 0 to 3. A press also restarts
// the time limit of Z-key mode; a release does not.
void DeviceScreen::SetZKeyState(int k, int16_t state, int16_t inverse) {
    gintOperandImage[kOperandBaseZ + k] = state;
    gintOperandImage[kOperandBaseZ + 4 + k] = inverse;
    keyPressed[k] = state == 1;
    if (state == 1) ZKeyTimerDue = Now() + kDeviceScreenTimerMicros;
    ++revision;
}

void DeviceScreen::ZKeyTimer_Timer() { SetZKeyMode(false); }

void DeviceScreen::ZKeyButton_MouseDown(int index) {
    Poll();
    if (index >= DeviceKey::Z1 && index <= DeviceKey::Z4 && gblnAllowZKeys) {
        SetZKeyState(index, 1, 0);
        return;
    }
    switch (index) {
        case DeviceKey::Z2:
            // Z2 moves towards position 1, the highest priority, and Z4 away from it.
            if (ScrollMsg.value > ScrollMsg.min) SetPositionValue(ScrollMsg.value - 1);
            break;
        case DeviceKey::Z4:
            if (ScrollMsg.value < ScrollMsg.max) SetPositionValue(ScrollMsg.value + 1);
            break;
        case DeviceKey::ALT:
            SetZKeyMode(!gblnAllowZKeys);
            break;
        default:
            break;
    }
}

void DeviceScreen::ZKeyButton_MouseUp(int index) {
    Poll();
    // Does not depend on Z-key mode, so a key still held when the mode ends opens its contact on
    // release.
    if (index >= DeviceKey::Z1 && index <= DeviceKey::Z4) SetZKeyState(index, 0, 1);
}

// Turns repeated level reports into presses and releases; a release counts only after a reported
// press.
void DeviceScreen::DeviceKeyReported(int index, bool down) {
    if (index < 0 || index > 7) return;
    const bool was = reported_[index];
    reported_[index] = down;
    if (down) {
        // A held Z key in Z-key mode keeps its contact closed and its timer restarting; every
        // other key acts once per press.
        if ((index <= DeviceKey::Z4 && gblnAllowZKeys) || !was) ZKeyButton_MouseDown(index);
    } else if (was) {
        ZKeyButton_MouseUp(index);
    }
}

HookConnection ConnectDeviceScreenToScan(std::function<bool()> ticked) {
    // An empty function counts as a tick on every scan. The lambda uses the global screen, so it
    // keeps working after ResetSoftTextState assigns a fresh one.
    return gSimulationHooks.evaluateSoftTextScreen.Add(HookOrder::Window, [ticked = std::move(ticked)] {
        return gDeviceScreen.EvaluateSoftTextScreen(ticked ? ticked() : true);
    });
}

void ResetSoftTextState() {
    // The fresh object drops scroll position, armed limits and the failure mark together; the two
    // globals live outside it and need their own reset.
    gDeviceScreen = DeviceScreen{};
    gintSoftTextPriority = 0;
    gblnSoftTextReturnTop = false;
}

}  // namespace lumora
