// The number bar's line form of the cell menu and the right-button pop-up, through the
// editor's hooks as the ladder window calls them: the menu state stays the cell menu's own.
#include "cellmenu/cell_menu.h"
#include "platform/hook_testing.h"
#include "cellmenu/tests/cellmenu_fixture.h"
#include "editor/mouse_edit.h"
#include "editor/selection.h"

#include <gmock/gmock.h>

namespace lumora::testing {
namespace {

using ::testing::ElementsAre;

int gPopups = 0;
int gBuilds = 0;

class LineCommandsTest : public CellMenuTest {
protected:
    void SetUp() override {
        CellMenuTest::SetUp();
        gPopups = gBuilds = 0;
        SoleListener(gEditorHooks.showEditMenu, [] { ++gPopups; });
        SoleListener(gCellMenuHooks.menuChanged, [](CellMenuChange change) {
            if (change == CellMenuChange::Build) ++gBuilds;
        });
    }
};

struct LineCase {
    int16_t base;
    const char *item6, *item7, *cut, *copy, *paste;
};

class LineCaptionCases : public LineCommandsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineCaptionCases, NumberBarClickGivesTheLineForm) {
    const LineCase& c = GetParam();
    gintLanguageBase = c.base;
    PutContact(37, 0, 73, 1);
    gintTopRung = 35;
    BuildForContact(37, 0);  // a contact menu first: items 0..9 shown
    NumberButtonMouseUp(2, false, true);
    EXPECT_EQ(gintCurrentCell[0], 444);  // rung 38, column 0
    EXPECT_EQ(intMarkedRung, 2);
    EXPECT_THAT(VisibleItems(), ElementsAre(6, 7));
    EXPECT_EQ(Item(6).caption, c.item6);
    EXPECT_EQ(Item(7).caption, c.item7);
    EXPECT_EQ(gCellMenu.cutCaption, c.cut);
    EXPECT_EQ(gCellMenu.copyCaption, c.copy);
    EXPECT_EQ(gCellMenu.pasteCaption, c.paste);
    EXPECT_TRUE(ClipboardCommandsEnabled());
    EXPECT_GE(gBuilds, 1);  // the main window copies the state
    EXPECT_EQ(gPopups, 0);  // a left click opens no menu
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LineCaptionCases,
    ::testing::Values(LineCase{0, "Line &Delete", "Line &Insert", "Cu&t Line", "&Copy Line", "&Paste Line"},
                      LineCase{1800, "Line &Delete", "Line &Insert", "Cu&t Line", "&Copy Line", "&Paste Line"},
                      LineCase{900, "Excluir Linha", "Inserir Linha", "Recortar Linha", "Copiar Linha", "Colar Linha"},
                      LineCase{2700, "Eliminar l\xC3\xADnea", "&Insertar l\xC3\xADnea", "Cor&tar l\xC3\xADnea",
                               "&Copiar l\xC3\xADnea", "&Pegar L\xC3\xADnea"},
                      LineCase{4500, "Line &Delete", "Line &Insert", "Cu&t Line", "&Copy Line", "&Paste Line"}),
    [](const auto& info) { return "Base" + std::to_string(info.param.base); });

TEST_F(LineCommandsTest, RightClickOnThePressedNumberPopsUpTheLineForm) {
    NumberButtonMouseUp(4, true, true);
    EXPECT_EQ(intMarkedRung, 4);
    EXPECT_THAT(VisibleItems(), ElementsAre(6, 7));
    EXPECT_EQ(gPopups, 1);
}

TEST_F(LineCommandsTest, RightClickOnANumberNotPressedOnlyRewritesTheCaptions) {
    NumberButtonMouseUp(4, true, false);
    EXPECT_EQ(intMarkedRung, -1);
    EXPECT_THAT(VisibleItems(), ElementsAre(6, 7));
    EXPECT_EQ(gCellMenu.cutCaption, "Cu&t Line");
    EXPECT_EQ(gPopups, 0);
}

TEST_F(LineCommandsTest, ACellClickAfterwardsGivesTheElementFormBack) {
    NumberButtonMouseUp(0, false, true);
    ContactClick(1, MouseButton::Left);
    EXPECT_EQ(gCellMenu.cutCaption, "Cu&t");
    EXPECT_EQ(Item(6).caption, "Line &Delete");
    EXPECT_EQ(VisibleItems().size(), 10u);
}

TEST_F(LineCommandsTest, WhileASimulationRunsTheLineFormLeavesTheCommandsDisabled) {
    gblnRunMode = true;
    ShowLineCommands();
    EXPECT_THAT(VisibleItems(), ElementsAre(6, 7));
    EXPECT_FALSE(ClipboardCommandsEnabled());
}

class LineCommandsEditionTest : public CellMenuEditionTest {};

// Both builds: the line form hides every cell item of the build (19 or 10) but 6 and 7.
TEST_P(LineCommandsEditionTest, TheLineFormHidesEveryOtherItem) {
    PutCoil(0, kCoilLevel, kKindRelayM, 1);
    BuildForCoil(0);  // the relays' rows show items 10..18 in the Telvik build
    ShowLineCommands();
    EXPECT_THAT(VisibleItems(), ElementsAre(6, 7));
    EXPECT_EQ(Item(6).caption, "Line &Delete");
}
INSTANTIATE_EDITIONS(LineCommandsEditionTest);

// Right button on a contact: the first position of a rung never offers Joining Link, the
// others keep what the build gave them; the Edit menu pops up once either way.
TEST_F(LineCommandsTest, RightClickOnAContactDisablesJoiningLinkOnlyInTheFirstPosition) {
    ContactClick(0, MouseButton::Right);
    EXPECT_FALSE(Item(4).enabled);
    EXPECT_EQ(gPopups, 1);
    ContactClick(1, MouseButton::Right);  // an empty cell in the second position
    EXPECT_TRUE(Item(4).enabled);
    EXPECT_EQ(Item(4).caption, "&Joining Link");
    EXPECT_EQ(gPopups, 2);
}

TEST_F(LineCommandsTest, RightClickOnACoilPopsUpItsMenu) {
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    CoilClick(0, MouseButton::Right);
    EXPECT_EQ(gPopups, 1);
    EXPECT_TRUE(Item(0).checked);
    EXPECT_EQ(Item(4).caption, "-");
}

TEST_F(LineCommandsTest, LeftClickOpensNoMenu) {
    ContactClick(0, MouseButton::Left);
    CoilClick(0, MouseButton::Left);
    EXPECT_EQ(gPopups, 0);
}

}  // namespace
}  // namespace lumora::testing
