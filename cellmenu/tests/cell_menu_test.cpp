/*
 * Builds the cell menu for contact cells and compares captions, enabled states, marks and
 * visibility with the cell's code, run mode, language base and edition. BuildForContact and
 * BuildForCoil set the current cell and menu column, and BuildCellMenu fills the shared gCellMenu
 * from them. The fixture renews that state for each test, so where a test builds twice it is
 * watching what the second build does with the leftovers of the first. Other tests cover hiding,
 * the change notifications and the editor hooks that lead here.
 */
#include "cellmenu/cell_menu.h"
#include "platform/hook_testing.h"
#include "cellmenu/tests/cellmenu_fixture.h"
#include "editor/selection.h"

#include <gmock/gmock.h>

namespace lumora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// ---- Contact column -------------------------------------------------------------------------

struct ContactCase {
    // Becomes part of the test's name, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    int position;
    int16_t code;
    bool run;
    // The items whose state depends on the cell. Items 3, 6 and 7 have no field because they
    // follow the run mode alone.
    bool enabled0, enabled1, enabled4, enabled9;
    const char* caption3;
    std::vector<int> checked;
};

class ContactMenuCases : public CellMenuTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactMenuCases, EnabledStatesAndMarks) {
    const ContactCase& c = GetParam();
    // A contact position takes three columns: the kind is in column 3 * position and the number in
    // the next, so position 2 uses columns 6 and 7.
    Cell(3, 3 * c.position) = c.code;
    // An empty cell or a link repeats its code in the number column; an element has a number
    // there.
    Cell(3, 3 * c.position + 1) = c.code == kEmptyCell || c.code == kJoiningLink ? c.code : NumberCellOf(0);
    gblnRunMode = c.run;
    BuildForContact(3, c.position);
    EXPECT_EQ(Item(0).enabled, c.enabled0);
    EXPECT_EQ(Item(1).enabled, c.enabled1);
    EXPECT_EQ(Item(3).enabled, !c.run);
    EXPECT_EQ(Item(3).caption, c.caption3);
    EXPECT_EQ(Item(4).enabled, c.enabled4);
    EXPECT_EQ(Item(9).enabled, c.enabled9);
    EXPECT_EQ(Item(6).enabled, !c.run);
    EXPECT_EQ(Item(7).enabled, !c.run);
    EXPECT_THAT(CheckedItems(), ElementsAreArray(c.checked));
    // A contact shows items 0 to 9 whatever its code; items that do not apply are disabled, not
    // hidden.
    EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 9)));
    EXPECT_EQ(ClipboardCommandsEnabled(), !c.run);
}

// The two empty rows differ in item 4: a joining link is offered in column 3 but not in column 0.
// Properties is enabled for counter, time switch, hour meter and timer, not for the input or key
// Z, and it stays enabled while running, when the editing items are off.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContactMenuCases,
    ::testing::Values(
        ContactCase{"EmptyInColumn0", 0, kEmptyCell, false, false, false, false, false, "De&lete", {}},
        ContactCase{"EmptyInColumn3", 1, kEmptyCell, false, false, false, true, false, "De&lete", {}},
        ContactCase{"LinkInColumn3", 1, kJoiningLink, false, false, false, false, false, "De&lete Connection", {}},
        ContactCase{"InputInColumn6", 2, 73, false, true, true, true, false, "De&lete Contact", {0}},
        ContactCase{"ClosedCounter", 1, 93, false, true, true, true, true, "De&lete Contact", {1}},
        ContactCase{"TimeSwitchOpen", 1, kKindTimeSwitch, false, true, true, true, true, "De&lete Contact", {0}},
        ContactCase{"TimeSwitchClosed", 1, kKindTimeSwitchNC, false, true, true, true, true, "De&lete Contact", {1}},
        ContactCase{"HourMeter", 1, 72, false, true, true, true, true, "De&lete Contact", {0}},
        ContactCase{"ClosedKeyZ", 2, 116, false, true, true, true, false, "De&lete Contact", {1}},
        ContactCase{"TimerWhileRunning", 1, 84, true, false, false, false, true, "De&lete Contact", {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellMenuTest, ContactCaptionsFollowTheLanguageBase) {
    struct Row {
        int16_t base;
        std::vector<std::string> captions;  // items 0..9 for a timer contact
        const char* cut;
        const char* copy;
        const char* paste;
    };
    const std::vector<std::string> english = {
        "Normall&y Open ", "Normally Clo&se", "-", "De&lete Contact", "&Joining Link", "-",
        "Line &Delete",    "Line &Insert",    "-", "Pr&operties"};
    // Base 450 gives the English texts throughout. Base 1800 has its own cut, copy and paste
    // captions but English item captions.
    const Row rows[] = {
        {0, english, "Cu&t", "&Copy", "&Paste"},
        {1800, english, "Wytnij", "Kopiuj", "Wstaw"},
        {450, english, "Cu&t", "&Copy", "&Paste"},
        {900,
         {"Normalmente &Aberto ", "Normalmente &Fechado", "-", "excluir contato", "&Unir Link", "-", "&Excluir Linha",
          "&Inserir Linha", "-", "Pr&opriedades"},
         "Recor&tar",
         "&Copiar",
         "Co&lar"},
        {2700,
         {"Normalmente &Abierto", "Normalmente &Cerrado", "-", "E&liminar Contacto", "&Unir Enlace", "-",
          "&Eliminar línea", "&Insertar línea", "-", "Pr&opiedades"},
         "Cortar",
         "Copiar",
         "Pegar"},
    };
    // One timer contact serves all the bases, so only the language changes between the builds.
    Cell(0, 3) = kKindTimerT;
    Cell(0, 4) = NumberCellOf(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.base);
        gintLanguageBase = r.base;
        BuildForContact(0, 1);
        for (int i = 0; i <= 9; ++i) EXPECT_EQ(Item(i).caption, r.captions[i]) << "item " << i;
        EXPECT_EQ(gCellMenu.cutCaption, r.cut);
        EXPECT_EQ(gCellMenu.copyCaption, r.copy);
        EXPECT_EQ(gCellMenu.pasteCaption, r.paste);
    }
}

TEST_F(CellMenuTest, DeleteCaptionsOfLinkAndEmptyCellByLanguage) {
    Cell(0, 3) = kJoiningLink;
    Cell(0, 4) = kJoiningLink;
    // Position 1 holds the link and position 2 is left empty, since item 3 has a different text
    // for each. Under base 900 the two texts are the same, under 2700 they are not.
    const std::pair<int16_t, const char*> link[] = {
        {0, "De&lete Connection"}, {900, "E&xcluir"}, {2700, "Eliminar Cone&xión"}};
    for (const auto& [base, caption] : link) {
        gintLanguageBase = base;
        BuildForContact(0, 1);
        EXPECT_EQ(Item(3).caption, caption);
    }
    const std::pair<int16_t, const char*> empty[] = {{1800, "De&lete"}, {900, "E&xcluir"}, {2700, "&Borrar"}};
    for (const auto& [base, caption] : empty) {
        gintLanguageBase = base;
        BuildForContact(0, 2);
        EXPECT_EQ(Item(3).caption, caption);
    }
}

TEST_F(CellMenuTest, ContactAfterRelayCoilShowsItemsZeroToNineOnly) {
    PutCoil(0, kCoilSet, kKindRelayM, 1);
    BuildForCoil(0);
    // Makes sure that the high items are really showing, so that the contact build has something
    // to hide.
    ASSERT_THAT(VisibleItems(), ElementsAreArray(Range(10, 18)));
    PutContact(1, 0, kKindTimerT, 1);
    BuildForContact(1, 0);
    EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 9)));
}

TEST_F(CellMenuTest, ContactClearsTheMarksAnOutputCoilLeft) {
    PutCoil(0, kCoilReset, kKindOutputQ, 1);
    BuildForCoil(0);
    ASSERT_THAT(CheckedItems(), ElementsAre(3));
    PutContact(0, 1, kKindInputI, 1);
    BuildForContact(0, 1);
    EXPECT_THAT(CheckedItems(), ElementsAre(0));
    // An empty cell is neither open nor closed, so the mark from the build before must go without
    // a new one.
    BuildForContact(0, 2);  // empty
    EXPECT_THAT(CheckedItems(), IsEmpty());
}

TEST_F(CellMenuTest, OtherMenuColumnRunsOnlyTheCommonSteps) {
    // Old values are planted to show that the common steps reset both the caption and the enabled
    // state.
    gCellMenu.items[3].caption = "old";
    gCellMenu.items[3].enabled = false;
    // Neither 0 for a contact nor 1 for a coil, so no code fills in captions after the common
    // steps.
    gintMenuColumn = 2;
    BuildCellMenu();
    for (int i = 0; i <= 9; ++i) {
        EXPECT_TRUE(Item(i).visible);
        EXPECT_TRUE(Item(i).enabled);
        EXPECT_EQ(Item(i).caption, "");
    }
    EXPECT_EQ(gCellMenu.cutCaption, "Cu&t");
    EXPECT_TRUE(ClipboardCommandsEnabled());
    EXPECT_TRUE(gCellMenu.bar3Visible);
}

TEST_F(CellMenuTest, HideAfterBuildHidesEveryItemAndKeepsTheSeparator) {
    EXPECT_FALSE(gCellMenu.bar3Visible);  // hidden until the first build
    PutCoil(0, kCoilSet, kKindRelayM, 1);
    BuildForCoil(0);
    HideCellMenu();
    EXPECT_THAT(VisibleItems(), IsEmpty());
    // The first build shows the separator and hiding does not take it back, unlike the items and
    // the clipboard commands.
    EXPECT_TRUE(gCellMenu.bar3Visible);
    EXPECT_FALSE(ClipboardCommandsEnabled());
}

TEST_F(CellMenuTest, ACellOutsideTheGridStillGetsItsCaptions) {
    // 3003 is 250 * 12 + 3, a contact column beyond the grid. The fixed captions are written, but
    // without a code to read Properties stays disabled.
    gintCurrentCell[0] = 3003;
    gintMenuColumn = 0;
    BuildCellMenu();
    EXPECT_EQ(Item(0).caption, "Normall&y Open ");
    EXPECT_FALSE(Item(9).enabled);
    // A negative index with the coil column: no coil row applies, so the common range 0 to 9 stays
    // visible.
    gintCurrentCell[0] = -5;
    gintMenuColumn = 1;
    BuildCellMenu();  // nothing read, nothing fails
    EXPECT_THAT(VisibleItems(), ElementsAreArray(Range(0, 9)));
}

TEST_F(CellMenuTest, BuildAndHideTellTheWindows) {
    // Static for the captureless listener, and cleared because it would outlive a repeated run of
    // the test.
    static std::vector<CellMenuChange> calls;
    calls.clear();
    SoleListener(gCellMenuHooks.menuChanged, [](CellMenuChange change) { calls.push_back(change); });
    BuildForContact(0, 0);
    HideCellMenu();
    EXPECT_THAT(calls, ElementsAre(CellMenuChange::Build, CellMenuChange::Hide));
}

TEST_F(CellMenuTest, EditorSelectionBuildsTheMenuThroughItsHook) {
    PutContact(0, 1, kKindCounterC + kInvertedOffset, 2);
    show_new_contact_selection(1);
    // The menu is not built here directly: the key release reaches BuildCellMenu through the
    // editor's hook, and the mark on item 1 for the closed counter proves it.
    CellKeyUp(false);
    EXPECT_THAT(CheckedItems(), ElementsAre(1));
    EXPECT_TRUE(Item(9).enabled);
    show_new_connect_selection(1);
    gEditorHooks.hideCellMenu();
    EXPECT_THAT(VisibleItems(), IsEmpty());
}

// ---- Editions -------------------------------------------------------------------------------

TEST_P(CellMenuEditionTest, ContactMarksOnlyInTheTelvikBuild) {
    PutContact(0, 1, kKindCounterC, 1);
    BuildForContact(0, 1);
    EXPECT_TRUE(Item(9).enabled);
    // Properties is enabled in both editions; only the open or closed mark belongs to the Telvik
    // build.
    if (telvik()) {
        EXPECT_THAT(CheckedItems(), ElementsAre(0));
    } else {
        EXPECT_THAT(CheckedItems(), IsEmpty());
    }
}

TEST_P(CellMenuEditionTest, HourMeterContactHasPropertiesOnlyWithHourMeters) {
    // The closed form is used, so the kind must be recognised with the inverted offset added.
    PutContact(0, 1, kKindHourMeterH + kInvertedOffset, 1);
    BuildForContact(0, 1);
    EXPECT_EQ(Item(9).enabled, telvik());
}

TEST_P(CellMenuEditionTest, HideHidesTheItemsOfTheEdition) {
    for (auto& item : gCellMenu.items) item.visible = true;
    HideCellMenu();
    EXPECT_EQ(CellMenuItemCount(), telvik() ? 19 : 10);
    // Hiding stops at the edition's item count. With a count of 10, items 0 to 9 are hidden and
    // those from 10 up keep the visible state set above.
    for (int i = 0; i < kCellMenuItems; ++i) EXPECT_EQ(Item(i).visible, i >= CellMenuItemCount()) << i;
}

// The edition cases in coil_menu_test.cpp belong to this same suite and have no instantiation
// there, so they run through this line when both files are linked into one test program.
INSTANTIATE_EDITIONS(CellMenuEditionTest);

}  // namespace
}  // namespace lumora::testing
