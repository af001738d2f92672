// The counter dialog's rules: the set point split at each decimal point position and joined
// back, the leave rules of its boxes, the scaling boxes, the pulse limit and the live value.
#include "blocks/counter_rules.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(CounterSetPoint, SplitAndJoinAtEachDecimalPosition) {
    const struct {
        int d;
        const char *whole, *decimals;
    } cases[] = {{0, "00123", ""}, {1, "0012", "3"}, {2, "001", "23"}, {3, "00", "123"}, {4, "0", "0123"}};
    for (const auto& c : cases) {
        const SetPointBoxes b = SplitSetPoint("00123", c.d);
        EXPECT_EQ(b.whole, c.whole) << c.d;
        EXPECT_EQ(b.decimals, c.decimals) << c.d;
        EXPECT_EQ(JoinSetPoint(b), "00123") << c.d;
    }
    // The point moves, the digits stay: 00123 with d = 0 becomes 001 and 23 with d = 2.
    SetPointBoxes b = ResplitSetPoint({"00123", ""}, 2);
    EXPECT_EQ(b.whole, "001");
    EXPECT_EQ(b.decimals, "23");
    b = ResplitSetPoint(b, 0);
    EXPECT_EQ(b.whole, "00123");
    EXPECT_EQ(b.decimals, "");
    // Boxes left with the limits of another position never give more than five digits.
    EXPECT_EQ(JoinSetPoint({"999", "999"}), "99999");
}

TEST(CounterSetPoint, LeaveRules) {
    EXPECT_EQ(LeaveWholeBox("5", 2), "005");
    EXPECT_EQ(LeaveWholeBox("", 2), "");
    EXPECT_EQ(LeaveWholeBox("123456", 0), "99999");
    EXPECT_EQ(LeaveDecimalsBox("5", 3), "500");
    EXPECT_EQ(LeaveDecimalsBox("25", 3), "250");
    EXPECT_EQ(LeaveDecimalsBox("05", 2), "05");
    EXPECT_EQ(LeaveDecimalsBox("0", 3), "000");
    EXPECT_EQ(LeaveDecimalsBox("", 2), "00");
    EXPECT_EQ(LeaveDecimalsBox("1234", 2), "12");
    // What Enter on OK stores: "1" and "5" with two decimals is 1.50, not 0.15.
    const SetPointBoxes n = NormaliseSetPoint({"1", "5"}, 2);
    EXPECT_EQ(SetPointDigitsToStore(n), "00150");
    EXPECT_EQ(SetPointDigitsToStore(NormaliseSetPoint({"", ""}, 0)), "00000");
}

TEST(CounterScaling, LeaveRulesAndPulseLimit) {
    EXPECT_EQ(LeaveScalingBox("0"), "00001");
    EXPECT_EQ(LeaveScalingBox(""), "00001");
    EXPECT_EQ(LeaveScalingBox("70000"), "65535");
    EXPECT_EQ(LeaveScalingBox("42"), "00042");
    EXPECT_EQ(ScalingDigitsToStore("70000"), "65535");
    EXPECT_EQ(ScalingDigitsToStore("7"), "00007");
    EXPECT_FALSE(CounterPulsesAcceptable(true, 0, "00001", "42951"));
    EXPECT_TRUE(CounterPulsesAcceptable(true, 0, "00001", "42950"));
    EXPECT_TRUE(CounterPulsesAcceptable(true, 1, "00001", "60000"));
    EXPECT_TRUE(CounterPulsesAcceptable(true, 0, "00002", "60000"));
    EXPECT_TRUE(CounterPulsesAcceptable(true, 0, "", "60000"));
    EXPECT_TRUE(CounterPulsesAcceptable(false, 0, "00001", "60000"));
}

TEST(CounterValues, DecimalsAndLiveText) {
    EXPECT_EQ(CounterDecimals(2 << 5), 2);
    EXPECT_EQ(CounterDecimals(7 << 5), 4);  // a damaged byte never gives more than four
    EXPECT_EQ(CounterValueText(12.5f, 2, true), "012.50");
    EXPECT_EQ(CounterValueText(125.0f, 0, true), "00125");
    EXPECT_EQ(CounterValueText(1.5f, 2, true), "001.50");
    EXPECT_EQ(CounterValueText(125.0f, 2, false), "00125");
    EXPECT_EQ(CounterValueText(99999.0f, 0, true), "99999");
    uint8_t d[5];
    EXPECT_TRUE(DigitsOfText("01234", d));
    EXPECT_EQ(d[4], 4);
    EXPECT_FALSE(DigitsOfText("0123", d));
    EXPECT_FALSE(DigitsOfText("01a34", d));
}

}  // namespace
}  // namespace lumora
