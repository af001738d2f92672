/*
 * Checks what the ladder view and the palette show for a given grid: comment captions, contact and
 * coil drawings, rung numbers, and the palette's labels, check marks and comment boxes. The tests
 * write cells and comment tables, run a refresh or a palette call, then read gLadderView,
 * gPaletteView or a returned cell view. Element numbers are stored from 210 up while comment
 * tables start at 0, so element 5 is 214 in the grid and has its comment at index 4. Hour meters
 * exist in one edition only, so their tests run per edition.
 */
#include "editor/captions.h"
#include "platform/hook_testing.h"
#include "editor/cell_drawing.h"
#include "editor/comments.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "editor_fixture.h"

namespace lumora {
namespace {

using testing::Cell;
using testing::EditorEditionTest;
using testing::EditorTest;
using testing::PutCoil;
using testing::PutContact;

// ---- Captions ---------------------------------------------------------------------------------

TEST_F(EditorTest, CaptionsShowTheCommentOfBothFormsAndOldNumbers) {
    gstrTimerComments[4] = "five";
    gstrInputComments[0] = "first input";
    PutContact(0, 0, kKindTimerT + kInvertedOffset, 5);
    Cell(0, 3) = kKindInputI;
    Cell(0, 4) = 49;  // the oldest numbering: element 1
    PutCoil(1, kCoilTrigger, kKindTimerT, 5);
    ShowCommentCaptions();
    EXPECT_EQ(gLadderView.contactCaption[0], "five");
    EXPECT_EQ(gLadderView.contactCaption[1], "first input");
    EXPECT_EQ(gLadderView.coilCaption[1], "five");
}

TEST_F(EditorTest, EmptyCellsAndLinksClearTheirCaptions) {
    gLadderView.contactCaption[0] = "old";
    gLadderView.contactCaption[1] = "old";
    gLadderView.coilCaption[0] = "old";
    // A link counts as empty for captions: 133 in the kind cell is enough to clear the old text.
    Cell(0, 3) = 133;
    ShowCommentCaptions();
    EXPECT_EQ(gLadderView.contactCaption[0], "");
    EXPECT_EQ(gLadderView.contactCaption[1], "");
    EXPECT_EQ(gLadderView.coilCaption[0], "");
}

TEST_F(EditorTest, AnElementOutsideItsTableEndsThePassThere) {
    gstrInputComments[0] = "I1";
    PutContact(0, 0, kKindInputI, 1);
    // The pass stops at this element instead of skipping it. Caption 1 is not cleared, and caption
    // 2 keeps its old text although I1 there has a comment.
    PutContact(0, 1, kKindAnalogA, 13);  // no A13
    PutContact(0, 2, kKindInputI, 1);
    for (auto& c : gLadderView.contactCaption) c = "before";
    ShowCommentCaptions();
    EXPECT_EQ(gLadderView.contactCaption[0], "I1");
    EXPECT_EQ(gLadderView.contactCaption[1], "before");
    EXPECT_EQ(gLadderView.contactCaption[2], "before");
}

TEST_P(EditorEditionTest, HourMeterCaptionsOnlyInTheTelvikBuild) {
    gstrHourMeterComments[0] = "hours";
    PutContact(0, 0, kKindHourMeterH, 1);
    gLadderView.contactCaption[0] = "as it was";
    ShowCommentCaptions();
    // In the edition without hour meters the caption is left as it stood, not blanked.
    EXPECT_EQ(gLadderView.contactCaption[0], telvik() ? "hours" : "as it was");
}

// ---- Cell drawing -----------------------------------------------------------------------------

TEST_F(EditorTest, ElementTexts) {
    EXPECT_EQ(ElementText(73, 210), "I1");
    EXPECT_EQ(ElementText(99, 210), "i1");
    EXPECT_EQ(ElementText(107, 211), "q2");
    EXPECT_EQ(ElementText(84, 225), "T16");
    // The literal is split because a hex escape takes every hex digit that follows it: \x983 would
    // be read as one character. The two bytes are the UTF-8 form of the capital O with stroke.
    EXPECT_EQ(ElementText(146, 212),
              "\xC3\x98"
              "3");
    EXPECT_EQ(ElementText(156, 212),
              "\xC3\xB8"
              "3");
}

TEST_F(EditorTest, ContactCellsInTheThreeNotations) {
    PutContact(0, 0, kKindInputI + kInvertedOffset, 1);
    CellMetrics m;
    m.cellWidth = 96;
    m.cellHeight = 48;
    gintDrawingNotation = kNotationPelion;
    ContactCellView v = ComputeContactCell(0, kWhite, 1.0f, m);
    EXPECT_EQ(v.label.text, "i1");
    // In this notation the label is centred in the cell, where the wire has its gap: its left edge
    // is half of the width the label leaves free.
    EXPECT_FLOAT_EQ(v.label.left, (96 - m.contactLabelWidth) / 2);
    EXPECT_EQ(v.picture.lines.size(), 2u);  // the wire with its gap
    gintDrawingNotation = kNotationPlc;
    v = ComputeContactCell(0, kWhite, 1.0f, m);
    EXPECT_EQ(v.picture.lines.size(), 5u);  // plates, wires and the slash
    EXPECT_FLOAT_EQ(v.label.left, 2);
    gintDrawingNotation = kNotationElectrical;
    v = ComputeContactCell(0, kSelectionColour, 1.0f, m);
    EXPECT_EQ(v.picture.lines.size(), 3u);
    EXPECT_EQ(v.picture.back, kSelectionColour);
    // Empty and link: no label in any notation.
    v = ComputeContactCell(1, kWhite, 1.0f, m);
    EXPECT_FALSE(v.label.visible);
    ASSERT_EQ(v.picture.lines.size(), 1u);
    EXPECT_TRUE(v.picture.lines[0].dotted);
}

TEST_F(EditorTest, ACoilWithoutModeIsNoCoil) {
    // Kind and number are filled in while column 9, the coil's mode, stays empty. Without a mode
    // the cell shows no label or mode picture, and its caption is to be cleared.
    Cell(0, 10) = kKindOutputQ;
    Cell(0, 11) = 210;
    CoilCellView v = ComputeCoilCell(0, kCoilBackColour, 1.0f, CellMetrics{});
    EXPECT_FALSE(v.label.visible);
    EXPECT_FALSE(v.modePictureVisible);
    EXPECT_TRUE(v.clearCaption);
    PutCoil(0, kCoilSetRetentive, kKindOutputQ, 2);
    gintDrawingNotation = kNotationPelion;
    v = ComputeCoilCell(0, kCoilBackColour, 1.0f, CellMetrics{});
    EXPECT_EQ(v.label.text, "Q2");
    EXPECT_EQ(v.modePictureKey, "IMG_151");
    EXPECT_FALSE(v.picture.circle.has_value());
    gintDrawingNotation = kNotationPlc;
    v = ComputeCoilCell(0, kCoilBackColour, 1.0f, CellMetrics{});
    EXPECT_TRUE(v.picture.circle.has_value());
    EXPECT_FLOAT_EQ(v.label.left, 15);
}

TEST_F(EditorTest, RefreshWritesNumberCaptionsAndCommentBoxesWithoutStoringThem) {
    gstrRungComments[240] = "line one\r\nline two";
    int stored = 0;
    static int* counter;
    counter = &stored;
    SoleListener(gEditorHooks.headersChanged, [] {
        // What a box change handler sees while the refresh fills it.
        RungCommentBoxChanged(0, "typed over");
        ++*counter;
    });
    SetTopRung(240);
    EXPECT_EQ(gLadderView.numberCaption[0], "241");
    EXPECT_EQ(gLadderView.numberCaption[9], "250");
    EXPECT_EQ(gLadderView.commentText[0], "line one\r\nline two");
    EXPECT_EQ(gstrRungComments[240], "line one\r\nline two");
    // Without this check the test would also pass if the listener never ran and nothing had tried
    // to overwrite the comment.
    EXPECT_GT(stored, 0);
    SetTopRung(0);
    EXPECT_EQ(gLadderView.numberCaption[0], "01");
    EXPECT_EQ(gLadderView.numberCaption[9], "10");
}

// ---- Palette -----------------------------------------------------------------------------------

TEST_F(EditorTest, InputsOfModuleBShowKLabelsAndBlankRows) {
    gstrInputCommentsB[2] = "B input 3";
    gintExtModules[1] = 1;
    ShowPaletteCategory(0);
    ChoosePaletteModule(2);
    EXPECT_EQ(gstrPaletteKind, "075");
    EXPECT_EQ(gPaletteView.label[0], "K-1");
    EXPECT_EQ(gPaletteView.label[7], "K-8");
    EXPECT_EQ(gPaletteView.comment[2], "B input 3");
    // This module has eight inputs against sixteen palette rows, so rows 8 to 15 must be hidden,
    // disabled and unchecked rather than keep what an earlier category showed.
    for (int r = 8; r < 16; ++r) {
        EXPECT_FALSE(gPaletteView.labelVisible[r]);
        EXPECT_FALSE(gPaletteView.commentEnabled[r]);
        EXPECT_FALSE(gPaletteView.checked[r]);
    }
    EXPECT_TRUE(gPaletteView.modulePanelVisible);
    EXPECT_FALSE(gPaletteView.moduleVisible[1]);
    EXPECT_TRUE(gPaletteView.moduleVisible[2]);
    EXPECT_EQ(gPaletteView.moduleBack[2], kSelectionColour);
    ShowPaletteCategory(1);
    EXPECT_FALSE(gPaletteView.modulePanelVisible);
    ShowPaletteCategory(0);
    EXPECT_EQ(gPaletteView.label[0], "K-1");  // the module stays
}

TEST_F(EditorTest, RelayPagesAndTheirCheckMarks) {
    PutContact(0, 0, kKindRelayM, 33);
    // Pages start at 0 and hold 16 rows, so page 2 starts at 2 * 16 + 1 = 33 and ends at 48. Row 0
    // therefore edits gstrMarkerComments[32].
    gintPalettePage = 2;
    ShowPaletteCategory(7);
    EXPECT_TRUE(gPaletteView.pageBarVisible);
    EXPECT_EQ(gPaletteView.label[0], "M-33");
    EXPECT_EQ(gPaletteView.label[15], "M-48");
    EXPECT_TRUE(gPaletteView.checked[0]);
    EXPECT_FALSE(gPaletteView.checked[1]);
    PaletteCommentChanged(0, "third page");
    EXPECT_EQ(gstrMarkerComments[32], "third page");
    ShowPaletteCategory(1);
    EXPECT_FALSE(gPaletteView.pageBarVisible);
    // Choosing a page also brings the relay labels back, although category 1 was on show: 3 * 16 +
    // 1 = 49.
    SetPalettePage(3);
    EXPECT_EQ(gPaletteView.label[0], "M-49");
}

TEST_F(EditorTest, TimeSwitchesAndAnalogBlocks) {
    ShowPaletteCategory(5);
    EXPECT_EQ(gPaletteView.label[0], "\xC3\x98-1");
    EXPECT_EQ(gPaletteView.label[15], "\xC3\x98-16");
    ChoosePaletteRow(0);
    EXPECT_EQ(gintPaletteCode, 146);
    EXPECT_EQ(gintPaletteNumber, 210);
    ShowPaletteCategory(4);
    EXPECT_EQ(gintPaletteRow, kNoPaletteRow);  // a category change clears the choice
    EXPECT_TRUE(gPaletteView.labelVisible[11]);
    EXPECT_FALSE(gPaletteView.labelVisible[12]);
    for (auto back : gPaletteView.rowBack) EXPECT_EQ(back, kWhite);
}

TEST_F(EditorTest, ChoosingM20OnPageOne) {
    SetPalettePage(1);
    ChoosePaletteRow(3);
    EXPECT_EQ(gintPaletteCode, 77);
    // Page 1, row 3 is relay 1 * 16 + 3 + 1 = 20, stored as 210 + 19 = 229.
    EXPECT_EQ(gintPaletteNumber, 229);
    EXPECT_EQ(gPaletteView.label[3], "M-20");
    EXPECT_EQ(gPaletteView.rowBack[3], kSelectionColour);
    EXPECT_EQ(gintSelectedColumn, kSelNone);
    ChoosePaletteRow(15);
    EXPECT_EQ(gPaletteView.rowBack[3], kWhite);
    ShowPaletteCategory(8);
    ChoosePaletteRow(6);  // a hidden row does nothing
    EXPECT_EQ(gintPaletteRow, kNoPaletteRow);
}

TEST_F(EditorTest, CheckMarksForClosedContactsAndCoils) {
    ShowPaletteCategory(1);
    PutContact(0, 0, kKindTimerT + kInvertedOffset, 5);
    MarkUsedPaletteElements();
    EXPECT_TRUE(gPaletteView.checked[4]);
    // Emptying the kind cell takes the contact out of use, so the mark on T5 can now come only
    // from the coil.
    Cell(0, 0) = 128;
    PutCoil(3, kCoilTrigger, kKindTimerT, 5);
    MarkUsedPaletteElements();
    EXPECT_TRUE(gPaletteView.checked[4]);
    EXPECT_FALSE(gPaletteView.checked[3]);
}

TEST_F(EditorTest, ACommentBoxStoresNothingWhileCodeFillsIt) {
    gstrTimerComments[0] = "kept";
    ShowPaletteCategory(1);
    // Code that fills the boxes has to raise this guard first; otherwise the change handler would
    // store the filled text as if it had been typed.
    gintSuppressTextChange = 1;
    PaletteCommentChanged(0, "ignored");
    gintSuppressTextChange = 0;
    EXPECT_EQ(gstrTimerComments[0], "kept");
    PaletteCommentChanged(0, "typed");
    EXPECT_EQ(gstrTimerComments[0], "typed");
}

TEST_F(EditorTest, PastedTextCannotBringForbiddenCharactersIntoAComment) {
    ShowPaletteCategory(0);
    PaletteCommentChanged(1, "start, stop & reset\r\nline");
    // The comma, the ampersand and the line break are dropped, not replaced. That leaves two
    // spaces where the ampersand stood and joins reset to line.
    EXPECT_EQ(gstrInputComments[1], "start stop  resetline");
    const std::string longText(70, 'x');
    PaletteCommentChanged(2, longText);
    EXPECT_EQ(gstrInputComments[2].size(), size_t(kElementCommentLength));
    EXPECT_EQ(CleanComment(CommentKind::Element, "\xC3\x98-motor"), "\xC3\x98-motor");
    // Rung comments follow other rules than element comments: the hyphen goes, the full stop
    // stays, and a bare line feed becomes a carriage return plus line feed.
    EXPECT_EQ(CleanComment(CommentKind::Rung, "Pump 3, line-2.\nnext"), "Pump 3 line2.\r\nnext");
    EXPECT_EQ(CleanComment(CommentKind::Rung, std::string(700, 'a')).size(), size_t(kRungCommentLength));
}

TEST_P(EditorEditionTest, TheHourMeterCategoryOnlyInTheTelvikBuild) {
    EXPECT_EQ(PaletteButtonCount(), telvik() ? 11 : 10);
    EXPECT_EQ(PaletteCategoryOfKey("Hour Meter"), telvik() ? 11 : -1);
    ShowPaletteCategory(11);
    EXPECT_EQ(gPaletteView.labelVisible[0], telvik());
    if (telvik()) {
        EXPECT_EQ(gPaletteView.label[3], "H-4");
    }
}

TEST_F(EditorTest, CategoryKeysSetHelpTopicAndNotes) {
    SelectCategoryByKey("Z Keys");
    EXPECT_EQ(gintPaletteCategory, 8);
    EXPECT_EQ(TopicNumber(gPaletteView.helpTopic), 130);
    EXPECT_EQ(gPaletteView.note, "Two or more Z-keys cannot be used in series directly or indirectly.");
    SelectCategoryByKey("Hide");
    EXPECT_EQ(gintPaletteCategory, 8);
    SelectCategoryByKey("Inputs");
    EXPECT_EQ(TopicNumber(gPaletteView.helpTopic), 40);
    // The note belongs to the category and must be emptied when the next one has none.
    EXPECT_EQ(gPaletteView.note, "");
    EXPECT_EQ(GetPressedPaletteButton(), 1);
}

INSTANTIATE_EDITIONS(EditorEditionTest);

}  // namespace
}  // namespace lumora
