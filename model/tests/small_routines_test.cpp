/*
 * Checks the small text, number, key and date helpers, mostly through tables of input and expected
 * result. Most tests are pure calls. The device date test instead relies on shared state: it
 * installs a pattern source, sets the pattern that source returns, and looks at the messages a
 * responder has collected, so its steps must run in the order written.
 */
#include "model/small_routines.h"

#include "platform/message_box.h"
#include "strings/string_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lumora;

// The position is the number of characters left in front of the insert: 3 gives "123" + "." +
// "45", and a position equal to the length appends.
TEST(InsertText, PlacesTheInsertAtThePosition) {
    EXPECT_EQ(InsertText("12345", ".", 3), "123.45");
    EXPECT_EQ(InsertText("12345", ".", 0), ".12345");
    EXPECT_EQ(InsertText("12345", ".", 5), "12345.");
    EXPECT_EQ(InsertText("", "ab", 0), "ab");
    // Positions count characters, not bytes.
    EXPECT_EQ(InsertText("\u00E9\u00E9", "-", 1), "\u00E9-\u00E9");
}

TEST(InsertText, APositionBeyondTheTextIsAnError) {
    EXPECT_THROW(InsertText("12345", ".", 6), std::out_of_range);
    EXPECT_THROW(InsertText("", ".", 1), std::out_of_range);
    // One character but two bytes in UTF-8, so a limit taken from the byte count would wrongly
    // accept position 2.
    EXPECT_THROW(InsertText("\u00E9", ".", 2), std::out_of_range);
}

// The value is scaled by ten to the number of decimals, rounded, padded to five digits, and the
// point goes before the last decimals: "1.5" with 2 gives 150, 00150, then "001.50".
TEST(FormatFixedPoint, GivesTheFiveDigitForm) {
    struct Case {
        int decimals;
        const char* text;
        const char* result;
    } cases[] = {
        {2, "12.34", "012.34"},  // no binary surprise: 12.34 x 100 is 1234, not 1233
        {2, "1.5", "001.50"},    {3, "0", "00.000"},      {0, "250", "00250"},
        {2, "1234.5", "234.50"},  // the leading digit of the six-digit product is dropped
        {4, "1", "1.0000"},      {1, "12.5", "0012.5"},   {0, "42", "00042"},
        {2, "0", "000.00"},      {0, "123456", "123456"},  // a longer number keeps all its digits
        {2, "0.29", "000.29"},   {2, "4.35", "004.35"},   {3, "1.005", "01.005"},
        {1, "9999.9", "9999.9"}, {2, "99999", "999.00"},  // 9999900: last five characters 99900
        {0, "12.5", "00013"},    {0, "12.4", "00012"},    // the pattern rounds a fraction half up
        {2, "1.234", "001.23"},  {2, "1.235", "001.24"},  {2, "1E-02", "000.01"},
        {1, "2.5E+1", "0025.0"},                        // the exponent form of small and large values
        {2, "", "000.00"},       {2, "abc", "000.00"},  // not a number: 0
    };
    for (const auto& c : cases) {
        // Each row needs its own writable string, because the call overwrites its argument.
        std::string text = c.text;
        EXPECT_EQ(FormatFixedPoint(static_cast<uint8_t>(c.decimals), text), c.result)
            << c.text << " with " << c.decimals;
        EXPECT_EQ(text, c.result) << "the result is stored back into the text";
    }
}

TEST(FormatFixedPoint, HoldsExactlyOnePointWheneverThereAreDecimals) {
    for (int d = 1; d <= 4; ++d) {
        for (const char* v : {"0", "1", "7.25", "123.456", "99999.99", "0.0001", "100000"}) {
            std::string text = v;
            const std::string r = FormatFixedPoint(static_cast<uint8_t>(d), text);
            EXPECT_EQ(std::count(r.begin(), r.end(), '.'), 1) << v << " " << d;
            EXPECT_EQ(r.size(), 6u) << v << " " << d;
            // With five digits kept, the point sits at index 5 - d: 99999.99 with 4 decimals gives
            // 999999900, cut to 99900, hence "9.9900" with the point at 1.
            EXPECT_EQ(r.find('.'), static_cast<size_t>(5 - d)) << v << " " << d;
        }
    }
}

TEST(FormatFixedPoint, MoreDecimalsThanDigitsPutThePointInFront) {
    // Decimal places come from three flag bits (0 to 7); five or more never fail.
    std::string text = "1";
    EXPECT_EQ(FormatFixedPoint(7, text), ".00000");
}

// Only the place of the minus matters; digits are not required, so an empty text and a lone "-"
// pass.
TEST(IsValidMinusSign, AcceptsOnlyOneLeadingMinus) {
    for (const char* ok : {"", "123", "-123", "-"}) EXPECT_TRUE(IsValidMinusSign(ok)) << ok;
    for (const char* bad : {"1-23", "--1", "-1-", "12-"}) EXPECT_FALSE(IsValidMinusSign(bad)) << bad;
    // The length limit of 255 applies even when the text holds no minus.
    EXPECT_THROW(IsValidMinusSign(std::string(256, '1')), std::out_of_range);
    EXPECT_TRUE(IsValidMinusSign(std::string(255, '1')));
}

TEST(DigitsOnlyKeyFilter, PassesDigitsAndBackspaceOnly) {
    for (int16_t k = 48; k <= 57; ++k) EXPECT_EQ(DigitsOnlyKeyFilter(k), k);
    EXPECT_EQ(DigitsOnlyKeyFilter(8), 8);
    // Includes the neighbours of both accepted ranges: 7 and 9 around backspace, 47 and 58 around
    // the digits. A rejected key becomes 0.
    for (int16_t k : {46, 45, 0, 1, 7, 9, 13, 27, 32, 47, 58, 65, 127, 255, -1}) {
        EXPECT_EQ(DigitsOnlyKeyFilter(k), 0) << k;
    }
}

TEST(DeviceDate, PatternGroupsGiveTheirOrder) {
    EXPECT_EQ(DateOrderOfPattern("dd.MM.yyyy"), DateOrder::DayFirst);
    EXPECT_EQ(DateOrderOfPattern("dd/MMM/yy"), DateOrder::DayFirst);
    EXPECT_EQ(DateOrderOfPattern("M/d/yyyy"), DateOrder::MonthFirst);
    EXPECT_EQ(DateOrderOfPattern("MM.dd.yy"), DateOrder::MonthFirst);
    EXPECT_EQ(DateOrderOfPattern("yyyy-MM-dd"), DateOrder::YearFirst);
    EXPECT_EQ(DateOrderOfPattern("yy.MM.dd"), DateOrder::YearFirst);
    // Patterns are matched as exact spellings: case, a trailing space or single letters can each
    // defeat a match, although "M/d/yyyy" is known.
    for (const char* other : {"d/M/yyyy", "DD/MM/YYYY", "dd/MM/yyyy ", "", "yyyy-M-d"}) {
        EXPECT_FALSE(DateOrderOfPattern(other).has_value()) << other;
    }
}

TEST(DeviceDate, FormatsInTheOrderWithSlashes) {
    EXPECT_EQ(FormatDateInOrder(DateOrder::DayFirst, 7, 5, 24), "07/05/2024");
    EXPECT_EQ(FormatDateInOrder(DateOrder::MonthFirst, 7, 5, 24), "05/07/2024");
    EXPECT_EQ(FormatDateInOrder(DateOrder::YearFirst, 7, 5, 24), "2024/05/07");
    EXPECT_EQ(FormatDateInOrder(DateOrder::DayFirst, 31, 12, 0), "31/12/2000");
}

namespace {
// Read by Pattern at each call, so a test can change the pattern without installing the source
// again; an empty optional stands for a failed query.
std::optional<std::string> gPattern;
std::optional<std::string> Pattern() { return gPattern; }
std::optional<std::string> Throwing() { throw std::runtime_error("locale query failed"); }
}  // namespace

TEST(DeviceDate, FormatDeviceDateUsesTheSystemPattern) {
    TestResponder responder;
    SetShortDatePatternSource(&Pattern);
    gPattern = "dd.MM.yyyy";
    EXPECT_EQ(FormatDeviceDate(7, 5, 24), "07/05/2024");
    gPattern = "MM/dd/yyyy";
    EXPECT_EQ(FormatDeviceDate(7, 5, 24), "05/07/2024");
    EXPECT_TRUE(responder.shown().empty());

    gPattern = "d/M/yyyy";
    EXPECT_EQ(FormatDeviceDate(7, 5, 24), "");
    if (const auto text = TryLoadText(4225)) {
        // ASSERT stops the test here if nothing was shown, since the next lines index the first
        // message.
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, *text);
        EXPECT_EQ(responder.shown()[0].title, "Lumora");
        EXPECT_EQ(responder.shown()[0].icon, MsgIcon::None);
    } else {
        EXPECT_TRUE(responder.shown().empty()) << "a missing message text gives an empty result silently";
    }

    // Drops the message from the unknown pattern; otherwise the final check, that failed queries
    // stay silent, could not hold.
    responder.clear();
    gPattern.reset();  // the query failed
    EXPECT_EQ(FormatDeviceDate(7, 5, 24), "");
    SetShortDatePatternSource(&Throwing);
    EXPECT_EQ(FormatDeviceDate(7, 5, 24), "");
    SetShortDatePatternSource(nullptr);
    EXPECT_EQ(FormatDeviceDate(7, 5, 24), "");
    EXPECT_TRUE(responder.shown().empty());
}
