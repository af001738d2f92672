// The hour-meter dialog's rules: the preset text in each time base, the point moved by a base
// change, the limit while typing, the form when left, the complete parse before a save, the
// Update rule and the live times.
#include "blocks/hour_meter_rules.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

// Checks the hour-meter preset on its way from stored digits to box text and back, and the live
// time shown beside it. The same five digits serve all three time bases; only the point moves,
// with two places in base 0, one in base 1 and none in base 2. Typing and leaving are lenient and
// repair the text, while the parse before a save accepts only the finished form.
TEST(HourMeterPreset, TextInEachBase) {
    const uint8_t nines[5] = {9, 9, 9, 9, 9}, d[5] = {0, 1, 2, 3, 4};
    EXPECT_EQ(MeterPresetText(nines, 0), "999.99");
    EXPECT_EQ(MeterPresetText(nines, 1), "9999.9");
    EXPECT_EQ(MeterPresetText(nines, 2), "99999");
    EXPECT_EQ(MeterPresetText(d, 0), "012.34");
    EXPECT_EQ(MeterSwitchBase("012.34", 1), "0123.4");
    EXPECT_EQ(MeterSwitchBase("012.34", 2), "01234");
    EXPECT_EQ(MeterSwitchBase("01234", 0), "012.34");
    EXPECT_EQ(MeterSwitchBase("12", 0), "000.12");
    EXPECT_EQ(MeterSwitchBase("", 1), "");
    EXPECT_EQ(MeterTimeBase(0x08), 2);
    EXPECT_EQ(MeterTimeBase(0x0C), -1);  // no option stands for 3
}

TEST(HourMeterPreset, TypingAndLeaving) {
    MeterBoxChange c = MeterBoxChanged("1000", 0);
    EXPECT_TRUE(c.maximumMessage);
    // 1000 passes the limit of base 0, so the text is replaced by the limit and a message is due.
    // The limit itself, 999.99, is accepted without a replacement.
    EXPECT_EQ(c.text, "999.99");
    EXPECT_EQ(MeterMaximumMessage(0), "Maximum Value is 999.99");
    c = MeterBoxChanged("100000", 2);
    EXPECT_EQ(c.text, "99999");
    EXPECT_EQ(MeterMaximumMessage(2), "Maximum Value is 99999");
    EXPECT_FALSE(MeterBoxChanged("999.99", 0).text);
    EXPECT_EQ(MeterBoxChanged(",", 0).text, "");
    const struct {
        const char* text;
        int base;
        const char* want;
    } cases[] = {{"12.5", 1, "0012.5"}, {"12,5", 1, "0012.5"},  {"", 0, "000.00"},      {"", 1, "0000.0"},
                 {"", 2, "00000"},      {"1.005", 0, "001.01"}, {"123456", 2, "99999"}, {"7", 0, "007.00"}};
    // A comma counts as the point, and extra places are rounded half up on the decimal value.
    // 1.005 has to give 001.01, although the nearest double lies just below 1.005.
    for (const auto& t : cases) EXPECT_EQ(NormalizeMeterPreset(t.text, t.base), t.want) << t.text;
    EXPECT_FALSE(NormalizeMeterPreset("1-2", 0));
    // Base -1 is what MeterTimeBase gives for a field of 3, so it has to be refused here.
    EXPECT_FALSE(NormalizeMeterPreset("5", -1));
}

TEST(HourMeterPreset, CompleteParseBeforeAnythingIsWritten) {
    const auto d = MeterDigitsOfText("012.34", 0);
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)[0], 0);
    EXPECT_EQ((*d)[4], 4);
    EXPECT_TRUE(MeterDigitsOfText("99999", 2));
    // Text must already have the full width and the point where the base puts it; "12.34" fails
    // for its missing zero.
    EXPECT_FALSE(MeterDigitsOfText("12.34", 0));
    EXPECT_FALSE(MeterDigitsOfText("0123.4", 0));
    EXPECT_FALSE(MeterDigitsOfText("012,34", 0));
    EXPECT_FALSE(MeterDigitsOfText("01a34", 2));
}

TEST(HourMeterPreset, ZeroAndUpdateRules) {
    EXPECT_TRUE(MeterPresetIsZero("000.00"));
    EXPECT_TRUE(MeterPresetIsZero(""));
    EXPECT_FALSE(MeterPresetIsZero("000.01"));
    EXPECT_FALSE(MeterUpdateEnabled("000.00", 0));
    EXPECT_TRUE(MeterUpdateEnabled("000.01", 0));
    // 0.05 isn't zero, but it is less than the smallest step of base 1, which is 0.1, so Update
    // stays off.
    EXPECT_FALSE(MeterUpdateEnabled("0.05", 1));
    EXPECT_TRUE(MeterUpdateEnabled("0.1", 1));
    EXPECT_FALSE(MeterUpdateEnabled(".", 1));
    EXPECT_FALSE(MeterUpdateEnabled("", 2));
}

TEST(HourMeterLive, TimesInCountsOfTheBase) {
    EXPECT_EQ(MeterTimeText(3600, 0), "001.00");
    EXPECT_EQ(MeterTimeText(3600, 1), "0001.0");
    EXPECT_EQ(MeterTimeText(3600, 2), "00001");
    // A count of base 0 is 36 seconds and only full counts show, so 35 seconds is still zero.
    EXPECT_EQ(MeterTimeText(35, 0), "000.00");
    // 359996400 seconds are 99999 hours, a full meter in base 2 but far beyond the five digits of
    // base 0.
    EXPECT_EQ(MeterTimeText(359996400, 0), "999.99");  // counted under a larger base: capped
}

}  // namespace
}  // namespace lumora
