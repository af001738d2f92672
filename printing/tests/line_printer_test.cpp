// The line printer: number texts, the wrap of long lines, the page control with its footer
// block, and the closing sequence of a text printout.
#include "model/program_model.h"
#include "printing/line_printer.h"
#include "printing/tests/recording_printer.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::testing;

namespace {

class LinePrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgram();
        gstrProjectInfo[0] = "Pump station";
        gstrProjectInfo[1] = "A. Author";
        gstrProjectInfo[2] = "v2";
        gstrProjectInfo[3] = "B. Boss";
        gstrProjectInfo[4] = "12/05/2015";
    }
    RecordingPrinter printer;
    int16_t lineCount = 0, pageNumber = 1;
};

TEST(FormatNumberText, PlacesThePointFromTheRight) {
    EXPECT_EQ(FormatNumberText(2, "1234"), "012.34");
    EXPECT_EQ(FormatNumberText(0, "77"), "00077.");
    EXPECT_EQ(FormatNumberText(1, "-25"), "-0002.5");
    EXPECT_EQ(FormatNumberText(1, "123456"), "12345.6");
    EXPECT_THROW(FormatNumberText(7, "1"), std::out_of_range);
}

TEST(SingleText, WritesTheNumberAsTheSingleConversionDoes) {
    EXPECT_EQ(SingleText(-123.4), "-123.4");
    EXPECT_EQ(SingleText(1234), " 1234");
    EXPECT_EQ(SingleText(0.5), " .5");
    EXPECT_EQ(SingleText(0), " 0");
    EXPECT_EQ(SingleText(655.35), " 655.35");
}

TEST(WrapLongLine, CountsTabsAndLabelAndContinuesBehindThePrefix) {
    // A file-name line of 120 characters: 55 + " - ", four tabs + 51 + " - ", four tabs + 14.
    const std::string label = "\t\tFile Name    : ";
    const std::string path(120 - label.size(), 'p');
    const auto lines = WrapLongLine(label + path, "\t\t\t\t");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (label + path).substr(0, 55) + " - ");
    EXPECT_EQ(lines[1], "\t\t\t\t" + std::string(51, 'p') + " - ");
    EXPECT_EQ(lines[2], "\t\t\t\t" + std::string(14, 'p'));
    EXPECT_EQ(WrapLongLine(std::string(55, 'x'), "\t").size(), 1u);
    // Characters, not bytes: 55 accented letters stay on one line.
    std::string accented;
    for (int i = 0; i < 55; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(WrapLongLine(accented, "\t").size(), 1u);
}

TEST_F(LinePrinterTest, AFullPageCarriesSixtySixLinesThenTheFooter) {
    gstrProgramPath.clear();
    for (int i = 0; i < 70; ++i) PrintTextLine(lineCount, printer, pageNumber, "row " + std::to_string(i));
    ASSERT_EQ(printer.pages.size(), 2u);
    const auto& first = printer.pages[0].lines;
    // 66 counted lines, then the footer block of 9 lines.
    ASSERT_EQ(first.size(), 66u + 9u);
    EXPECT_EQ(first[65].text, "row 65");
    EXPECT_EQ(first[66].text, std::string(96, '_'));
    EXPECT_EQ(first[66].x, 1200);
    const std::vector<std::string> footer = {"",
                                             "\t\tPage         : 1",
                                             "",
                                             "\t\tProject      : Pump station",
                                             "\t\tAuthor       : A. Author",
                                             "\t\tApproved by  : B. Boss",
                                             "\t\tVersion      : v2\t\tDate         : 12/05/2015",
                                             "\t\tFile Name    : "};
    for (std::size_t i = 0; i < footer.size(); ++i) EXPECT_EQ(first[67 + i].text, footer[i]) << i;
    // The next page begins with four counted blank lines.
    const auto& second = printer.pages[1].lines;
    ASSERT_GE(second.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(second[i].text, "");
    EXPECT_EQ(second[4].text, "row 66");
    EXPECT_EQ(pageNumber, 2);
    EXPECT_EQ(lineCount, 8);  // four blank lines and four rows
}

TEST_F(LinePrinterTest, ClosingFillsTheLastPageAndAddsNoPageAfterAFooter) {
    gstrProgramPath = "/home/user/plant.lx4";
    PrintTextLine(lineCount, printer, pageNumber, "only line");
    CloseTextPrintout(lineCount, printer, pageNumber);
    printer.EndDoc();
    ASSERT_EQ(printer.pages.size(), 1u);
    // Filled until the count passes 64 (65 lines), then the footer.
    EXPECT_EQ(printer.pages[0].lines.size(), 65u + 9u);
    EXPECT_EQ(printer.pages[0].lines.back().text, "\t\tFile Name    : /home/user/plant.lx4");
    // Ending exactly with a footer: the count is 0 and nothing more is printed.
    RecordingPrinter ended;
    int16_t count = 0, page = 1;
    for (int i = 0; i < 65; ++i) {
        ended.PrintLine("x");
        PrintPageFooter(count, ended, page);
    }
    ended.PrintLine("x");
    EXPECT_TRUE(PrintPageFooter(count, ended, page));
    EXPECT_EQ(count, 0);
    CloseTextPrintout(count, ended, page);
    ended.EndDoc();
    EXPECT_EQ(ended.pages.size(), 1u);
}

}  // namespace
