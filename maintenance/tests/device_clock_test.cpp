// The clock and daylight-saving registers, their range checks, the remembered rule and the
// password and backlight changes of the settings record.
#include <gtest/gtest.h>

#include "maintenance/device_clock.h"
#include "maintenance/device_utilities.h"
#include "link/device_identity.h"

namespace lumora {
namespace {

// Turns clock and daylight-saving values into register lists, wraps them as a device reply and
// parses them back, so a good value must survive the round trip and a bad one must leave the
// caller's object alone. The helper builds address 1, function 3, a byte count and the registers
// high byte first, then two zero bytte places where a checksum would stand. The remembered rule
// lives in global strings, which its test clears at both ends.
std::vector<uint8_t> HoldingReply(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> r = {1, 3, static_cast<uint8_t>(values.size() * 2)};
    for (uint16_t v : values) {
        r.push_back(static_cast<uint8_t>(v >> 8));
        r.push_back(static_cast<uint8_t>(v & 0xFF));
    }
    r.push_back(0);
    r.push_back(0);
    return r;
}

TEST(DeviceClock, RegistersCarryTheFourDigitYearAndADateIsTakenWhole) {
    const ClockValue c{2024, 12, 31, 23, 59, 58};
    const auto values = ClockRegisterValues(c);
    // The struct runs from year to second, but the registers start with the day: day, month, year,
    // hour, minute, second.
    EXPECT_EQ(values, (std::vector<uint16_t>{31, 12, 2024, 23, 59, 58}));
    ClockValue back;
    ASSERT_TRUE(ClockFromReply(HoldingReply(values), 4, back));
    EXPECT_EQ(back, c);
    // Day 31 is fine in December whatever month a picker showed before; 31 April is no date.
    ClockValue untouched{2001, 2, 3, 4, 5, 6};
    // In order: 31 April, 29 February of a common year, day 0, month 13, hour 24 and minute 60.
    for (auto bad : {std::vector<uint16_t>{31, 4, 2024, 1, 2, 3}, std::vector<uint16_t>{29, 2, 2023, 1, 2, 3},
                     std::vector<uint16_t>{0, 1, 2024, 1, 2, 3}, std::vector<uint16_t>{1, 13, 2024, 1, 2, 3},
                     std::vector<uint16_t>{1, 1, 2024, 24, 0, 0}, std::vector<uint16_t>{1, 1, 2024, 0, 60, 0}}) {
        ClockValue c2 = untouched;
        EXPECT_FALSE(ClockFromReply(HoldingReply(bad), 4, c2));
        EXPECT_EQ(c2, untouched);
    }
    ASSERT_TRUE(ClockFromReply(HoldingReply({29, 2, 2024, 0, 0, 0}), 4, back));
    EXPECT_FALSE(ClockFromReply({1, 3, 12, 0, 1}, 4, back));  // too short
}

TEST(DeviceClock, DaylightSavingRegistersAndTheirChecks) {
    DstRule rule;
    rule.on = true;
    rule.week = {4, 0};
    rule.weekday = {0, 0};
    rule.month = {2, 9};
    rule.hour = {2, 3};
    rule.minute = {0, 30};
    rule.offsetHour = 1;
    rule.offsetMinute = 15;
    const auto values = DstRegisterValues(rule);
    ASSERT_EQ(values.size(), 13u);
    // Register 0 is the switch, 1 to 5 are week, weekday, month, hour and minute of index 0, 6 to
    // 10 the same for index 1, and 11 and 12 the offset. Month {2, 9} therefore lands in registers
    // 3 and 8.
    EXPECT_EQ(values, (std::vector<uint16_t>{1, 4, 0, 2, 2, 0, 0, 0, 9, 3, 30, 1, 15}));
    DstRule back;
    std::vector<int> messages;
    EXPECT_EQ(DstFromReply(HoldingReply(values), back, messages), DstReplyOutcome::Shown);
    EXPECT_EQ(back, rule);

    struct Case {
        size_t reg;
        uint16_t value;
        DstReplyOutcome outcome;
        std::vector<int> messages;
    };
    // A refused value breaks a range and brings a message number; a value that is not showable
    // brings none. Week 7 gives 301, while week 5 is turned down silently.
    const Case cases[] = {
        {1, 7, DstReplyOutcome::Refused, {301}},   {1, 5, DstReplyOutcome::NotShowable, {}},
        {2, 32, DstReplyOutcome::Refused, {302}},  {3, 13, DstReplyOutcome::Refused, {303}},
        {3, 12, DstReplyOutcome::NotShowable, {}}, {4, 24, DstReplyOutcome::Refused, {299}},
        {5, 60, DstReplyOutcome::Refused, {300}},  {11, 4, DstReplyOutcome::NotShowable, {}},
    };
    for (const Case& c : cases) {
        auto v = values;
        v[c.reg] = c.value;
        DstRule r = rule;
        // No reply below carries week 3, so a stray write to the rule would show up as a change.
        r.week[0] = 3;
        const DstRule before = r;
        EXPECT_EQ(DstFromReply(HoldingReply(v), r, messages), c.outcome) << c.reg << "=" << c.value;
        // The vector is reused between calls, so an empty expectation after a refusal holds only
        // if the parser clears it first.
        EXPECT_EQ(messages, c.messages) << c.reg;
        EXPECT_EQ(r, before);  // nothing is shown of a refused or unshowable rule
    }
    // The date and the time check both run: two messages for one bad rule.
    auto v = values;
    v[1] = 9;
    v[4] = 30;
    EXPECT_EQ(DstFromReply(HoldingReply(v), back, messages), DstReplyOutcome::Refused);
    EXPECT_EQ(messages, (std::vector<int>{301, 299}));
    // Off: only the check box changes, after the checks passed.
    v = values;
    v[0] = 0;
    v[1] = 2;
    DstRule kept = rule;
    EXPECT_EQ(DstFromReply(HoldingReply(v), kept, messages), DstReplyOutcome::Off);
    EXPECT_FALSE(kept.on);
    EXPECT_EQ(kept.week[0], 4);
}

TEST(DeviceClock, TheRuleIsRememberedBetweenOpeningsAndForgottenAfterNew) {
    ClearDstSettings();
    DstRule rule;
    RestoreDstRule(rule);
    EXPECT_EQ(rule.week[1], 0);  // after File > New every list shows its first entry
    rule.on = true;
    rule.week = {1, 4};
    rule.hour = {5, 6};
    SaveDstRule(rule, true);
    DstRule next;
    RestoreDstRule(next);
    EXPECT_EQ(next, rule);
    // Times that failed their check are not stored; the list indexes are.
    rule.week[0] = 2;
    rule.hour[0] = 9;
    // False marks the times as failed: week 2 is stored, hour 9 is not, and the 5 of the earlier
    // save stays.
    SaveDstRule(rule, false);
    RestoreDstRule(next);
    EXPECT_EQ(next.week[0], 2);
    EXPECT_EQ(next.hour[0], 5);
    // Text that is no number must not disturb the target, so week 2 from the restore before
    // remains.
    gstrDstSettings[1] = "junk";
    gstrDstSettings[2] = "";
    RestoreDstRule(next);
    EXPECT_EQ(next.week[0], 2);
    ClearDstSettings();
}

TEST(DeviceUtilities, PasswordEntriesAreCheckedBeforeAnythingIsSent) {
    DeviceSettingsRecord none;
    DeviceSettingsRecord protectedRecord;
    protectedRecord.Password = 42;
    protectedRecord.Flags = DeviceSettingsRecord::kFlagPasswordOn | 0x10 | 0x01;
    struct Case {
        PasswordEntries e;
        int entries, againstNone, againstProtected;
    };
    // The first number is the result for the entries alone, the next two the results against a
    // record without a password and one with password 42. A wrong or absent old password gives
    // 4235 only where one is set, and new texts that differ give 4236 against both.
    const Case cases[] = {
        {{true, false, "", "1234", "1234"}, 0, 0, 4235},    {{true, false, "", "0000", "0000"}, 4256, 0, 0},
        {{true, false, "", "123", "123"}, 4301, 0, 0},      {{true, true, "0042", "1234", "1235"}, 0, 4236, 4236},
        {{true, true, "0043", "1234", "1234"}, 0, 0, 4235}, {{true, true, "0042", "1234", "1234"}, 0, 0, 0},
        {{false, true, "0042", "", ""}, 0, 0, 0},           {{false, true, "42", "", ""}, 4301, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPasswordEntries(c.e).message, c.entries) << c.e.oldText << "/" << c.e.newText;
        // The record checks are run only on entries that passed the first check.
        if (c.entries != 0) continue;
        EXPECT_EQ(CheckPasswordAgainstRecord(c.e, none).message, c.againstNone) << c.e.oldText;
        EXPECT_EQ(CheckPasswordAgainstRecord(c.e, protectedRecord).message, c.againstProtected) << c.e.oldText;
    }
    EXPECT_EQ(PasswordNumber("0042"), 42);
    const DeviceSettingsRecord set = WithPassword(none, PasswordNumber("0042"));
    EXPECT_EQ(set.Password, 42);
    EXPECT_EQ(set.Flags, DeviceSettingsRecord::kFlagPasswordOn);
    const DeviceSettingsRecord removed = WithoutPassword(protectedRecord);
    EXPECT_EQ(removed.Password, 0);
    EXPECT_EQ(removed.Flags, 0x01);  // And 13: bit 4 goes with the password-on bit
    EXPECT_EQ(WithBacklight(protectedRecord, 2).BacklightMode, 2);
    EXPECT_EQ(WithBacklight(protectedRecord, 2).Flags, protectedRecord.Flags);
}

}  // namespace
}  // namespace lumora
