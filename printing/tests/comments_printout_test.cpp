// The Comments printout: which elements count as used, the title of a section once, the rows,
// and the rung comments with their wrap.
#include "model/program_model.h"
#include "model/tests/edition_fixture.h"
#include "platform/message_box.h"
#include "printing/comments_printout.h"
#include "printing/tests/recording_printer.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::testing;

namespace {

// Starts each test from a reset program, so a test sets just the cells, flags and comments it
// needs.
class CommentsTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        ResetProgram();
    }
    // Runs the printout on a fresh recording platform and checks that the document was ended
    // exactly once. The page count is saved here because the platform is gone after the return.
    std::vector<std::string> Print() {
        RecordingPlatform platform;
        PrintCommentList();
        EXPECT_EQ(platform.printer.endDocs, 1);
        pages = platform.printer.pages.size();
        return platform.printer.AllText();
    }
    // Gives the index of the first equal line, or the size of the text when there is none. Tests
    // that go on to index from the result therefore assert first that it is below the size.
    static long Find(const std::vector<std::string>& text, const std::string& line) {
        return std::find(text.begin(), text.end(), line) - text.begin();
    }
    std::size_t pages = 0;
};

TEST_P(CommentsTest, UsedElementsAreListedUnderTheirTitleInOrder) {
    // I3 in rung 1 (its first contact cell), J1 in rung 2, M5 as the coil of rung 2.
    gintLadderCells[CellIndex(0, 0)] = kKindInputI;
    // Element numbers are stored from kNumberBase for 1, so adding 2 means I3.
    gintLadderCells[CellIndex(0, 1)] = kNumberBase + 2;
    // The inverted form of a contact must count as a use as well.
    gintLadderCells[CellIndex(1, 3)] = kKindInputJ + kInvertedOffset;
    gintLadderCells[CellIndex(1, 4)] = kNumberBase;
    gintLadderCells[CellIndex(1, 9)] = kCoilContactor;
    gintLadderCells[CellIndex(1, 10)] = kKindRelayM;
    gintLadderCells[CellIndex(1, 11)] = kNumberBase + 4;
    gstrInputComments[2] = "start button";
    gstrMarkerComments[4] = "motor on";
    const auto text = Print();
    const long inputs = Find(text, "\t\t\t\tInputs                 \t\t\t\tComments");
    ASSERT_LT(inputs, static_cast<long>(text.size()));
    EXPECT_EQ(std::count(text.begin(), text.end(), "\t\t\t\tInputs                 \t\t\t\tComments"), 1);
    EXPECT_EQ(text[inputs + 1], "\t\t\t\t" + std::string(95, '_'));
    EXPECT_EQ(text[inputs + 3], "\t\t\t\tI3\t - \t\tstart button");
    EXPECT_EQ(text[inputs + 4], "\t\t\t\tJ1\t - \t\t");  // used, without a comment
    const long relays = Find(text, "\t\t\t\tAuxiliary Relay      \t\t\t\tComments");
    ASSERT_LT(relays, static_cast<long>(text.size()));
    EXPECT_EQ(text[relays + 3], "\t\t\t\tM5\t - \t\tmotor on");
    // No title for a kind without a used element.
    EXPECT_EQ(Find(text, "\t\t\t\tOutputs              \t\t\t\tComments"), static_cast<long>(text.size()));
    // Program Lines: every rung up to the last used one, each followed by an empty line.
    const long lines = Find(text, "\t\t\t\tProgram Lines           \t\t\t\tComments");
    EXPECT_EQ(text[lines + 3], "\t\t\t\tLine - 1 : ");
    EXPECT_EQ(text[lines + 4], "");
    EXPECT_EQ(text[lines + 5], "\t\t\t\tLine - 2 : ");
    EXPECT_EQ(Find(text, "\t\t\t\tLine - 3 : "), static_cast<long>(text.size()));
}

// A block must be listed because the ladder contains it, not because its flag happens to be set:
// T1 is flagged without being in the ladder, and no Timers title may appear.
TEST_P(CommentsTest, BlocksCountByTheirUsedFlagsAndHourMetersOnlyInTelvik) {
    gintLadderCells[CellIndex(0, 0)] = kKindTimeSwitch;
    gintLadderCells[CellIndex(0, 1)] = kNumberBase + 1;
    gintLadderCells[CellIndex(0, 9)] = kCoilContactor;
    gintLadderCells[CellIndex(0, 10)] = kKindHourMeterH;
    gintLadderCells[CellIndex(0, 11)] = kNumberBase;
    gbytTimerParams[0][0] = kFlagUsed;  // stale: no T1 in the ladder
    gstrClockComments[1] = "night";
    gstrHourMeterComments[0] = "pump hours";
    const auto text = Print();
    EXPECT_LT(Find(text, "\t\t\t\tRTC2\t - \t\tnight"), static_cast<long>(text.size()));
    EXPECT_EQ(Find(text, "\t\t\t\tTimers               \t\t\t\tComments"), static_cast<long>(text.size()));
    // One check for both cases: the row must be present on Telvik and absent on the other edition.
    EXPECT_EQ(Find(text, "\t\t\t\tH1\t - \t\tpump hours") < static_cast<long>(text.size()), telvik());
}

TEST_P(CommentsTest, ALongRungCommentWrapsAtFiftyFiveCharacters) {
    gintLadderCells[CellIndex(0, 0)] = kKindInputI;
    gintLadderCells[CellIndex(0, 1)] = kNumberBase;
    std::string comment;
    for (int i = 0; i < 600; ++i) comment += static_cast<char>('a' + i % 26);
    gstrRungComments[0] = comment;
    const auto text = Print();
    // Four tabs, the 11 characters of "Line - 1 : " and 40 of the comment make 55. Continuation
    // lines have no label, so 51 characters fit after the four tabs.
    const long first = Find(text, "\t\t\t\tLine - 1 : " + comment.substr(0, 40) + " - ");
    ASSERT_LT(first, static_cast<long>(text.size()));
    for (int k = 0; k < 10; ++k) EXPECT_EQ(text[first + 1 + k], "\t\t\t\t" + comment.substr(40 + 51 * k, 51) + " - ");
    // 600 - 40 - 510 leaves 50 characters for the last line, which has no " - " because nothing
    // follows it.
    EXPECT_EQ(text[first + 11], "\t\t\t\t" + comment.substr(40 + 510));
    EXPECT_EQ(text[first + 12], "");
}

// 120 rungs with an empty line after each give at least 240 lines, enough for three pages or more.
TEST_P(CommentsTest, ManyRungsRunOverSeveralPagesEachWithItsFooter) {
    for (int r = 0; r < 120; ++r) {
        gintLadderCells[CellIndex(r, 0)] = kKindInputI;
        gintLadderCells[CellIndex(r, 1)] = kNumberBase;
        gstrRungComments[r] = "rung " + std::to_string(r + 1);
    }
    const auto text = Print();
    // A footer is recognised by its rule of 96 underscores; the rule under a section title has 95,
    // so it is not counted.
    EXPECT_EQ(pages, static_cast<std::size_t>(std::count(text.begin(), text.end(), std::string(96, '_'))));
    EXPECT_GE(pages, 3u);
    EXPECT_LT(Find(text, "\t\tPage         : 3"), static_cast<long>(text.size()));
    EXPECT_LT(Find(text, "\t\t\t\tLine - 120 : rung 120"), static_cast<long>(text.size()));
}

// The message must come before the printer set-up: no dialog may have been opened.
TEST_P(CommentsTest, AnEmptyLadderPrintsNothing) {
    TestResponder responder;
    RecordingPlatform platform;
    PrintCommentList();
    EXPECT_EQ(responder.lastText(), "Nothing to Print! ");
    EXPECT_EQ(platform.dialogs, 0);
}

// Without this line the TEST_P cases above would have no parameters to run with.
INSTANTIATE_EDITIONS(CommentsTest);

}  // namespace
