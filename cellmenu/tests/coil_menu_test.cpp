/*
 * Builds the cell menu for coil cells and checks which row of items each coil kind gets, with its
 * captions, enabled states and marks. PutCoil writes mode and kind into the grid, BuildForCoil
 * selects the rung's kind column and builds, and the results are read from the shared gCellMenu.
 * Marks follow the mode in column 9, while the kind in column 10 picks the row. Several tests
 * build for one coil and then for another, because marks can survive from one build to the next.
 * The edition tests are instantiated in cell_menu_test.cpp.
 */
#include "cellmenu/cell_menu.h"
#include "cellmenu/tests/cellmenu_fixture.h"

#include <gmock/gmock.h>

namespace lumora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

TEST_F(CellMenuTest, OutputInResetRetentiveMode) {
    PutCoil(2, kCoilResetRetentive, kKindOutputQ, 1);
    BuildForCoil(2);
    EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 8)));
    EXPECT_EQ(Item(3).caption, "Bistable: R&eset");
    // For an output the retentive reset mode is marked on the plain reset item; outputs have no
    // retentive sub-menu to carry the difference.
    EXPECT_THAT(CheckedItems(), ElementsAre(3));
}

TEST_F(CellMenuTest, OutputWhileRunning) {
    PutCoil(0, kCoilLevel, kKindOutputV, 1);
    gblnRunMode = true;
    BuildForCoil(0);
    // Items 4 and 6 are not looked at. The mark on item 1 stays, since running blocks changes but
    // does not hide the current mode.
    for (int i : {0, 1, 2, 3, 5, 7, 8}) EXPECT_FALSE(Item(i).enabled) << i;
    EXPECT_THAT(CheckedItems(), ElementsAre(1));
    EXPECT_FALSE(ClipboardCommandsEnabled());
}

TEST_F(CellMenuTest, RelayInRetentiveSetMode) {
    PutCoil(0, kCoilSetRetentive, kKindRelayM, 7);
    BuildForCoil(0);
    EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(10, 18)));
    // Index 0 of a sub-menu is the retentive choice, index 1 the plain one. The mode is shown
    // there, so the main item 10 stays unmarked.
    EXPECT_TRUE(gCellMenu.subChecked[kSetRetNonRet][0]);
    EXPECT_FALSE(gCellMenu.subChecked[kSetRetNonRet][1]);
    for (int m : {kLevRetNonRet, kResetRetNonRet})
        EXPECT_FALSE(gCellMenu.subChecked[m][0] || gCellMenu.subChecked[m][1]);
    EXPECT_FALSE(Item(10).checked);
    // A relay coil has no Properties entry in its range, unlike timers and counters.
    for (int i = 10; i <= 18; ++i) EXPECT_NE(Item(i).caption, "Pr&operties");
    EXPECT_EQ(Item(12).caption, "Bistable: &Set");
}

TEST_F(CellMenuTest, RelaySubMenuMarksByMode) {
    struct Row {
        int16_t mode;
        int menu;  // -1 none
        int index;
    };
    // Each mode gives at most one sub-menu mark: kCoilSetRetentive marks index 0 of kSetRetNonRet.
    // The contactor mode marks item 10 instead, and 77, which is no relay mode, marks nothing.
    const Row rows[] = {{kCoilLevel, kLevRetNonRet, 1},   {kCoilLevelRetentive, kLevRetNonRet, 0},
                        {kCoilSet, kSetRetNonRet, 1},     {kCoilSetRetentive, kSetRetNonRet, 0},
                        {kCoilReset, kResetRetNonRet, 1}, {kCoilResetRetentive, kResetRetNonRet, 0},
                        {kCoilContactor, -1, 0},          {77, -1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        PutCoil(0, r.mode, kKindRelayM, 1);
        BuildForCoil(0);
        // For a row with -1 no m matches, so each mark must be off. The same rung is reused, so a
        // mark left by the previous row would fail here.
        for (int m = 0; m < kRetentiveMenus; ++m)
            for (int i = 0; i < 2; ++i) EXPECT_EQ(gCellMenu.subChecked[m][i], m == r.menu && i == r.index);
        EXPECT_EQ(Item(10).checked, r.mode == kCoilContactor);
    }
}

TEST_F(CellMenuTest, TimerWhileRunningKeepsProperties) {
    PutCoil(0, kCoilTrigger, kKindTimerT, 1);
    gblnRunMode = true;
    BuildForCoil(0);
    // The editing items go off in run mode, but item 8 stays on, so a timer's properties can still
    // be opened.
    for (int i : {0, 1, 3, 5, 6}) EXPECT_FALSE(Item(i).enabled) << i;
    EXPECT_TRUE(Item(8).enabled);
    EXPECT_EQ(Item(8).caption, "Pr&operties");
    EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 8)));
}

TEST_F(CellMenuTest, SoftTextTriggerAndResetNeverEnabled) {
    PutCoil(0, kCoilTrigger, kKindTextX, 1);
    BuildForCoil(0);
    // Disabled even though the program is not running, and the trigger mode is not marked either.
    // Only the fixed items and Properties are of use for this kind.
    EXPECT_FALSE(Item(0).enabled);
    EXPECT_FALSE(Item(1).enabled);
    EXPECT_TRUE(Item(8).enabled);
    EXPECT_THAT(CheckedItems(), IsEmpty());
    gblnRunMode = true;
    BuildForCoil(0);
    // Here the text coil differs from the timer, whose Properties item stays enabled while
    // running.
    EXPECT_FALSE(Item(8).enabled);
}

TEST_F(CellMenuTest, EmptyCoilCellShowsTheRungCommandsOnly) {
    PutCoil(0, kCoilReset, kKindCounterC, 1);
    BuildForCoil(0);
    // Ensures that the counter's mark exists before the empty cell is built, which has to clear
    // it.
    ASSERT_THAT(CheckedItems(), ElementsAre(1));
    BuildForCoil(5);  // 128 in columns 9 and 10... column 9 is 0 in a fresh program
    EXPECT_THAT(VisibleItems(), ElementsAre(0, 1));
    EXPECT_EQ(Item(0).caption, "Line &Delete");
    EXPECT_EQ(Item(1).caption, "Line &Insert");
    EXPECT_THAT(CheckedItems(), IsEmpty());
}

TEST_F(CellMenuTest, AnOutputAfterACounterMarksItsOwnItem) {
    PutCoil(0, kCoilDirection, kKindCounterC, 1);
    PutCoil(1, kCoilContactor, kKindOutputQ, 1);
    BuildForCoil(0);
    ASSERT_THAT(CheckedItems(), ElementsAre(2));
    // The output takes its own item 0 and the counter's mark on item 2 disappears, although both
    // rows use the same item numbers.
    BuildForCoil(1);
    EXPECT_THAT(CheckedItems(), ElementsAre(0));
}

TEST_F(CellMenuTest, AModeTheRowDoesNotListKeepsTheMarks) {
    PutCoil(0, kCoilTrigger, kKindTimerT, 1);
    // The timer row knows trigger and reset. With the set mode it finds no item to mark and leaves
    // the marks as they were, so the check on item 0 below comes from the first timer.
    PutCoil(1, kCoilSet, kKindTimerT, 2);  // not a timer mode
    BuildForCoil(0);
    BuildForCoil(1);
    EXPECT_THAT(CheckedItems(), ElementsAre(0));
}

TEST_F(CellMenuTest, UnknownCoilCodeLeavesTheCommonState) {
    PutCoil(0, kCoilTrigger, kKindTimerT, 1);
    BuildForCoil(0);
    // With no row for the code, the result is what the common steps leave: items 0 to 9 visible
    // with empty captions, and the timer's mark cleared.
    PutCoil(1, kCoilContactor, 90, 1);  // a key Z is no coil
    BuildForCoil(1);
    EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 9)));
    for (int i = 0; i <= 9; ++i) EXPECT_EQ(Item(i).caption, "") << i;
    EXPECT_THAT(CheckedItems(), IsEmpty());
}

// Captions by language base: kind, mode, base, item, caption.
struct CaptionCase {
    int16_t kind;
    // Offset that selects the language of the captions, written to gintLanguageBase before the
    // build.
    int16_t base;
    int item;
    const char* caption;
};

// One row checks one caption, so a failing text is reported alone.
class CoilCaptionCases : public CellMenuTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CoilCaptionCases, Caption) {
    const CaptionCase& c = GetParam();
    // The mode is the same for each row, since the captions depend on kind, language and item.
    PutCoil(0, kCoilReset, c.kind, 1);
    // PutCoil has just written a mode into column 9, and the cell counts as empty here with both
    // coil columns at kEmptyCell.
    if (c.kind == kEmptyCell) Cell(0, 9) = kEmptyCell;
    gintLanguageBase = c.base;
    BuildForCoil(0);
    EXPECT_EQ(Item(c.item).caption, c.caption);
}

// The rows pick places where kinds or languages differ in small ways. Base 1800 gives a timer
// "&Trigger Input" where 0 and 450 give "Tri&gger Input"; base 900 leaves the hour meter's items 0
// and 2 in English but translates item 1. The access key moves too: deleting a line under 2700 is
// "Eli&minar" for a relay and "&Eliminar" for output U.
INSTANTIATE_TEST_SUITE_P(
    Table, CoilCaptionCases,
    ::testing::Values(
        CaptionCase{kKindCounterC, 0, 0, "Co&unting Input"}, CaptionCase{kKindCounterC, 2700, 1, "Re&set entrada"},
        CaptionCase{kKindCounterC, 2700, 9, "Pr&opiedades"}, CaptionCase{kKindCounterC, 900, 2, "Direção Entrada de"},
        CaptionCase{kKindCounterC, 2700, 4, "Eliminar &Bobina"}, CaptionCase{kKindHourMeterH, 900, 0, "E&nable Input"},
        CaptionCase{kKindHourMeterH, 900, 1, "Entrada de Re&set"},
        CaptionCase{kKindHourMeterH, 900, 2, "Reset &All Input"},
        CaptionCase{kKindHourMeterH, 2700, 2, "Restablecer todo de entr&ada"},
        CaptionCase{kKindHourMeterH, 2700, 4, "E&liminar bobina"},
        CaptionCase{kKindHourMeterH, 2700, 6, "Eli&minar línea"},
        CaptionCase{kKindRelayM, 900, 11, "Nível  Alterar :controle remote"},
        CaptionCase{kKindRelayM, 2700, 10, "&Cambio de estado : Contactor"},
        CaptionCase{kKindRelayM, 2700, 15, "E&liminar bobina"}, CaptionCase{kKindRelayM, 2700, 17, "Eli&minar línea"},
        CaptionCase{kKindRelayM, 900, 13, "Biestável: Repor"}, CaptionCase{kKindOutputW, 900, 3, "Biestável: reset"},
        CaptionCase{kKindOutputQ, 2700, 0, "Cambio de estado : Contactor"},
        CaptionCase{kKindOutputQ, 1800, 1, "Le&vel Change: Remote Control"},
        CaptionCase{kKindOutputU, 2700, 7, "&Eliminar línea"}, CaptionCase{kKindTimerT, 1800, 0, "&Trigger Input"},
        CaptionCase{kKindTimerT, 0, 0, "Tri&gger Input"}, CaptionCase{kKindTimerT, 450, 0, "Tri&gger Input"},
        CaptionCase{kKindTimerT, 2700, 0, "Entrada T"}, CaptionCase{kKindTimerT, 2700, 1, "R&eset entrada"},
        CaptionCase{kKindTimerT, 900, 8, "Pr&opriedades"}, CaptionCase{kKindTextX, 0, 0, "&Trigger Input"},
        CaptionCase{kKindTextX, 2700, 1, "Re&set entrada"}, CaptionCase{kKindTextX, 900, 0, "Entrada de Disparo"},
        CaptionCase{kEmptyCell, 2700, 0, "Eli&minar línea"}, CaptionCase{kEmptyCell, 900, 1, "&Inserir Linha"},
        CaptionCase{kKindTimerT, 0, 2, "-"}));

// ---- Editions -------------------------------------------------------------------------------

TEST_P(CellMenuEditionTest, RelayCoil) {
    PutCoil(0, kCoilSet, kKindRelayM, 1);
    BuildForCoil(0);
    if (telvik()) {
        EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(10, 18)));
        EXPECT_TRUE(gCellMenu.subChecked[kSetRetNonRet][1]);
    } else {
        // Without the retentive sub-menus a relay gets the range and captions of an output, and no
        // mark for its mode.
        EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 8)));
        EXPECT_EQ(Item(0).caption, "State C&hange: Contactor");
        EXPECT_EQ(Item(3).caption, "Bistable: R&eset");
        EXPECT_THAT(CheckedItems(), IsEmpty());
    }
}

TEST_P(CellMenuEditionTest, OutputsNeverMarkedInTheMardunBuild) {
    PutCoil(0, kCoilReset, kKindOutputQ, 1);
    BuildForCoil(0);
    // Both sides are booleans: the list must be empty exactly when the build is not Telvik.
    EXPECT_EQ(CheckedItems().empty(), !telvik());
}

TEST_P(CellMenuEditionTest, EditionCaptionDifferences) {
    PutCoil(0, kCoilReset, kKindOutputQ, 1);
    gintLanguageBase = 900;
    BuildForCoil(0);
    EXPECT_EQ(Item(3).caption, telvik() ? "Biestável: reset" : "Biestável: Repor");
    // Rung 1 is emptied by hand, as column 9 of a fresh rung is 0 and not kEmptyCell.
    Cell(1, 9) = kEmptyCell;
    Cell(1, 10) = kEmptyCell;
    gintLanguageBase = 2700;
    BuildForCoil(1);
    // The words agree in both editions; the access key is what differs.
    EXPECT_EQ(Item(0).caption, telvik() ? "Eli&minar línea" : "&Eliminar línea");
    EXPECT_THAT(VisibleItems(), ElementsAre(0, 1));
}

TEST_P(CellMenuEditionTest, CounterHidesNothingInTheMardunBuild) {
    PutCoil(0, kCoilCount, kKindCounterC, 1);
    BuildForCoil(0);
    // The counter's row ends with Properties at item 9, so it fills the common range 0 to 9 in
    // either edition.
    EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 9)));
    EXPECT_TRUE(Item(9).enabled);
}

TEST_P(CellMenuEditionTest, HourMeterCoilHasARowOnlyWithHourMeters) {
    PutCoil(0, kCoilEnable, kKindHourMeterH, 1);
    BuildForCoil(0);
    if (telvik()) {
        EXPECT_EQ(Item(0).caption, "E&nable Input");
        EXPECT_THAT(CheckedItems(), ElementsAre(0));
    } else {
        // Without hour meters the kind has no row, so the build stops at the common state, as for
        // an unknown code.
        EXPECT_EQ(Item(0).caption, "");
        EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 9)));
    }
}

}  // namespace
}  // namespace lumora::testing
