// The properties of a ladder cell: which dialog opens on which block, modal while editing
// (with the palette's comment boxes refilled when they show that kind) and modeless while
// running (an open dialog closed first); a dialog save's undo step and modified flag.
#include "editor/program_check_testing.h"
#include "model/undo_testing.h"
#include "blocks/block_state.h"
#include "blocks/properties_dispatch.h"
#include "model/comment_rule.h"

#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/hook_testing.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

std::vector<std::string> gLog;
int gUndo = 0;

// Keeps the open flag as the dispatch expects it: a modal call returns with the dialog closed, a
// modeless one leaves it open. The comment written in the modal case gives the palette refill
// something to show.
void OpenTimer(bool modal) {
    gLog.push_back(std::string(modal ? "modal T" : "modeless T") + std::to_string(gintCurTimer + 1));
    gblnTimerFormOpen = !modal;
    if (modal) gstrTimerComments[gintCurTimer] = "edited";
}
void CloseTimer() {
    gLog.push_back("close T");
    gblnTimerFormOpen = false;
}
// Sets no open flag and is registered without a closer, so it only serves the modal path in these
// tests.
void OpenMeter(bool modal) {
    gLog.push_back(std::string(modal ? "modal H" : "modeless H") + std::to_string(gintCurHourMeter + 1));
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectEdition(Edition::Telvik);
        ResetProgram();
        ResetEditorState();
        gblnRunMode = false;
        gblnTimerFormOpen = false;
        gLog.clear();
        SoleProgramCheck([] { gLog.push_back("check"); });
        SetBlockDialogOpener(BlockKind::Timer, &OpenTimer, &CloseTimer);
        SetBlockDialogOpener(BlockKind::HourMeter, &OpenMeter, nullptr);
        LoadPaletteState();
    }
    // The openers and the check hook outlive the fixture; left installed, they would keep writing
    // to gLog from other tests. The edition is restored because one test ends in Mardun.
    void TearDown() override {
        SetBlockDialogOpener(BlockKind::Timer, nullptr, nullptr);
        SetBlockDialogOpener(BlockKind::HourMeter, nullptr, nullptr);
        ProgramCheckSlot().Install(nullptr);
        gblnRunMode = false;
        SelectEdition(Edition::Telvik);
    }
    // A cell starts with its element code, followed by the element number. The tests step by 3
    // from cell to cell, so this leaves the third value alone.
    void Put(int cell, int16_t kind, int16_t number) {
        gintLadderCells[cell] = kind;
        gintLadderCells[cell + 1] = number;
    }
    TestResponder boxes;
};

TEST_F(DispatchTest, RowsAndBlockIndexes) {
    // Element numbers count from 210, so 211 is index 1. The closed code is the open code plus
    // kInvertedOffset and must find the same row.
    Put(0, kKindTimerT + kInvertedOffset, 211);
    EXPECT_EQ(BlockOfCell(0).row->kind, BlockKind::Timer);
    EXPECT_EQ(BlockOfCell(0).index, 1);
    Put(3, kKindCounterC, 50);  // the oldest numbering: 50 is element 2, as 211
    EXPECT_EQ(BlockOfCell(3).index, 1);
    Put(6, kKindHourMeterH, 213);
    EXPECT_EQ(BlockOfCell(6).index, 3);
    Put(6, kKindHourMeterH, 214);  // no fifth hour meter: a damaged number opens nothing
    EXPECT_EQ(BlockOfCell(6).row, nullptr);
    // 40 belongs to neither numbering, so a valid timer code alone isn't enough to find a block.
    Put(12, kKindTimerT, 40);
    EXPECT_EQ(BlockOfCell(12).row, nullptr);
    Put(15, kKindInputI, 210);
    EXPECT_EQ(BlockOfCell(15).row, nullptr);
    EXPECT_EQ(BlockOfCell(-1).row, nullptr);
    // The last array position has no room for a number after the code, so it must be refused
    // before the number is read.
    EXPECT_EQ(BlockOfCell(kLadderCellCount - 1).row, nullptr);
    EXPECT_EQ(DispatchRowOfCode(kKindTimeSwitchNC)->kind, BlockKind::TimeSwitch);
    EXPECT_EQ(DispatchRowOfCode(kKindCompareP + kInvertedOffset)->paletteCategory, 10);
    // The same code has a row in Telvik; the lookup follows the edition selected at the time of
    // the call.
    SelectEdition(Edition::Mardun);
    EXPECT_EQ(DispatchRowOfCode(kKindHourMeterH), nullptr);
}

TEST_F(DispatchTest, ModalEditRefillsThePaletteOnlyWhenItShowsTheKind) {
    Put(CellIndex(0, 10), kKindTimerT, 214);
    // With counters on show, the edited timer comment must not reach the palette's boxes, which
    // share their indexes between kinds.
    ShowPaletteCategory(2);  // counters
    OpenElementPropertiesOfCell(CellIndex(0, 10));
    EXPECT_EQ(gintCurTimer, 4);
    EXPECT_EQ(gLog, (std::vector<std::string>{"modal T5", "check"}));
    EXPECT_EQ(gPaletteView.comment[4], "");
    ShowPaletteCategory(1);  // timers
    // Both texts are cleared so that "edited" can only come from the second call and its refill.
    gstrTimerComments[4].clear();
    gPaletteView.comment[4].clear();
    OpenElementPropertiesOfCell(CellIndex(0, 10));
    EXPECT_EQ(gPaletteView.comment[4], "edited");
}

TEST_F(DispatchTest, RunningClosesAnOpenDialogFirstAndShowsItModeless) {
    gblnRunMode = true;
    Put(0, kKindTimerT, 214);
    Put(3, kKindTimerT, 211);
    OpenElementPropertiesOfCell(0);
    OpenElementPropertiesOfCell(3);
    // The first call leaves T5 open, so the second has to close it before showing T2. The check
    // follows each opening at once, because a modeless call doesn't wait.
    EXPECT_EQ(gLog, (std::vector<std::string>{"modeless T5", "check", "close T", "modeless T2", "check"}));
    EXPECT_EQ(gintCurTimer, 1);
}

TEST_F(DispatchTest, KindsWithoutADialogOnlyCheck) {
    // The analog code has a dispatch row but no opener in this fixture, while the input code has
    // no row at all. Both must end in the check alone.
    Put(0, kKindAnalogA, 210);
    Put(3, kKindInputI, 210);
    OpenElementPropertiesOfCell(0);
    OpenElementPropertiesOfCell(3);
    EXPECT_EQ(gLog, (std::vector<std::string>{"check", "check"}));
    Put(6, kKindHourMeterH + kInvertedOffset, 212);
    OpenElementPropertiesOfCell(6);
    EXPECT_EQ(gLog.back(), "check");
    EXPECT_EQ(gLog[gLog.size() - 2], "modal H3");
}

TEST_F(DispatchTest, ASaveRecordsItsUndoStepBeforeTheChangeAndOnlyWhenSomethingChanged) {
    gUndo = 0;
    // Static, because a lambda without captures can't reach an ordinary local variable.
    static std::string seen;
    SoleUndoStep([] {
        ++gUndo;
        seen = gstrTimerComments[0];
    });
    gblnModified = false;
    {
        BlockEdit edit;
        gbytTimerParams[0][3] = gbytTimerParams[0][3];
        // Writing a byte back unchanged is no edit: Commit compares contents and doesn't count
        // writes.
        EXPECT_FALSE(edit.Commit());
    }
    EXPECT_EQ(gUndo, 0);
    EXPECT_FALSE(gblnModified);
    gstrTimerComments[0] = "before";
    {
        BlockEdit edit;
        gstrTimerComments[0] = "after";
        // Commit puts the earlier program in place while the undo step runs, then brings the new
        // one back. That is why the step sees "before" although the comment was already "after".
        EXPECT_TRUE(edit.Commit());
    }
    EXPECT_EQ(gUndo, 1);
    EXPECT_EQ(seen, "before");  // the snapshot holds the program before the save
    EXPECT_EQ(gstrTimerComments[0], "after");
    EXPECT_TRUE(gblnModified);
    {
        BlockEdit edit;
        // Soft text belongs to the comparison too, so a change there alone is enough for a commit.
        gbytSoftText[3][7] = 32;
        EXPECT_TRUE(edit.Commit());
    }
    // TearDown doesn't clear this slot, so the test removes its own hook.
    UndoStepSlot().Install(nullptr);
    EXPECT_EQ(CleanComment(CommentKind::Element, "a,b&c"), "abc");
    EXPECT_EQ(CleanComment(CommentKind::Element, std::string(60, 'x')).size(), size_t(kElementCommentLength));
}

}  // namespace
}  // namespace lumora
