/*
 * Checks the comment tabs and the working copies behind the Comments window without opening the
 * window. The tabs offered depend on the edition, the model and the extension modules, while the
 * tab table itself depends on the edition alone. Comments go from the program's tables into a
 * CommentBuffers, are edited there and are written back, and the ladder captions and palette boxes
 * then have to follow. The tests work on the program's global tables, so each sets the values it
 * depends on before it copies them.
 */
#include "cellmenu/all_comments.h"
#include "cellmenu/tests/cellmenu_fixture.h"
#include "editor/captions.h"
#include "editor/palette.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace lumora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Keeps the order in which the tabs are offered, so the tests can compare order as well as
// content.
std::vector<std::string> PresentKeys() {
    std::vector<std::string> keys;
    for (const CommentTab* tab : PresentCommentTabs()) keys.push_back(tab->key);
    return keys;
}

TEST_P(CellMenuEditionTest, CommentTabsOfABaseUnitWithoutModules) {
    gintModel = 0;
    gintExtModules[0] = gintExtModules[1] = gintExtModules[2] = 0;
    std::vector<std::string> expected = {"Input I",          "Output Q",      "Timers", "Counters", "Comapre Counters",
                                         "Auxiliary Relays", "Time Switches", "Z Keys", "Soft text"};
    if (telvik()) expected.push_back("Hour Meter");
    EXPECT_THAT(PresentKeys(), ElementsAreArray(expected));
    // The count covers the whole table, not just the tabs on offer: Telvik has 17 rows here while
    // only 10 are present.
    EXPECT_EQ(CommentTabCount(), telvik() ? 17 : 16);
}

TEST_P(CellMenuEditionTest, EveryTabWithAnalogModelAndAllModules) {
    gintModel = 3;
    gintExtModules[0] = gintExtModules[1] = gintExtModules[2] = 1;
    EXPECT_EQ(PresentKeys().size(), telvik() ? 17u : 16u);
    // Taking out the second module and going down to model 2 must remove the input K, output V and
    // analog tabs.
    gintExtModules[1] = 0;
    gintModel = 2;
    const auto keys = PresentKeys();
    for (const char* gone : {"Input K", "Output V", "Analog Functions"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), gone), 0) << gone;
}

TEST_F(CellMenuTest, TabTableRowsAndLabels) {
    const CommentTab* rtc = CommentTabOfKey("Time Switches");
    ASSERT_NE(rtc, nullptr);
    EXPECT_EQ(rtc->textId, 4071);
    // Row labels count from 1, so the last of the 16 time switches is RTC 16, not RTC 15.
    EXPECT_EQ(CommentRowLabel(*rtc, 16), "RTC 16");
    const CommentTab* relays = CommentTabOfKey("Auxiliary Relays");
    ASSERT_NE(relays, nullptr);
    EXPECT_EQ(relays->elements, 64);
    EXPECT_EQ(CommentRowLabel(*relays, 64), "M 64");
    EXPECT_EQ(CommentRowLabel(*CommentTabOfKey("Input I"), 1), "I 1");
    // Keys are matched exactly, and one that is not in the table gives null.
    EXPECT_EQ(CommentTabOfKey("Compare counters"), nullptr);  // the key keeps its own spelling
    // Every tab's element count matches the comment table it edits.
    for (int i = 0; i < CommentTabCount(); ++i)
        EXPECT_EQ(CommentsOfKind(CommentTabAt(i).kind).count, CommentTabAt(i).elements) << CommentTabAt(i).key;
}

TEST_F(CellMenuTest, BuffersRoundTripAndCleanWhatTheyStore) {
    gstrTimerComments[2] = "pump";
    gstrClockComments[15] = "night";
    CommentBuffers buffers;
    buffers.CopyCommentsToBuffers();
    EXPECT_EQ(buffers.Of(*CommentTabOfKey("Timers"))[2], "pump");
    EXPECT_EQ(buffers.Of(*CommentTabOfKey("Time Switches"))[15], "night");
    // Storing drops the comma, the ampersand and the line end but keeps the spaces around them,
    // which is why two spaces remain before "loud". The relay text of 70 characters is cut to 50.
    buffers.Of(*CommentTabOfKey("Timers"))[2] = "pump, fast & loud\r\n";
    buffers.Of(*CommentTabOfKey("Auxiliary Relays"))[63] = std::string(70, 'x');
    buffers.CopyBuffersToComments();
    EXPECT_EQ(gstrTimerComments[2], "pump fast  loud");
    EXPECT_EQ(gstrMarkerComments[63], std::string(50, 'x'));
    EXPECT_EQ(gstrClockComments[15], "night");
}

TEST_F(CellMenuTest, CommentsOfAbsentTabsComeBackUnchanged) {
    gintModel = 0;
    gstrInputCommentsB[7] = "module B input";
    gstrAnalogComments[11] = "level";
    CommentBuffers buffers;
    buffers.CopyCommentsToBuffers();
    // A change made after the copy is overwritten on Apply, because the buffers also hold the
    // comments of tabs that are not offered and write those back too.
    gstrInputCommentsB[7] = "changed meanwhile";
    ApplyAllComments(buffers);
    EXPECT_EQ(gstrInputCommentsB[7], "module B input");
    EXPECT_EQ(gstrAnalogComments[11], "level");
}

TEST_F(CellMenuTest, ApplyRefreshesCaptionsAndThePalettesCommentBoxes) {
    PutContact(0, 0, kKindTimerT, 1);
    ShowPaletteCategory(1);  // timers
    ChoosePaletteRow(3);
    // The palette box has to be empty at this point, or finding "delay" in it later would prove
    // nothing.
    ASSERT_EQ(gPaletteView.comment[0], "");
    CommentBuffers buffers;
    buffers.CopyCommentsToBuffers();
    // Entry 0 belongs to timer 1, the element of the contact placed above, so one edit must show
    // up in the program, in the ladder caption and in the palette.
    buffers.Of(*CommentTabOfKey("Timers"))[0] = "delay";
    gblnModified = false;
    ApplyAllComments(buffers);
    EXPECT_EQ(gstrTimerComments[0], "delay");
    EXPECT_EQ(gLadderView.contactCaption[0], "delay");
    EXPECT_EQ(gPaletteView.comment[0], "delay");
    EXPECT_EQ(gintPaletteRow, 3);  // the chosen row stays chosen while the window stays open
    EXPECT_TRUE(gblnModified);
}

TEST_F(CellMenuTest, AcceptShowsThePaletteCategoryAgain) {
    ShowPaletteCategory(2);  // counters
    CommentBuffers buffers;
    buffers.CopyCommentsToBuffers();
    // Entry 1 is the second counter, which the palette shows in its comment box 1 once the
    // category has been shown again.
    buffers.Of(*CommentTabOfKey("Counters"))[1] = "parts";
    AcceptAllComments(buffers);
    EXPECT_EQ(gstrCounterComments[1], "parts");
    EXPECT_EQ(gPaletteView.comment[1], "parts");
    EXPECT_TRUE(gblnModified);
}

}  // namespace
}  // namespace lumora::testing
