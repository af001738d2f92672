/*
 * Turns the device's clock and daylight-saving rule into register values and back, with range
 * checks before a reply's values reach the caller. Replies are read by byte position: a register
 * takes two bytes, so neighbouring low bytes lie two apart. Between openings the rule is kept as
 * text in gstrDstSettings, which SaveDstRule writes and RestoreDstRule reads by the same entry
 * numbers, so the two must change together. InstallDstQuestions has to run before the questions
 * can be reached through their slot.
 */
#include "maintenance/device_clock.h"

#include <charconv>

#include "link/device_gates.h"
#include "link/device_identity.h"
#include "link/link_texts.h"
#include "platform/message_box.h"
#include "link/device_identity.h"

namespace lumora {

int gblnDstSaveAnswer = 0;

const char* const kDstCommunicationText =
    "The communication with the device was unsuccessful because \n"
    "1. The communication cable may be faulty or not connected OR \n"
    "2. The device may not be powered ON.\n"
    "Please verify the proper connection and try again. \n\n"
    "Please also verify the MODBUS ID settings.";

namespace {

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Accepts the text only when the whole of it is one decimal number: "12a", " 12" and an
// overflowing number give false. Callers must test the result before using `value`, because "12a"
// still leaves 12 in it.
bool Number(const std::string& text, int& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it indexes kDays below. By the leap rule 29 February
    // passes in 2000 and 2024 but not in 1900.
    if (!InRange(year, 1753, 9999) || !InRange(month, 1, 12) || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

bool IsValidTime(int hour, int minute, int second) {
    return InRange(hour, 0, 23) && InRange(minute, 0, 59) && InRange(second, 0, 59);
}

std::vector<uint16_t> ClockRegisterValues(const ClockValue& c) {
    return {static_cast<uint16_t>(c.day),  static_cast<uint16_t>(c.month),  static_cast<uint16_t>(c.year),
            static_cast<uint16_t>(c.hour), static_cast<uint16_t>(c.minute), static_cast<uint16_t>(c.second)};
}

bool ClockFromReply(const std::vector<uint8_t>& r, int offset, ClockValue& clock) {
    // The last byte read is at offset + 10, the sixth register's low byte, hence 11 bytes from the
    // offset.
    if (offset < 0 || r.size() < static_cast<size_t>(offset) + 11) return false;
    const auto at = [&](int k) { return static_cast<int>(r[static_cast<size_t>(offset + k)]); };
    ClockValue c;
    c.day = at(0);
    c.month = at(2);
    // Only the year needs its register's high byte as well: 0x07 and 0xE8 give 7 * 256 + 232 =
    // 2024. The other registers' high bytes are not looked at.
    c.year = at(3) * 256 + at(4);
    c.hour = at(6);
    c.minute = at(8);
    c.second = at(10);
    if (!IsValidDate(c.year, c.month, c.day) || !IsValidTime(c.hour, c.minute, c.second)) return false;
    clock = c;
    return true;
}

std::vector<uint16_t> DstRegisterValues(const DstRule& r) {
    // The first value is 1 whatever r.on holds, so these registers can only switch the rule on.
    // Two dates with times of five values each and the two offsets bring the total to 13.
    std::vector<uint16_t> v = {1};
    for (int k = 0; k < 2; ++k) {
        v.push_back(static_cast<uint16_t>(r.week[k]));
        v.push_back(static_cast<uint16_t>(r.weekday[k]));
        v.push_back(static_cast<uint16_t>(r.month[k]));
        v.push_back(static_cast<uint16_t>(r.hour[k]));
        v.push_back(static_cast<uint16_t>(r.minute[k]));
    }
    v.push_back(static_cast<uint16_t>(r.offsetHour));
    v.push_back(static_cast<uint16_t>(r.offsetMinute));
    return v;
}

// Hours and minutes do not count: a begin and an end on the same date but at different hours are
// still the same here.
bool CheckDstDatesDiffer(const DstRule& r) {
    return r.week[0] != r.week[1] || r.weekday[0] != r.weekday[1] || r.month[0] != r.month[1];
}

// These limits are wider than what the dialog's lists can show (weekday up to 31 against 6), so
// DstFromReply tests the list limits afterwards. The at() calls throw on a short reply;
// DstFromReply checks the length first.
int CheckDstDateRegisters(const std::vector<uint8_t>& reply, int week, int day, int month) {
    if (!InRange(reply.at(static_cast<size_t>(week)), 0, 6)) return 301;
    if (!InRange(reply.at(static_cast<size_t>(day)), 0, 31)) return 302;
    if (!InRange(reply.at(static_cast<size_t>(month)), 0, 12)) return 303;
    return 0;
}

int CheckDstTimeRegisters(const std::vector<uint8_t>& reply, int hour, int minute) {
    if (!InRange(reply.at(static_cast<size_t>(hour)), 0, 23)) return 299;
    if (!InRange(reply.at(static_cast<size_t>(minute)), 0, 59)) return 300;
    return 0;
}

DstReplyOutcome DstFromReply(const std::vector<uint8_t>& reply, DstRule& rule, std::vector<int>& messages) {
    messages.clear();
    // The thirteenth register's low byte is at 4 + 2 * 12 = 28, so 29 bytes are the least that can
    // be read.
    if (reply.size() < 29) {
        messages.push_back(301);
        return DstReplyOutcome::Refused;
    }
    bool refused = false;
    for (int k = 0; k < 2; ++k) {
        const int base = 6 + 10 * k;
        // Both checks of a rule always run.
        for (int id : {CheckDstDateRegisters(reply, base, base + 2, base + 4),
                       CheckDstTimeRegisters(reply, base + 6, base + 8)}) {
            if (id != 0) {
                messages.push_back(id);
                refused = true;
            }
        }
        // A bad begin ends the check before the end is looked at, so `messages` gets at most two
        // ids.
        if (refused) return DstReplyOutcome::Refused;
    }
    // Work on a copy, so that a rule that turns out not to be showable leaves the caller's rule as
    // it was.
    DstRule r = rule;
    r.on = reply[4] != 0;
    // Off is decided after the range checks: a rule that is off but holds hour 24 is refused, not
    // reported as off.
    if (!r.on) {
        rule.on = false;
        return DstReplyOutcome::Off;
    }
    for (int k = 0; k < 2; ++k) {
        const size_t base = 6 + 10 * static_cast<size_t>(k);
        r.week[k] = reply[base];
        r.weekday[k] = reply[base + 2];
        r.month[k] = reply[base + 4];
        r.hour[k] = reply[base + 6];
        r.minute[k] = reply[base + 8];
    }
    r.offsetHour = reply[26];
    r.offsetMinute = reply[28];
    for (int k = 0; k < 2; ++k)
        if (r.week[k] > 4 || r.weekday[k] > 6 || r.month[k] > 11) return DstReplyOutcome::NotShowable;
    // The offsets are tested only here, so a bad offset gives NotShowable without a message id.
    if (r.offsetHour > 3 || r.offsetMinute > 59) return DstReplyOutcome::NotShowable;
    rule = r;
    return DstReplyOutcome::Shown;
}

// Entry layout: 0 on; 1 to 3 begin week, weekday and month; 4 to 6 the same for the end; 7 and 8
// begin hour and minute; 9 and 10 the end's; 11 and 12 the offset. Unlike the registers, both
// dates come before the times.
void RestoreDstRule(DstRule& rule) {
    const auto take = [](int entry, int low, int high, int& target) {
        int value;
        if (Number(gstrDstSettings[entry], value) && InRange(value, low, high)) target = value;
    };
    int on = rule.on ? 1 : 0;
    take(0, 0, 1, on);
    rule.on = on != 0;
    for (int k = 0; k < 2; ++k) {
        take(1 + 3 * k, 0, 4, rule.week[k]);
        take(2 + 3 * k, 0, 6, rule.weekday[k]);
        take(3 + 3 * k, 0, 11, rule.month[k]);
        take(7 + 2 * k, 0, 23, rule.hour[k]);
        take(8 + 2 * k, 0, 59, rule.minute[k]);
    }
    take(11, 0, 3, rule.offsetHour);
    take(12, 0, 59, rule.offsetMinute);
}

void SaveDstRule(const DstRule& rule, bool timesValid) {
    gstrDstSettings[0] = rule.on ? "1" : "0";
    for (int k = 0; k < 2; ++k) {
        gstrDstSettings[1 + 3 * k] = std::to_string(rule.week[k]);
        gstrDstSettings[2 + 3 * k] = std::to_string(rule.weekday[k]);
        gstrDstSettings[3 + 3 * k] = std::to_string(rule.month[k]);
    }
    // With invalid times the dates are still remembered, while entries 7 to 12 keep what an
    // earlier call left there.
    if (!timesValid) return;
    for (int k = 0; k < 2; ++k) {
        gstrDstSettings[7 + 2 * k] = std::to_string(rule.hour[k]);
        gstrDstSettings[8 + 2 * k] = std::to_string(rule.minute[k]);
    }
    gstrDstSettings[11] = std::to_string(rule.offsetHour);
    gstrDstSettings[12] = std::to_string(rule.offsetMinute);
}

bool DST_ConfirmMsg() {
    const std::string text = LinkText(196, "Do you want to save the settings permanently?") + "\n" +
                             LinkText(197, "1. If Yes, Device will remain in Ladder Stop Mode.") + "\n" +
                             LinkText(198,
                                      "2. If No, Temporary settings will remain effective till the device remains "
                                      "Powered ON or it's Execution Mode is not changed.");
    // Any answer other than Yes is recorded and returned as No.
    const bool yes = MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, "Lumora") == MsgAnswer::Yes;
    gblnDstSaveAnswer = yes ? -1 : 0;
    return yes;
}

bool DST_DeviceStopQuery() { return StopDevice(); }

bool DST_SendSaveQuery() { return SaveDeviceSettings(); }

void InstallDstQuestions() {
    struct Questions final : DstQuestionService {
        bool ConfirmDst() override { return DST_ConfirmMsg(); }
        // A plain StopDevice() here would name this member and call itself without end; the DST_
        // function reaches the link's one.
        bool StopDevice() override { return DST_DeviceStopQuery(); }
    };
    // Static, because the slot is given only a pointer and the object must outlive this call.
    static Questions questions;
    DstQuestionSlot().Install(&questions);
}

}  // namespace lumora
