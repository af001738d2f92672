// The time-switch dialog's rules: the time boxes, Update's rule, the covered weekdays and the
// bars of the weekly chart.
#include "blocks/time_switch_rules.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(TimeSwitchBoxes, ChangeAndLeave) {
    EXPECT_EQ(TimeBoxChanged("75", 59), "59");
    EXPECT_EQ(TimeBoxChanged("24", 23), "23");
    EXPECT_EQ(TimeBoxChanged("7", 59), "7");
    EXPECT_EQ(TimeBoxLeft("7", 59), "07");
    EXPECT_EQ(TimeBoxLeft("", 23), "00");
    EXPECT_EQ(TimeBoxLeft("99", 23), "23");
    const std::string zero[4] = {"0", "00", "", "0"};
    const std::string one[4] = {"0", "00", "", "1"};
    EXPECT_FALSE(TimeSwitchUpdateEnabled(zero));
    EXPECT_TRUE(TimeSwitchUpdateEnabled(one));
    EXPECT_EQ(DayListIndex(1), 0);
    EXPECT_EQ(DayListIndex(7), 6);
    EXPECT_EQ(DayListIndex(0), -1);
    EXPECT_EQ(DayListIndex(9), -1);  // a damaged day leaves the list without a choice
}

TEST(TimeSwitchChart, CoveredDays) {
    EXPECT_EQ(CoveredDays(4, 0), (std::vector<int>{5, 6, 7, 1}));  // Friday to Monday
    EXPECT_EQ(CoveredDays(0, 0), (std::vector<int>{1}));
    EXPECT_EQ(CoveredDays(2, -1), (std::vector<int>{3}));  // a From day alone
    EXPECT_EQ(CoveredDays(-1, 3), (std::vector<int>{4}));
    EXPECT_TRUE(CoveredDays(-1, -1).empty());
    EXPECT_EQ(CoveredDays(1, 0).size(), 7u);  // Tuesday to Monday: the whole week
}

bool Has(const std::vector<ChartBar>& bars, ChartBar want) {
    for (const ChartBar& b : bars)
        if (b.row == want.row && b.slot == want.slot && b.left == want.left && b.width == want.width) return true;
    return false;
}

TEST(TimeSwitchChart, Bars) {
    const int L = 1200, W = 5760;  // 4 units a minute
    // 08:00 to 17:00 on Monday and Tuesday.
    auto bars = ChartBars(0, 1, 480, 1020, L, W);
    EXPECT_EQ(bars.size(), 2u);
    EXPECT_TRUE(Has(bars, {0, 0, L + 1920, 2160}));
    EXPECT_TRUE(Has(bars, {1, 0, L + 1920, 2160}));
    // 22:00 to 06:00 on Monday: to the end of Monday, and Tuesday's row from 00:00 to 06:00.
    bars = ChartBars(0, 0, 1320, 360, L, W);
    EXPECT_TRUE(Has(bars, {0, 0, L + 5280, 480}));
    EXPECT_TRUE(Has(bars, {1, 1, L, 1440}));
    // The same on Sunday carries its early part onto Monday's row.
    bars = ChartBars(6, 6, 1320, 360, L, W);
    EXPECT_TRUE(Has(bars, {0, 1, L, 1440}));
    // Equal times cover 24 hours.
    bars = ChartBars(2, 2, 480, 480, L, W);
    EXPECT_TRUE(Has(bars, {2, 0, L + 1920, W - 1920}));
    EXPECT_TRUE(Has(bars, {3, 1, L, 1920}));
    // 23:55 to 23:59 is drawn from 23:51.
    bars = ChartBars(0, 0, 1435, 1439, L, W);
    EXPECT_TRUE(Has(bars, {0, 0, L + 1431 * 4, 32}));
    EXPECT_EQ(TimeArrowX(720, L, W), L + 2880);
}

}  // namespace
}  // namespace lumora
