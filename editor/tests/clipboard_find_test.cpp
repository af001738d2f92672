/*
 * Checks copying, cutting and pasting ladder elements and rungs as text, the search for elements,
 * and the opening of dropped program files. Copied text travels from the grid through the
 * setClipboardText hook into gClipboard, and ClipboardDesktop hands that string back when a paste
 * asks for it. A rung has 12 cells: three contacts with their kinds in columns 0, 3 and 6, the
 * number next to the kind and a connection cell after that, then coil mode, kind and number in 9
 * to 11. An empty cell holds 128, and number n is stored as 209 + n.
 */
#include "editor/clipboard_text.h"
#include "platform/hook_testing.h"
#include "editor/drop.h"
#include "editor/find.h"
#include "platform/desktop.h"
#include "editor/selection.h"
#include "editor_fixture.h"

namespace lumora {
namespace {

using testing::Cell;
using testing::EditorEditionTest;
using testing::EditorTest;
using testing::gUndoSteps;
using testing::PutCoil;
using testing::PutContact;

// At namespace scope the listener lambdas can write it without a capture. It outlives a case, so
// SetUp empties it.
std::string gClipboard;

// The desktop's clipboard, as Paste reads it: the text the copies above left.
class ClipboardDesktop final : public FakeDesktop {
public:
    std::string ClipboardText() override { return gClipboard; }
};

class ClipboardTest : public EditorTest {
protected:
    void SetUp() override {
        // The base SetUp replaces gEditorHooks with an empty set, so the listener has to be added
        // after it.
        EditorTest::SetUp();
        gClipboard.clear();
        SoleListener(gEditorHooks.setClipboardText, [](const std::string& t) { gClipboard = t; });
    }
    ClipboardDesktop desktop_;
    // Declared after desktop_, whose address it takes: members are destroyed in reverse order, so
    // the installation ends while the desktop still exists.
    SlotInstallation<DesktopService, FakeDesktop> desktopInstalled_{DesktopSlot(), &desktop_};
};

TEST_F(ClipboardTest, CopyOfTheFirstContactHasZerosBeforeTheGrid) {
    PutContact(0, 0, kKindInputI, 1);
    SelectCell(kSelContact, 0);
    // The first argument chooses cut over copy, the second the whole rung over one element. The
    // selected cell lands at value 4; it is cell 0 here, so the values just before it have no cell
    // to come from and read 0.
    PerformCutCopy(false, false);
    EXPECT_EQ(gClipboard,
              " PelionCutCopyPaste: Element: Number of Elements: 8, c1+0: 0, c1+1: 0, c1+2: 0, c1+3: 0, c1+4: 73, "
              "c1+5: 210, c1+6: 128, c1+7: 128");
    EXPECT_EQ(gUndoSteps, 0);
}

TEST_F(ClipboardTest, CopyOfACoilInRung250HasZerosAfterTheGrid) {
    PutCoil(249, kCoilContactor, kKindOutputQ, 4);
    // Ten rungs are visible, so top rung 240 and row 9 select rung index 249.
    SetTopRung(240);
    SelectCell(kSelCoil, 9);
    const std::string text = CopyElementToText(false);
    auto values = ParseLadderClipboardText(text, true, nullptr);
    ASSERT_TRUE(values.has_value());
    // A coil copy starts with 2, where the contact copy above starts with 0.
    EXPECT_EQ((*values)[0], 2);
    EXPECT_EQ((*values)[3], 148);
    EXPECT_EQ((*values)[4], 81);
    EXPECT_EQ((*values)[5], 213);
    // The coil's kind is cell 249 * 12 + 10 = 2998 at value 4, so values 6 and 7 would be cells
    // 3000 and 3001, past the 3000 cells of the grid.
    EXPECT_EQ((*values)[6], 0);
    EXPECT_EQ((*values)[7], 0);
}

TEST_F(ClipboardTest, CopyLineOfAnEmptyRungAndWithoutAMark) {
    NumberButtonMouseUp(0, false, true);
    PerformCutCopy(false, true);
    auto values = ParseLadderClipboardText(gClipboard, false, nullptr);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->size(), 12u);
    for (auto v : *values) EXPECT_EQ(v, 128);
    // With no rung marked, even a cut overwrites the old text with an empty string, and it takes
    // no undo step.
    SelectRung(-1);
    gClipboard = "old";
    PerformCutCopy(true, true);
    EXPECT_EQ(gClipboard, "");
    EXPECT_EQ(gUndoSteps, 0);
}

// A line cut closes the gap in cells and rung comments but leaves the parameters and comment of
// timer 2 (table entry 1) alone. The rung pasted back therefore finds its timer settings as they
// were.
TEST_F(ClipboardTest, CutLineMovesTheRungsUpAndKeepsTheBlocks) {
    PutContact(4, 0, kKindTimerT, 2);
    PutCoil(4, kCoilContactor, kKindOutputQ, 1);
    PutContact(5, 0, kKindInputI, 3);
    gbytTimerParams[1][2] = 4;
    gstrTimerComments[1] = "kept";
    gstrRungComments[4] = "cut";
    gstrRungComments[5] = "sixth";
    NumberButtonMouseUp(4, false, true);
    PerformCutCopy(true, true);
    EXPECT_EQ(gUndoSteps, 1);
    EXPECT_EQ(Cell(4, 0), kKindInputI);
    EXPECT_EQ(gstrRungComments[4], "sixth");
    EXPECT_EQ(gbytTimerParams[1][2], 4);
    EXPECT_EQ(gstrTimerComments[1], "kept");
    // Paste it back into rung 8: exactly what was cut.
    NumberButtonMouseUp(7, false, true);
    PerformPaste(true);
    EXPECT_EQ(Cell(7, 0), kKindTimerT);
    EXPECT_EQ(Cell(7, 1), 211);
    EXPECT_EQ(Cell(7, 10), kKindOutputQ);
    EXPECT_EQ(gUndoSteps, 2);
}

TEST_F(ClipboardTest, CutOfACoilAndOfAContact) {
    PutContact(0, 1, kKindInputI, 1);
    // 133 is 128 plus wire bits 1 and 4, and 129 is 128 plus bit 1. Cutting the contact between
    // them empties its kind and number cells but must not touch these two.
    Cell(0, 2) = 133;
    Cell(0, 5) = 129;
    PutCoil(0, kCoilSet, kKindRelayM, 3);
    SelectCell(kSelCoil, 0);
    PerformCutCopy(true, false);
    EXPECT_EQ(Cell(0, 9), 128);
    EXPECT_EQ(Cell(0, 10), 128);
    EXPECT_EQ(Cell(0, 11), 128);
    DeselectPresentCell();
    SelectCell(kSelContact, 1);
    PerformCutCopy(true, false);
    EXPECT_EQ(Cell(0, 3), 128);
    EXPECT_EQ(Cell(0, 4), 128);
    EXPECT_EQ(Cell(0, 2), 133);
    EXPECT_EQ(Cell(0, 5), 129);
    EXPECT_EQ(gUndoSteps, 2);
}

// A coil text aimed at a contact cell writes nothing, yet the paste counts as an undo step; the
// copy before it did not. The clipboard keeps its text, so the second paste, into the coil of the
// sixth rung, still works.
TEST_F(ClipboardTest, AnElementPasteIntoTheOtherColumnKindWritesNothingButTakesItsStep) {
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    SelectCell(kSelCoil, 0);
    PerformCutCopy(false, false);
    DeselectPresentCell();
    SelectCell(kSelContact, 3);
    PerformPaste(false);
    EXPECT_EQ(Cell(1, 0), 128);
    EXPECT_EQ(gUndoSteps, 1);
    DeselectPresentCell();
    SelectCell(kSelCoil, 5);
    PerformPaste(false);
    EXPECT_EQ(Cell(5, 9), 148);
    EXPECT_EQ(Cell(5, 10), 81);
    EXPECT_EQ(Cell(5, 11), 210);
}

TEST_F(ClipboardTest, TextsThatPasteNothingAndShowNothing) {
    SelectCell(kSelContact, 0);
    const std::string line = FormatLadderClipboardText(false, std::vector<int16_t>(12, 128));
    EXPECT_EQ(PasteFromText(line, true), PasteOutcome::NotLadderText);  // a line in the element form
    EXPECT_EQ(PasteFromText("Hello from another program", true), PasteOutcome::NotLadderText);
    // It has the element heading but no value count, so it is treated as foreign text and passes
    // without a message box.
    EXPECT_EQ(PasteFromText(" PelionCutCopyPaste: Element: nothing else", true), PasteOutcome::NotLadderText);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ClipboardTest, AnElementPasteWithoutElementCodeLeavesTheCell) {
    PutContact(0, 0, kKindInputI, 1);
    SelectCell(kSelContact, 0);
    // Kind 0 at value 4 leaves the kind cell alone, while the number at value 5 is still written:
    // I1 turns into I2 and the outcome is Written.
    EXPECT_EQ(PasteFromText(FormatLadderClipboardText(true, {0, 0, 0, 0, 0, 211, 128, 128}), true),
              PasteOutcome::Written);
    EXPECT_EQ(Cell(0, 0), kKindInputI);
    EXPECT_EQ(Cell(0, 1), 211);
}

// Damaged or foreign ladder texts: refused with a message, nothing written.
TEST_F(ClipboardTest, InvalidTextsAreRefusedWhole) {
    // These texts carry the ladder heading, so they are answered with a box and not ignored. They
    // fail on the count, a missing item, the 16-bit range or the cell contents: 218 would be input
    // 9, for example, and 99999 does not fit an int16_t.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"three values", FormatLadderClipboardText(false, {73, 210, 129})},
        {"thirteen values", FormatLadderClipboardText(false, std::vector<int16_t>(13, 128))},
        {"a count without values", " PelionCutCopyPaste: Line: Number of Elements: 12"},
        {"a missing item", " PelionCutCopyPaste: Line: Number of Elements: 12, c1+0: 73, c1+2: 5"},
        {"a value beyond 16 bits",
         " PelionCutCopyPaste: Line: Number of Elements: 12, c1+0: 73, c1+1: 99999, c1+2: 129, "
         "c1+3: 128, c1+4: 128, c1+5: 128, c1+6: 128, c1+7: 128, c1+8: 128, c1+9: 128, "
         "c1+10: 128, c1+11: 128"},
        {"a number outside its kind",
         FormatLadderClipboardText(false, {73, 218, 129, 128, 128, 128, 128, 128, 128, 128, 128, 128})},
        {"a wire cell out of range",
         FormatLadderClipboardText(false, {73, 210, 200, 128, 128, 128, 128, 128, 128, 128, 128, 128})},
        {"an unknown coil mode",
         FormatLadderClipboardText(false, {128, 128, 128, 128, 128, 128, 128, 128, 128, 77, 81, 210})},
        {"an input as coil",
         FormatLadderClipboardText(false, {128, 128, 128, 128, 128, 128, 128, 128, 128, 148, 73, 210})},
    };
    for (const auto& c : cases) {
        // FreshEditor drops the hooks, so the listener is added again for this round. The recorded
        // boxes belong to the fixture and are not reset by it, hence the clear.
        testing::FreshEditor();
        SoleListener(gEditorHooks.setClipboardText, [](const std::string& t) { gClipboard = t; });
        boxes.clear();
        PutContact(3, 0, kKindInputI, 2);
        NumberButtonMouseUp(3, false, true);
        gClipboard = c.text;
        PerformPaste(true);
        // The rung held I2 before the paste. A text that is bad in a late column must not leave
        // its earlier columns behind, so checking has to finish before the first cell is written.
        EXPECT_EQ(Cell(3, 0), kKindInputI) << c.what;
        EXPECT_EQ(Cell(3, 1), 211) << c.what;
        for (int col = 2; col < 12; ++col) EXPECT_EQ(Cell(3, col), 128) << c.what << " column " << col;
        EXPECT_EQ(boxes.shown().size(), 1u) << c.what << ": " << c.text;
    }
}

// Hour meter coils (kind 72) and coil mode 150 exist in the Telvik build alone. Pasted in the
// other edition, the same text leaves the mode cell in column 9 at 128.
TEST_P(EditorEditionTest, PastedCellsFollowTheEditionsRules) {
    const std::string hourMeter =
        FormatLadderClipboardText(false, {128, 128, 133, 133, 133, 133, 133, 133, 133, 69, 72, 210});
    const std::string retentive =
        FormatLadderClipboardText(false, {73, 210, 133, 133, 133, 133, 133, 133, 133, 150, 81, 210});
    for (const std::string& text : {hourMeter, retentive}) {
        testing::FreshEditor();
        gintCurrentCell[0] = 0;
        gintCurrentCell[1] = 0;
        PasteFromText(text, false);
        EXPECT_EQ(Cell(0, 9) != 128, telvik());
    }
}

TEST_F(ClipboardTest, TheFormatRoundTrips) {
    // Covers an inverted contact (99 is 73 + 26) and number 64 (273 is 210 + 63), so the values
    // must pass validation as well as survive the trip through text.
    const std::vector<int16_t> values{73, 210, 133, 99, 211, 129, 128, 128, 128, 83, 77, 273};
    auto parsed = ParseLadderClipboardText(FormatLadderClipboardText(false, values), false, nullptr);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, values);
    std::string error;
    EXPECT_TRUE(ValidateRungValues(values, &error)) << error;
}

// ---- Find -------------------------------------------------------------------------------------

class FindTest : public EditorTest {};

TEST_F(FindTest, InvalidInputsAreRefusedBeforeAnySearch) {
    struct Case {
        const char* category;
        const char* number;
        const char* message;
    } cases[] = {
        {"", "3", "Please select the category."},
        {"T", "", "The entered number is invalid for selected category."},
        {"T", "0", "The entered number is invalid for selected category."},
        {"M", "65", "The entered number is invalid for selected category."},
        {"Q", "5", "The entered number is invalid for selected category."},
        {"A", "13", "The entered number is invalid for selected category."},
        {"Z", "5", "The entered number is invalid for selected category."},
    };
    // A new session for each input keeps one refusal from affecting the next. An empty category
    // has its own message; a missing or out-of-range number and Z5 share the other.
    for (const auto& c : cases) {
        boxes.clear();
        FindSession find;
        EXPECT_FALSE(find.ValidateFindInput(c.category, c.number)) << c.category << c.number;
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.lastText(), c.message) << c.category << c.number;
    }
    FindSession find;
    // 64 is the last number accepted for M, as 65 is refused above.
    EXPECT_TRUE(find.ValidateFindInput("M", "64"));
    EXPECT_EQ(find.intFindNumberCode, 273);
}

// From cell 0 the search stops at 2 * 12 + 3 = 27, then at the coil in 9 * 12 + 10 = 118. The
// third click wraps round to 27, reports the end of the search and puts the caption back from 4129
// to 4128.
TEST_F(FindTest, FindNextCyclesBackToTheFirstOccurrence) {
    PutContact(2, 1, kKindTimerT, 5);
    PutCoil(9, kCoilTrigger, kKindTimerT, 5);
    SelectCell(kSelContact, 0);
    FindSession find;
    find.FindClicked("T", "5");
    EXPECT_EQ(gintCurrentCell[0], 2 * 12 + 3);
    EXPECT_EQ(find.buttonCaption, 4129);
    find.FindClicked("T", "5");
    EXPECT_EQ(gintCurrentCell[0], 9 * 12 + 10);
    EXPECT_EQ(gintSelectedColumn, kSelCoil);
    EXPECT_TRUE(boxes.shown().empty());
    find.FindClicked("T", "5");
    EXPECT_EQ(gintCurrentCell[0], 2 * 12 + 3);
    EXPECT_EQ(find.buttonCaption, 4128);
    EXPECT_EQ(boxes.lastText(), "Application has searched the whole document.");
}

TEST_F(FindTest, ASingleOccurrenceAndTheCurrentCellItself) {
    // The search for I5 has to accept the normally closed form too, whose kind is higher by
    // kInvertedOffset.
    PutContact(0, 0, kKindInputI + kInvertedOffset, 5);
    SelectCell(kSelContact, 0);  // the occurrence is the current cell: found by the pass from 0
    FindSession find;
    find.FindClicked("I", "5");
    EXPECT_EQ(gintCurrentCell[0], 0);
    EXPECT_EQ(find.buttonCaption, 4129);
    find.FindClicked("I", "5");
    EXPECT_EQ(boxes.lastText(), "Application has searched the whole document.");
}

// A failed search must leave the selected column and slot as they were, and intFirstFoundCell at
// -1, so no later hit is taken for a completed round.
TEST_F(FindTest, NothingFoundLeavesTheSelection) {
    SelectCell(kSelCoil, 3);
    FindSession find;
    find.FindClicked("RTC", "3");
    EXPECT_EQ(boxes.lastText(), "Application cannot find data you're searching for.");
    EXPECT_EQ(boxes.shown().back().title, "Lumora");  // no title of its own: the application title
    EXPECT_EQ(gintSelectedColumn, kSelCoil);
    EXPECT_EQ(gintSelectedSlot, 3);
    EXPECT_EQ(find.intFirstFoundCell, -1);
}

TEST_F(FindTest, AnOccurrenceFarDownScrollsTheView) {
    Cell(244, 6) = kKindTimeSwitchNC;
    Cell(244, 7) = 212;
    SelectCell(kSelContact, 0);
    FindSession find;
    find.FindClicked("RTC", "3");
    // Rung 244 is brought into view with top rung 240, the last one that still fills ten rows. It
    // then sits in row 4, and its third contact is slot 4 * 3 + 2 = 14.
    EXPECT_EQ(gintTopRung, 240);
    EXPECT_EQ(gintSelectedSlot, 14);
    find.InputsChanged();
    EXPECT_EQ(find.buttonCaption, 4128);
    EXPECT_EQ(FindElementInGrid("Y", 210, -1, 0), -1);
    EXPECT_EQ(FindElementInGrid("RTC", 212, 0, 2999), 244 * 12 + 6);  // backward
}

TEST_P(EditorEditionTest, FindKnowsHourMetersOnlyInTheTelvikBuild) {
    PutContact(0, 0, kKindHourMeterH, 1);
    // The result is the index of the cell found, so 0 is a hit and -1 means none.
    EXPECT_EQ(FindElementInGrid("H", 210, -1, 0), telvik() ? 0 : -1);
    EXPECT_EQ(FindCategories().size(), telvik() ? 17u : 16u);
}

// ---- Drop -------------------------------------------------------------------------------------

TEST_P(EditorEditionTest, DroppedFileNames) {
    // Static, so the lambda can use it without a capture; it also keeps its value between the
    // editions, hence the clear.
    static std::string opened;
    opened.clear();
    SoleListener(gEditorHooks.openDroppedProgram, [](const std::string& p) { opened = p; });
    struct Case {
        const char* name;
        bool telvik, mardun;
    } cases[] = {{"/tmp/plant.lx4", true, false},  {"/tmp/plant.lx3", true, true},  {"/tmp/plant.lx2", true, true},
                 {"/tmp/PLANT.LX4", false, false}, {"/tmp/plantlx4", false, false}, {"x", false, false}};
    // Only the first name of the drop counts: the second is a valid .lx3 file, yet a refused first
    // name opens nothing. The extension is case-sensitive and needs its dot, and a name as short
    // as "x" must be refused as well.
    for (const auto& c : cases) {
        opened.clear();
        boxes.clear();
        ProgramFileDropped({c.name, "/tmp/second.lx3"});
        const bool accepted = telvik() ? c.telvik : c.mardun;
        EXPECT_EQ(opened, accepted ? c.name : "") << c.name;
        EXPECT_EQ(boxes.shown().size(), accepted ? 0u : 1u) << c.name;
        if (!accepted) {
            EXPECT_EQ(boxes.shown()[0].title, "Error");
        }
    }
    boxes.clear();
    ProgramFileDropped({});  // a drop without a file list
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(opened, "");
}

// TEST_P cases run only for the parameters their suite is instantiated with.
INSTANTIATE_EDITIONS(EditorEditionTest);

}  // namespace
}  // namespace lumora
