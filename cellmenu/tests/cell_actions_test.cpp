/*
 * Runs the cell menu's actions on a small ladder program and checks what they leave in the grid,
 * the undo record, the modified flag, the marks and the selection colours. A test puts elements
 * into the grid, selects a cell, builds its menu and then calls a click handler with an item
 * number. The selection comes first because the handlers work on the current cell and menu column.
 * Hooks set in SetUp count undo steps and program checks in globals. The last group repeats some
 * coil actions per edition and takes its expected values from telvik().
 */
#include "editor/program_check_testing.h"
#include "model/undo_testing.h"
#include "cellmenu/cell_actions.h"
#include "platform/hook_testing.h"
#include "cellmenu/cell_menu.h"
#include "cellmenu/tests/cellmenu_fixture.h"
#include "editor/selection.h"
#include "platform/commands.h"

#include <gmock/gmock.h>

#include <vector>

namespace lumora::testing {
namespace {

using ::testing::ElementsAre;

// The mode cell's value at each undo step: shows that the step is taken before the change.
inline std::vector<int16_t> gModeAtUndo;
// Index into gintLadderCells that the undo hook reads. ClickCoil sets it, ClickContact leaves it
// alone, so gModeAtUndo means something only after ClickCoil.
inline int gModeCellWatched = 0;
inline int gChecks = 0;

// Adds two observers to the menu fixture and two click helpers. The observers are lambdas without
// captures, which is why their results live in globals that SetUp clears.
class CellActionTest : public CellMenuTest {
protected:
    void SetUp() override {
        CellMenuTest::SetUp();
        gModeAtUndo.clear();
        gChecks = 0;
        // The hook raises gUndoSteps itself and then copies the watched cell. An action that wrote
        // its mode first and took the step afterwards would leave the new mode in gModeAtUndo.
        SoleUndoStep([] {
            ++gUndoSteps;
            gModeAtUndo.push_back(gintLadderCells[gModeCellWatched]);
        });
        SoleProgramCheck([] { ++gChecks; });
    }
    // Selects the coil of visible rung r as a click does.
    void ClickCoil(int r) {
        show_new_coil_selection(r);
        // Must name the rung's mode cell before an item is clicked, since the undo hook reads it
        // during the click.
        gModeCellWatched = CellIndex(r, kCoilFunctionColumn);
        BuildCellMenu();
    }
    // The slot counts contact positions through the rungs, three to a rung: slot 1 is rung 0,
    // column 3, and slot 3 is rung 1, column 0.
    void ClickContact(int slot) {
        show_new_contact_selection(slot);
        BuildCellMenu();
    }
};

class CellActionEditionTest : public CellMenuEditionTest {
protected:
    void SetUp() override {
        CellMenuEditionTest::SetUp();
        // An empty check is enough here, because the edition tests compare modes, marks and the
        // modified flag but no check counts.
        SoleProgramCheck([] {});
    }
};

// The action does not compare old and new first: the cell keeps its code, yet a step is taken and
// the program counts as modified.
TEST_F(CellActionTest, NormallyOpenOnAnOpenContactStillRecordsAStep) {
    PutContact(0, 1, kKindInputI, 3);
    ClickContact(1);
    CellMenuItemClick(0);
    EXPECT_EQ(Cell(0, 3), kKindInputI);
    EXPECT_EQ(gUndoSteps, 1);
    EXPECT_TRUE(gblnModified);
}

TEST_F(CellActionTest, NormallyClosedInvertsAndReselects) {
    PutContact(0, 1, kKindTimerT, 3);
    ClickContact(1);
    CellMenuItemClick(1);
    // A closed contact is stored as the open kind plus kInvertedOffset in the same cell, so
    // inverting touches neither the column nor the element's letter constant.
    EXPECT_EQ(Cell(0, 3), kKindTimerT + kInvertedOffset);
    EXPECT_EQ(gUndoSteps, 1);
    EXPECT_EQ(gLadderView.contactBack[1], kSelectionColour);
    EXPECT_THAT(CheckedItems(), ElementsAre(1));  // the menu was built again for the cell
}

TEST_F(CellActionTest, DeleteOnAJoiningLinkRemovesIt) {
    Cell(0, 3) = kJoiningLink;
    Cell(0, 4) = kJoiningLink;
    // A link stands for no timer, so deleting it must not clear the comment of a timer, here the
    // one at index 0.
    gstrTimerComments[0] = "kept";
    ClickContact(1);
    CellMenuItemClick(3);
    EXPECT_EQ(Cell(0, 3), kEmptyCell);
    EXPECT_EQ(Cell(0, 4), kEmptyCell);
    EXPECT_EQ(gstrTimerComments[0], "kept");
}

TEST_F(CellActionTest, JoiningLinkItem) {
    ClickContact(2);
    CellMenuItemClick(4);
    EXPECT_EQ(Cell(0, 6), kJoiningLink);
    // Asks for at least one step, not for exactly one.
    EXPECT_GE(gUndoSteps, 1);
}

TEST_F(CellActionTest, SeparatorsAndUnknownItemsDoNothing) {
    PutContact(0, 0, kKindInputI, 1);
    ClickContact(0);
    // 2, 5 and 8 are the "-" lines of a contact menu, 12 and 18 lie in the relay coil's range 10
    // to 18, and -1 and 40 are no items at all.
    for (int i : {2, 5, 8, 12, 18, -1, 40}) CellMenuItemClick(i);
    EXPECT_EQ(gUndoSteps, 0);
    EXPECT_EQ(Cell(0, 0), kKindInputI);
}

TEST_F(CellActionTest, EmptyCoilCellItemsDeleteAndInsertTheRung) {
    PutContact(1, 0, kKindInputI, 1);
    PutCoil(2, kCoilContactor, kKindOutputQ, 2);
    ClickCoil(1);
    // Both coil columns are emptied after the click, so item 0 finds an empty coil cell and acts
    // on the rung instead of writing a mode.
    Cell(1, 9) = kEmptyCell;
    Cell(1, 10) = kEmptyCell;
    CellMenuItemClick(0);  // Line delete: rung 2 moves up to 1
    EXPECT_EQ(Cell(1, 10), kKindOutputQ);
    EXPECT_EQ(Cell(1, 0), kEmptyCell);
    ClickCoil(0);
    // Only the kind column is emptied this time; the item still works as a rung command.
    Cell(0, 10) = kEmptyCell;
    CellMenuItemClick(1);  // Line insert above rung 0
    // The coil that moved up to rung 1 is pushed down to rung 2 by the insert, and the former rung
    // 0, without a coil, is now rung 1.
    EXPECT_EQ(Cell(1, 10), kEmptyCell);
    EXPECT_EQ(Cell(2, 10), kKindOutputQ);
    EXPECT_EQ(intMarkedRung, -1);
}

struct ModeCase {
    int16_t kind;
    int item;
    // The value expected in column 9 after the click. The starting mode is derived from it too.
    int16_t mode;
    int mark;  // the checked item after the action, -1 not looked at
};

// Takes the click helpers from CellActionTest and adds the parameter, the GoogleTest way to give
// an existing fixture value cases.
class CoilModeCases : public CellActionTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CoilModeCases, ModeAfterAnUndoStep) {
    const ModeCase& c = GetParam();
    // The start must differ from the target, or the undo check could not tell before from after. A
    // row expecting kCoilReset starts from kCoilTrigger, the others from kCoilReset.
    const int16_t before = c.mode == kCoilReset ? kCoilTrigger : kCoilReset;
    PutCoil(0, before, c.kind, 2);
    ClickCoil(0);
    // Static so that the captureless listener can reach it. It is assigned separately because an
    // initialiser would run for the first case only.
    static int16_t markSeen;
    markSeen = -1;
    // Installed after ClickCoil, so the build done by the selection is not heard. If several items
    // were checked, the highest number would remain in markSeen.
    SoleListener(gCellMenuHooks.menuChanged, [](CellMenuChange change) {
        if (change != CellMenuChange::Marks) return;  // the action's own mark, before the rebuild
        for (int i = 0; i < kCellMenuItems; ++i)
            if (gCellMenu.items[i].checked) markSeen = static_cast<int16_t>(i);
    });
    CellMenuItemClick(c.item);
    EXPECT_EQ(Cell(0, 9), c.mode);
    // One element means exactly one step, and its value shows that the old mode was still in the
    // grid.
    EXPECT_THAT(gModeAtUndo, ElementsAre(before));
    EXPECT_TRUE(gblnModified);
    EXPECT_EQ(gChecks, 2);  // the click's check and the redraw's
    if (c.mark >= 0) {
        EXPECT_EQ(markSeen, c.mark);
    }
    EXPECT_EQ(gLadderView.coilBack[0], kSelectionColour);
}

// The four output kinds take one mode each, Q item 0 to W item 3. The text row writes its mode
// although the menu shows that item disabled: the click handler does not look at the enabled
// state.
INSTANTIATE_TEST_SUITE_P(
    Telvik, CoilModeCases,
    ::testing::Values(ModeCase{kKindCounterC, 0, kCoilCount, -1}, ModeCase{kKindCounterC, 1, kCoilReset, -1},
                      ModeCase{kKindCounterC, 2, kCoilDirection, -1}, ModeCase{kKindHourMeterH, 0, kCoilEnable, -1},
                      ModeCase{kKindHourMeterH, 2, kCoilResetAll, -1}, ModeCase{kKindRelayM, 10, kCoilContactor, 10},
                      ModeCase{kKindOutputQ, 0, kCoilContactor, 0}, ModeCase{kKindOutputU, 1, kCoilLevel, 1},
                      ModeCase{kKindOutputV, 2, kCoilSet, 2}, ModeCase{kKindOutputW, 3, kCoilReset, 3},
                      ModeCase{kKindTimerT, 0, kCoilTrigger, -1}, ModeCase{kKindTimerT, 1, kCoilReset, -1},
                      ModeCase{kKindTextX, 0, kCoilTrigger, -1}));

TEST_F(CellActionTest, CoilItemWithoutActionStillChecksAndRedraws) {
    PutCoil(0, kCoilSet, kKindRelayM, 1);
    ClickCoil(0);
    // Unlike an item with an action, this one takes no undo step and keeps the mode, but the two
    // checks still run.
    CellMenuItemClick(14);
    EXPECT_EQ(gUndoSteps, 0);
    EXPECT_EQ(gChecks, 2);
    EXPECT_EQ(Cell(0, 9), kCoilSet);
}

TEST_F(CellActionTest, DeleteCoilOfATimer) {
    PutCoil(0, kCoilTrigger, kKindTimerT, 1);
    ClickCoil(0);
    // The number of the delete item depends on the coil's kind: 3 for a timer, 4 for a counter, 15
    // for a relay.
    CellMenuItemClick(3);
    EXPECT_EQ(Cell(0, 10), kEmptyCell);
}

TEST_F(CellActionTest, UsedFlagsRecomputedLast) {
    PutCoil(0, kCoilTrigger, kKindTimerT, 5);
    // Parameters are indexed from 0, so timer 5 is entry 4. Its bit starts clear and the stale one
    // is entry 2, which shows that the flags are rebuilt from the grid and not merely added to.
    gbytTimerParams[4][0] = 0;
    gbytTimerParams[2][0] = kFlagUsed;  // a stale used bit on another timer
    ClickCoil(0);
    CellMenuItemClick(1);
    EXPECT_EQ(gbytTimerParams[4][0] & kFlagUsed, kFlagUsed);
    EXPECT_EQ(gbytTimerParams[2][0] & kFlagUsed, 0);
}

TEST_F(CellActionTest, PropertiesOpensTheElementsDialog) {
    std::vector<int> opened;
    SetCommandHandler(Command::OpenBlockProperties, [&opened](int cell) { opened.push_back(cell); });
    PutCoil(0, kCoilTrigger, kKindTimerT, 1);
    ClickCoil(0);
    CellMenuItemClick(8);
    PutContact(1, 0, kKindCounterC, 1);
    ClickContact(3);
    CellMenuItemClick(9);
    // The handler holds a reference to the local vector, so it has to be taken out before the test
    // returns.
    SetCommandHandler(Command::OpenBlockProperties, CommandHandler{});
    EXPECT_EQ(opened, (std::vector<int>{10, 12}));  // the coil's kind cell, then the contact's
}

TEST_F(CellActionTest, ACoilCellOutsideTheGridEndsTheClick) {
    gintMenuColumn = 1;
    // 3010 is 250 * 12 + 10, the coil kind column of a rung beyond the grid. It is set directly,
    // without a selection.
    gintCurrentCell[0] = 3010;
    gbytTimerParams[0][0] = kFlagUsed;  // not recomputed: the click ended early
    CellMenuItemClick(0);
    EXPECT_EQ(gUndoSteps, 0);
    EXPECT_EQ(gChecks, 0);
    EXPECT_EQ(gbytTimerParams[0][0], kFlagUsed);
}

// ---- Retentive sub-menus ---------------------------------------------------------------------

TEST_F(CellActionTest, RetentiveLevelChangeIsAnUndoStepAndMarksModified) {
    PutCoil(0, kCoilLevel, kKindRelayM, 7);
    ClickCoil(0);
    // Cleared after the setup, so that a true value below can come only from the sub-menu click.
    gblnModified = false;
    mnuEditLevRetNonRet_Click(0);
    EXPECT_EQ(Cell(0, 9), kCoilLevelRetentive);
    EXPECT_THAT(gModeAtUndo, ElementsAre(kCoilLevel));
    EXPECT_TRUE(gblnModified);
    EXPECT_TRUE(gCellMenu.subChecked[kLevRetNonRet][0]);
    EXPECT_EQ(gChecks, 2);
    EXPECT_EQ(gLadderView.coilBack[0], kSelectionColour);
}

TEST_F(CellActionTest, RetentiveSubMenusWriteTheirModes) {
    struct Row {
        void (*click)(int);
        int index;
        int16_t mode;
    };
    // Index 0 is the retentive mode and index 1 the plain one in each sub-menu. The missing pair,
    // level with index 0, has the test above.
    const Row rows[] = {{mnuEditLevRetNonRet_Click, 1, kCoilLevel},
                        {mnuEditSetRetNonRet_Click, 0, kCoilSetRetentive},
                        {mnuEditSetRetNonRet_Click, 1, kCoilSet},
                        {mnuEditResetRetNonRet_Click, 0, kCoilResetRetentive},
                        {mnuEditResetRetNonRet_Click, 1, kCoilReset}};
    for (const Row& r : rows) {
        // Each row starts from the contactor mode, which no row expects, so a click without effect
        // would show.
        PutCoil(0, kCoilContactor, kKindRelayM, 1);
        ClickCoil(0);
        r.click(r.index);
        EXPECT_EQ(Cell(0, 9), r.mode);
    }
    // One step for each of the five rows; putting and selecting the coil adds none.
    EXPECT_EQ(gUndoSteps, 5);
}

TEST_F(CellActionTest, RetentiveIndexOutsideTheSubMenuChangesNoMode) {
    PutCoil(0, kCoilContactor, kKindRelayM, 1);
    ClickCoil(0);
    // The mark has to be there first, or its absence at the end would prove nothing.
    ASSERT_TRUE(gCellMenu.items[10].checked);
    static bool item10;
    item10 = true;
    // Reads the mark while the action is announcing its marks. A look after the click could find
    // item 10 checked again, as the mode is still contactor.
    SoleListener(gCellMenuHooks.menuChanged, [](CellMenuChange change) {
        if (change == CellMenuChange::Marks) item10 = gCellMenu.items[10].checked;
    });
    mnuEditSetRetNonRet_Click(2);
    EXPECT_EQ(Cell(0, 9), kCoilContactor);
    EXPECT_EQ(gUndoSteps, 0);
    EXPECT_FALSE(item10);  // the marks were cleared before the (absent) change
}

TEST_F(CellActionTest, MainMenuItemsElevenToThirteenOnlyOpenTheirSubMenus) {
    PutCoil(0, kCoilLevel, kKindRelayM, 1);
    ClickCoil(0);
    for (int i : {11, 12, 13}) MainMenuCellItemClick(i);
    // Zero also shows that selecting the coil and building its menu run no program check.
    EXPECT_EQ(gChecks, 0);
    MainMenuCellItemClick(10);
    EXPECT_EQ(Cell(0, 9), kCoilContactor);
}

// ---- Editions -------------------------------------------------------------------------------

TEST_P(CellActionEditionTest, RelayItemsByEdition) {
    PutCoil(0, kCoilContactor, kKindRelayM, 1);
    show_new_coil_selection(0);
    BuildCellMenu();
    MainMenuCellItemClick(1);
    // The Telvik build keeps the relay's mode items from 10 up, so item 1 changes nothing there.
    // In the other build item 1 writes the level mode, and item 10 then leaves it.
    EXPECT_EQ(Cell(0, 9), telvik() ? kCoilContactor : kCoilLevel);
    MainMenuCellItemClick(10);
    EXPECT_EQ(Cell(0, 9), telvik() ? kCoilContactor : kCoilLevel);
}

TEST_P(CellActionEditionTest, RetentiveSubMenusOnlyInTheTelvikBuild) {
    PutCoil(0, kCoilLevel, kKindRelayM, 1);
    show_new_coil_selection(0);
    BuildCellMenu();
    mnuEditLevRetNonRet_Click(0);
    EXPECT_EQ(Cell(0, 9), telvik() ? kCoilLevelRetentive : kCoilLevel);
    // False in the other build, which also shows that the setup itself does not mark the program
    // as modified.
    EXPECT_EQ(gblnModified, telvik());
}

TEST_P(CellActionEditionTest, HourMeterModesOnlyInTheTelvikBuild) {
    PutCoil(0, kCoilReset, kKindHourMeterH, 1);
    show_new_coil_selection(0);
    BuildCellMenu();
    CellMenuItemClick(0);
    EXPECT_EQ(Cell(0, 9), telvik() ? kCoilEnable : kCoilReset);
}

TEST_P(CellActionEditionTest, OutputModeMarksOnlyInTheTelvikBuild) {
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    show_new_coil_selection(0);
    BuildCellMenu();
    static bool anyMark;
    // Collects over each Marks call, so one checked item in any of them is enough. The mode is
    // written in both editions; only the mark differs.
    anyMark = false;
    SoleListener(gCellMenuHooks.menuChanged, [](CellMenuChange change) {
        if (change == CellMenuChange::Marks)
            for (const auto& item : gCellMenu.items) anyMark = anyMark || item.checked;
    });
    CellMenuItemClick(2);
    EXPECT_EQ(Cell(0, 9), kCoilSet);
    EXPECT_EQ(anyMark, telvik());
}

INSTANTIATE_EDITIONS(CellActionEditionTest);

}  // namespace
}  // namespace lumora::testing
