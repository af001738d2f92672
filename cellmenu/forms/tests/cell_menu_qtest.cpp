// The cell menu on the main window, driven by control names under the offscreen platform:
// a click on a coil builds its items, a mode item changes the coil's mode (an undo step that
// Edit > Undo takes back), the retentive sub-menus of an auxiliary relay, a connection cell
// hides the items, and View > Comments opens the comments editor modally.
#include "cellmenu/cell_menu.h"
#include "cellmenu/forms/cell_menu_window.h"
#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/testing/program_builder.h"
#include "model/undo.h"
#include "platform/message_box.h"
#include "shell/edit_commands.h"
#include "shell/forms/frm_main.h"
#include "widgets/registry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "editor/forms/tests/ladder_fixture.h"
#include "platform/qt/modal_testing.h"

using namespace lumora;
using lumora::testing::Cell;
using lumora::testing::PutCoil;
using lumora::testing::WhenModal;

class CellMenuWindowTest : public QObject {
    Q_OBJECT

private:
    // One set of windows serves all the tests and nothing resets the program between them, so
    // cells written by one test are still there for the next. The tests put their coils on rows 0,
    // 1 and 2 to keep them apart.
    testing::LadderWindowFixture windows;
    frmMain* main = nullptr;
    Form1* form1 = nullptr;

    // Ends the run when the name is unknown, so callers can use the result without a null check,
    // and a test that finds an item hidden has also shown that it exists.
    QAction* Action(const QString& name) {
        auto* a = main->findChild<QAction*>(name);
        if (!a) qFatal("no menu item %s", qPrintable(name));
        return a;
    }
    QAction* Item(int i) { return Action(QString("mnuEditProperties_%1").arg(i)); }
    // Clicks the middle of a ladder cell with the left button, which selects it and builds the
    // menu for it. An unknown cell name ends the run, as in Action.
    void Click(const QString& cell) {
        QWidget* w = form1->findChild<QWidget*>(cell);
        if (!w) qFatal("no cell %s", qPrintable(cell));
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

private slots:
    void initTestCase() {
        RegisterCellMenuWindows();
        QVERIFY(windows.SetUp({Edition::Telvik, true, false}));
        main = windows.main;
        form1 = windows.form1;
    }

    void cleanupTestCase() { windows.TearDown(); }

    void changesAnOutputCoilsModeFromItsMenu() {
        PutCoil(0, kCoilContactor, kKindOutputQ, 1);
        RefreshLadderView(-1);
        Click("Pict_coil_0");
        QVERIFY(main->mnuEditBar3->isVisible());
        // An output's coil uses items 0 to 8. Items 9 to 18 exist but stay hidden; 10 to 18 are
        // the ones a relay's coil shows in their place.
        for (int i = 0; i <= 8; ++i) QVERIFY2(Item(i)->isVisible(), qPrintable(QString::number(i)));
        for (int i = 9; i <= 18; ++i) QVERIFY(!Item(i)->isVisible());
        QCOMPARE(Item(2)->text(), QString("Bistable: &Set"));
        QVERIFY(Item(4)->isSeparator());
        QVERIFY(Item(0)->isChecked());
        QCOMPARE(main->mnuEditCut->text(), QString("Cu&t"));
        QVERIFY(main->mnuEditCut->isEnabled());
        QCOMPARE(main->ToolbarButton("Cut")->toolTip(), QString("Cu&t"));
        // Cleared here so that the check below can only be met by the mode item itself.
        gblnModified = false;
        // Item 2 turns the mode in cell 9 from contactor to set, and the check mark moves from
        // item 0 to item 2 without another click on the coil.
        Item(2)->trigger();
        QCOMPARE(Cell(0, 9), kCoilSet);
        QVERIFY(gblnModified);
        QVERIFY(Item(2)->isChecked());
        QVERIFY(!Item(0)->isChecked());
        QCOMPARE(CellBackColour(kSelCoil, 0), kSelectionColour);  // still selected
        QVERIFY(main->mnuEditUndo->isEnabled());
        // The undo must bring back the mode that was there before the item was chosen, here
        // kCoilContactor.
        main->mnuEditUndo->trigger();
        QCOMPARE(Cell(0, 9), kCoilContactor);
    }

    void setsARelaysRetentiveModeFromItsSubMenu() {
        // The coil of relay M 7 starts in the non-retentive level mode, so entry 1 of the level
        // sub-menu is the one checked at first and entry 0, Retentive, is not.
        PutCoil(1, kCoilLevel, kKindRelayM, 7);
        RefreshLadderView(-1);
        Click("Pict_coil_1");
        for (int i = 0; i <= 9; ++i) QVERIFY(!Item(i)->isVisible());
        for (int i = 10; i <= 18; ++i) QVERIFY(Item(i)->isVisible());
        QMenu* level = main->findChild<QMenu*>("mnuEditLevRetNonRet");
        QVERIFY(level);
        QCOMPARE(Item(11)->menu(), level);
        QVERIFY(Action("mnuEditLevRetNonRet_1")->isChecked());
        QVERIFY(!Action("mnuEditLevRetNonRet_0")->isChecked());
        QCOMPARE(Action("mnuEditLevRetNonRet_0")->text(), QString("&Retentive"));
        // Item 11 carries a sub-menu, so triggering it must leave the coil's mode alone; only the
        // entries inside change it.
        Item(11)->trigger();  // only opens the sub-menu
        QCOMPARE(Cell(1, 9), kCoilLevel);
        gblnModified = false;
        Action("mnuEditLevRetNonRet_0")->trigger();
        QCOMPARE(Cell(1, 9), kCoilLevelRetentive);
        QVERIFY(gblnModified);  // like every other mode item
        QVERIFY(Action("mnuEditLevRetNonRet_0")->isChecked());
        QVERIFY(!Action("mnuEditLevRetNonRet_1")->isChecked());
        main->mnuEditUndo->trigger();
        QCOMPARE(Cell(1, 9), kCoilLevel);
        // The coil is clicked again after the undo so that the menu is built for it before the
        // next mode is chosen.
        Click("Pict_coil_1");
        // An entry of another sub-menu changes mode and retentiveness in one step: the coil goes
        // from kCoilLevel straight to kCoilResetRetentive.
        Action("mnuEditResetRetNonRet_0")->trigger();
        QCOMPARE(Cell(1, 9), kCoilResetRetentive);
        QVERIFY(Action("mnuEditResetRetNonRet_0")->isChecked());
    }

    void aConnectionCellHidesTheItems() {
        // The coil is clicked first so that the items are known to be showing; their absence
        // afterwards is then the effect of the click on the connection.
        Click("Pict_coil_0");
        QVERIFY(Item(0)->isVisible());
        QWidget* wire = form1->findChild<QWidget*>("Pict_connect_4");
        QTest::mouseClick(wire, Qt::LeftButton, {}, QPoint(4, 4));
        for (int i = 0; i <= 18; ++i) QVERIFY(!Item(i)->isVisible());
        QVERIFY(!main->mnuEditCut->isEnabled());
        QVERIFY(!main->ToolbarButton("Cut")->isEnabled());
        QVERIFY(!main->ToolbarButton("Paste")->isEnabled());
        QVERIFY(main->mnuEditBar3->isVisible());
    }

    // The right button on a contact in the first position pops up the Edit menu with Joining
    // Link disabled; the separators of the contact menu carry no caption of the coil menu
    // built before it.
    void rightClickOnAContactPopsUpTheEditMenu() {
        PutCoil(2, kCoilContactor, kKindOutputQ, 1);
        // Cells 0 and 1 fill the first contact position of row 2. A row has three contacts, so
        // that position is Pict_contact_6 (2 * 3 + 0) and the next one is Pict_contact_7.
        Cell(2, 0) = 73;
        Cell(2, 1) = NumberCellOf(0);
        RefreshLadderView(-1);
        // Building the coil menu first gives item 2 a caption. The contact menu turns the same
        // action into a separator, and the loop below checks that the old text is gone.
        Click("Pict_coil_2");
        QCOMPARE(Item(2)->text(), QString("Bistable: &Set"));
        QWidget* contact = form1->findChild<QWidget*>("Pict_contact_6");
        QTest::mouseClick(contact, Qt::RightButton, {}, contact->rect().center());
        // The menu may open only after the click has returned, so the check keeps processing
        // events until it is visible or the wait runs out.
        QTRY_VERIFY(main->mnuEdit->isVisible());
        QVERIFY(!Item(4)->isEnabled());
        QCOMPARE(Item(4)->text(), QString("&Joining Link"));
        QVERIFY(Item(0)->isChecked());
        for (int i : {2, 5, 8}) {
            QVERIFY(Item(i)->isSeparator());
            QVERIFY2(Item(i)->text().isEmpty(), qPrintable(Item(i)->text()));
        }
        // The menu is closed before the second right click; otherwise the next visibility check
        // could be met by the menu that is still open.
        main->mnuEdit->hide();
        QWidget* second = form1->findChild<QWidget*>("Pict_contact_7");
        QTest::mouseClick(second, Qt::RightButton, {}, second->rect().center());
        QTRY_VERIFY(main->mnuEdit->isVisible());
        // Joining Link is disabled at the first position only by reason of its place: the second
        // position of the same row has it enabled.
        QVERIFY(Item(4)->isEnabled());
        main->mnuEdit->hide();
    }

    // A click on a number gives the Edit commands and items 6 and 7 their line captions; a
    // right click on the pressed number pops the menu up with only those two items.
    void numberBarGivesTheLineCommands() {
        auto* number = form1->findChild<QPushButton*>("Command2_3");
        QVERIFY(number);
        QTest::mouseClick(number, Qt::LeftButton);
        QCOMPARE(main->mnuEditCut->text(), QString("Cu&t Line"));
        QCOMPARE(main->mnuEditCopy->text(), QString("&Copy Line"));
        QCOMPARE(main->mnuEditPaste->text(), QString("&Paste Line"));
        QVERIFY(main->mnuEditCut->isEnabled());
        QCOMPARE(main->ToolbarButton("Cut")->toolTip(), QString("Cu&t Line"));
        // Compares both ways, so it fails when item 6 or 7 is hidden as well as when one of the
        // others is left showing.
        for (int i = 0; i <= 18; ++i) QCOMPARE(Item(i)->isVisible(), i == 6 || i == 7);
        QCOMPARE(Item(6)->text(), QString("Line &Delete"));
        QCOMPARE(Item(7)->text(), QString("Line &Insert"));
        // The left click only selects the line and sets the captions. The right click that follows
        // finds the number already pressed, which is the case that pops the menu up.
        QVERIFY(!main->mnuEdit->isVisible());
        QTest::mouseClick(number, Qt::RightButton);
        QTRY_VERIFY(main->mnuEdit->isVisible());
        main->mnuEdit->hide();
        // Selecting a contact must undo the line captions, or Cut would still read as a command
        // for the whole line.
        Click("Pict_contact_0");
        QCOMPARE(main->mnuEditCut->text(), QString("Cu&t"));
        QVERIFY(Item(0)->isVisible());
    }

    void viewCommentsShowsTheEditorModally() {
        bool seen = false;
        // The handler is set up before the trigger because the trigger does not return until the
        // modal window closes. Clicking Cancel in the handler ends that wait, and seen shows that
        // the window really appeared.
        WhenModal(
            "frmAllComments", [](QWidget* modal) { modal->findChild<QPushButton*>("CancelButton")->click(); }, &seen);
        main->mnuViewComments->trigger();
        QVERIFY(seen);
    }
};

QTEST_MAIN(CellMenuWindowTest)
#include "cell_menu_qtest.moc"
