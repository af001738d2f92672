// The device clock and its daylight-saving rule as register values, and the small steps of
// the clock dialog that need no screen: the six clock registers (day, month, four-digit year,
// hour, minute, second), the thirteen daylight-saving registers (on, begin week, weekday,
// month, hour, minute, the same for the end, offset hours and minutes), their range checks,
// the remembered rule between openings and the save question of Set DST.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

struct ClockValue {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const ClockValue&) const = default;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);
// The six register values in register order.
std::vector<uint16_t> ClockRegisterValues(const ClockValue& clock);
// The clock of a function-3 reply whose first register's low byte is at `offset`, built from
// year, month and day in one step. False when the reply is too short or holds no real date
// and time (nothing of it is then shown).
bool ClockFromReply(const std::vector<uint8_t>& reply, int offset, ClockValue& clock);

// Message ids of the clock dialog.
inline constexpr int kMsgInvalidClockRead = 4244;
inline constexpr int kMsgReadOk = 4306;
inline constexpr int kMsgReadFailed = 4307;
inline constexpr int kMsgWriteOk = 4298;
inline constexpr int kMsgWriteFailed = 4299;
inline constexpr int kMsgSetProperTime = 329;
inline constexpr int kMsgDstNotSupported = 304;
inline constexpr int kMsgDstSameDates = 111;

struct DstRule {
    bool on = false;
    // Index 0 the begin, 1 the end: list indexes of week (0..4), weekday (0 Sunday) and month.
    std::array<int, 2> week{0, 1}, weekday{0, 1}, month{0, 1};
    std::array<int, 2> hour{0, 0}, minute{0, 0};
    int offsetHour = 0, offsetMinute = 0;
    bool operator==(const DstRule&) const = default;
};

// The thirteen register values in register order (the first is 1: on).
std::vector<uint16_t> DstRegisterValues(const DstRule& rule);
// True when the begin week, weekday or month differs from the end's.
bool CheckDstDatesDiffer(const DstRule& rule);

// The range checks of a daylight-saving reply (low bytes at the given reply indexes): 0, or
// the id of the message for the first value out of range.
int CheckDstDateRegisters(const std::vector<uint8_t>& reply, int week, int day, int month);
int CheckDstTimeRegisters(const std::vector<uint8_t>& reply, int hour, int minute);

enum class DstReplyOutcome {
    Refused,      // a value out of range; `messages` holds the ids shown
    Off,          // the device's rule is off; only the check box changes
    Shown,        // the whole rule is shown
    NotShowable,  // in range, but a value has no list entry (week 5, month 12...)
};
// Checks a whole 13-register reply (register 390's low byte at index 4) and gives the rule.
DstReplyOutcome DstFromReply(const std::vector<uint8_t>& reply, DstRule& rule, std::vector<int>& messages);

// The rule remembered between openings (gstrDstSettings): entries that hold "" are left as
// they are in `rule`; an entry that holds no number in range is left too.
void RestoreDstRule(DstRule& rule);
void SaveDstRule(const DstRule& rule, bool timesValid);

// The last answer to the save question (-1 Yes, 0 No).
extern int gblnDstSaveAnswer;
// The save question; records the answer. True for Yes.
bool DST_ConfirmMsg();
// Stops the device; true when it stopped.
bool DST_DeviceStopQuery();
// The maker's save command; true when acknowledged.
bool DST_SendSaveQuery();
// Installs the two questions above as the link compatibility query's (DstQuestionSlot).
void InstallDstQuestions();

// The communication text the dialog shows itself.
extern const char* const kDstCommunicationText;

}  // namespace lumora
