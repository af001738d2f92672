// Program In Short: the glyph file, the sheet of five columns of 50 rungs read back glyph by
// glyph from the plotted points, the rule, the text block, and the failures.
#include "model/file_lock.h"
#include "model/program_model.h"
#include "model/tests/temp_folder.h"
#include "platform/message_box.h"
#include "printing/glyphs.h"
#include "printing/short_printout.h"
#include "printing/tests/recording_printer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace lumora;
using namespace lumora::testing;

namespace {

using Dots = std::set<std::pair<int, int>>;

// The dots of character cell (column, row) among the plotted points, relative to the cell.
Dots CellDots(const RecordedPage& page, int column, int row) {
    // Collects the dots as (column, row) pairs in the form GlyphDots uses, so a plotted cell and a
    // table picture can be compared directly. Being a set, it ignores the plotting order and
    // repeated points.
    Dots dots;
    const int x0 = kSheetLeft + kDotStep * kGlyphColumns * column, y0 = kSheetTop + kDotStep * kGlyphRows * row;
    for (auto [x, y] : page.points)
        if (x >= x0 && x < x0 + kDotStep * kGlyphColumns && y >= y0 && y < y0 + kDotStep * kGlyphRows)
            dots.insert({(x - x0) / kDotStep, (y - y0) / kDotStep});
    return dots;
}

// The table holds kGlyphDots entries for each code, row after row, and a nonzero entry is a dot.
// The code must lie inside the table, as nothing is checked here.
Dots GlyphDots(const std::vector<int16_t>& table, int code) {
    Dots dots;
    for (int r = 0; r < kGlyphRows; ++r)
        for (int d = 0; d < kGlyphColumns; ++d)
            if (table[kGlyphDots * code + kGlyphColumns * r + d]) dots.insert({d, r});
    return dots;
}

// Points the global program folder at a temporary one and writes the glyph file there, so that the
// printout reads a known file. The table is built separately as the reference for the comparisons.
class ShortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgram();
        savedFolder_ = gstrProgramFolder;
        gstrProgramFolder = folder_.path();
        ASSERT_TRUE(WriteGlyphFile(GlyphFilePath()));
        table_ = BuildGlyphTable();
    }
    // Puts the global back for later tests in the same process. It runs even when the assertion in
    // SetUp fails, which is why the old folder is saved before that.
    void TearDown() override { gstrProgramFolder = savedFolder_; }
    TempFolder folder_;
    std::string savedFolder_;
    std::vector<int16_t> table_;
};

TEST(Glyphs, EveryCodeThatOccursHasAPictureAndTheFileReadsBack) {
    const auto table = BuildGlyphTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kGlyphTableSize));
    std::vector<int> codes = {128, 146, 156, 148, 149, 150, 151, 152, 83, 82, 68, 69};
    for (int c = '0'; c <= '9'; ++c) codes.push_back(c);
    // Each of these letters also has an inverted form 26 codes higher, for example 84 and 110 for
    // T.
    for (int k : {65, 67, 72, 73, 74, 75, 76, 77, 80, 81, 84, 85, 86, 87, 88, 90}) {
        codes.push_back(k);
        codes.push_back(k + 26);
    }
    for (int n = 210; n <= 273; ++n) codes.push_back(n);
    for (int bits = 1; bits < 16; ++bits) codes.push_back(128 + bits);
    // Codes with equal pictures would collapse into one entry, so the size check below demands 133
    // different pictures for the 133 codes.
    std::set<Dots> distinct;
    for (int code : codes) {
        EXPECT_FALSE(GlyphDots(table, code).empty()) << code;
        distinct.insert(GlyphDots(table, code));
    }
    // Only the coil letters share their pictures with the element letters (T, C, A, S, R...).
    EXPECT_EQ(distinct.size(), codes.size());
    EXPECT_NE(GlyphDots(table, 'T'), GlyphDots(table, 'T' + 26));  // the inverted form has its bar

    TempFolder folder;
    const std::string path = folder.path() + "/pascii2.txt";
    ASSERT_TRUE(WriteGlyphFile(path));
    std::vector<int16_t> read;
    ReadGlyphFile(path, read);
    EXPECT_EQ(read, table);
}

TEST(Glyphs, AMissingShortOrDamagedFileIsReportedWithItsPath) {
    TempFolder folder;
    std::vector<int16_t> table;
    const std::string path = folder.path() + "/pascii2.txt";
    // Caught by hand because the message text, including the path, is checked as well as the
    // exception.
    try {
        ReadGlyphFile(path, table);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "File not found: " + path);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before it is read. Five numbers are far fewer than the table needs.
    std::ofstream(path) << "1,0,1\r\n0,0";
    EXPECT_THROW(ReadGlyphFile(path, table), std::runtime_error);
    // A full text with one character replaced by a letter, which tests damage rather than length.
    std::ofstream(path) << GlyphFileText().replace(10, 1, "x");
    EXPECT_THROW(ReadGlyphFile(path, table), std::runtime_error);
    // None of the failed reads may leave part of a table behind.
    EXPECT_TRUE(table.empty());
}

TEST_F(ShortTest, TheSheetShowsEveryRungWithItsNumberAndCells) {
    RecordingPlatform platform;
    TestResponder responder;
    gintLadderCells[CellIndex(0, 0)] = kKindInputI + kInvertedOffset;
    gintLadderCells[CellIndex(0, 1)] = kNumberBase + 2;
    // The three wire bits add up to 13, which is the 128 + 13 expected in character column 6.
    gintLadderCells[CellIndex(0, 2)] = 128 + kWireLeft + kWireRight + kWireDown;
    // Index 249 is the last of the 250 rungs: 249 = 4 * 50 + 49, hence column 4, row 49.
    gintLadderCells[CellIndex(249, 9)] = kCoilSet;
    gintLadderCells[CellIndex(249, 10)] = kKindRelayM;
    gintLadderCells[CellIndex(249, 11)] = kNumberBase + 63;
    gstrProjectInfo[0] = "Conveyor";
    gstrProjectInfo[2] = "1.2";
    gstrProjectInfo[3] = "QA";
    gstrProjectInfo[4] = "01/02/2026";
    gstrProgramPath = "/home/operator/projects/conveyor/line-three/conveyor-main.lx4";
    PrintProgramShort();
    EXPECT_TRUE(responder.shown().empty()) << responder.lastText();
    EXPECT_EQ(platform.printer.orientation, kPortrait);
    EXPECT_EQ(platform.printer.drawWidth, kDotWidth);
    ASSERT_EQ(platform.printer.pages.size(), 1u);
    const RecordedPage& page = platform.printer.pages[0];
    // Rung 1 in column 0, row 0: "001", the separator, then its twelve cells.
    EXPECT_EQ(CellDots(page, 0, 0), GlyphDots(table_, '0'));
    EXPECT_EQ(CellDots(page, 2, 0), GlyphDots(table_, '1'));
    EXPECT_EQ(CellDots(page, 3, 0), GlyphDots(table_, 128));
    // Three digits and the separator come first, so cell n of a rung stands at character column 4
    // + n.
    EXPECT_EQ(CellDots(page, 4, 0), GlyphDots(table_, kKindInputI + kInvertedOffset));
    EXPECT_EQ(CellDots(page, 5, 0), GlyphDots(table_, kNumberBase + 2));
    EXPECT_EQ(CellDots(page, 6, 0), GlyphDots(table_, 128 + 13));
    // Rung 250 in column 4, row 49: "250" and its coil.
    EXPECT_EQ(CellDots(page, 72, 49), GlyphDots(table_, '2'));
    // The fifth column of rungs begins at character column 72, so each takes 18: three digits, the
    // separator, twelve cells and two more. Coil cells 9 and 11 therefore stand at 72 + 13 and 72
    // + 15.
    EXPECT_EQ(CellDots(page, 73, 49), GlyphDots(table_, '5'));
    EXPECT_EQ(CellDots(page, 74, 49), GlyphDots(table_, '0'));
    EXPECT_EQ(CellDots(page, 72 + 13, 49), GlyphDots(table_, kCoilSet));
    EXPECT_EQ(CellDots(page, 72 + 15, 49), GlyphDots(table_, kNumberBase + 63));
    // The rule: the joining link in columns 0 to 79 of row 66, nothing beyond.
    EXPECT_EQ(CellDots(page, 0, 66), GlyphDots(table_, kJoiningLink));
    EXPECT_EQ(CellDots(page, 79, 66), GlyphDots(table_, kJoiningLink));
    EXPECT_TRUE(CellDots(page, 80, 66).empty());
    // The text block below the rule.
    ASSERT_GE(page.lines.size(), 9u);
    // Plotting moves the printer's current position, and the text continues from there; it must
    // begin below the top of the rule's row.
    EXPECT_GT(page.lines[1].y, kSheetTop + kDotStep * kGlyphRows * 66);
    EXPECT_EQ(page.lines[1].text, "                Page       : 1");
    EXPECT_EQ(page.lines[3].text, "                Project    : Conveyor");
    EXPECT_EQ(page.lines[5].text, "                Approved by: QA");
    EXPECT_EQ(page.lines[6].text, "                Version    : 1.2                Date       : 01/02/2026");
    const std::string file = "                File Name    : " + gstrProgramPath;
    // The file line has 92 characters, 31 of label and 61 of path, so it wraps after 55 and the
    // other 37 follow behind three tabs.
    EXPECT_EQ(page.lines[7].text, file.substr(0, 55) + " - ");
    EXPECT_EQ(page.lines[8].text, "\t\t\t" + file.substr(55));
    EXPECT_EQ(platform.printer.endDocs, 1);
}

TEST_F(ShortTest, ACodeWithoutGlyphStopsTheSheetWithOneMessage) {
    RecordingPlatform platform;
    TestResponder responder;
    // No picture exists for code 400 in rung 4. The sheet stops there, so neither the rule,
    // plotted after the rungs, nor the text block appears, but the document is still ended.
    gintLadderCells[CellIndex(3, 4)] = 400;
    PrintProgramShort();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(platform.printer.endDocs, 1);
    ASSERT_EQ(platform.printer.pages.size(), 1u);
    EXPECT_TRUE(platform.printer.pages[0].lines.empty());  // no text block
    EXPECT_TRUE(CellDots(platform.printer.pages[0], 0, 66).empty());
}

TEST_F(ShortTest, AMissingGlyphFileEndsTheDocumentWithItsMessage) {
    RecordingPlatform platform;
    TestResponder responder;
    // SetUp wrote this file, so it has to be removed again to make the read fail.
    std::remove(GlyphFilePath().c_str());
    PrintProgramShort();
    EXPECT_EQ(responder.lastText(), "File not found: " + GlyphFilePath());
    EXPECT_EQ(platform.printer.endDocs, 1);
}

TEST_F(ShortTest, APrinterFailureEndsTheDocumentAndIsShownOnce) {
    RecordingPlatform platform;
    TestResponder responder;
    // Once the page holds 50 points every further PSet throws, so a single message shows that
    // plotting stopped at the first failure.
    platform.printer.failAfterPoints = 50;
    PrintProgramShort();
    EXPECT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.lastText(), "printer failure");
    EXPECT_EQ(platform.printer.endDocs, 1);
}

}  // namespace
