// The cell menu of the Mardun build on its main window: ten items, no retentive sub-menus;
// an auxiliary relay's coil takes the outputs' mode items.
#include "cellmenu/forms/cell_menu_window.h"
#include "editions/series.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/testing/program_builder.h"
#include "model/undo.h"
#include "platform/message_box.h"
#include "shell/edit_commands.h"
#include "shell/forms/frm_main.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include "editor/forms/tests/ladder_fixture.h"

using namespace lumora;
using lumora::testing::Cell;

class CellMenuMardunTest : public QObject {
    Q_OBJECT

private:
    // The fixture makes the main window and the ladder form; main and form1 are plain pointers
    // taken from it after SetUp, so they are null before initTestCase and must not be used after
    // TearDown.
    testing::LadderWindowFixture windows;
    frmMain* main = nullptr;
    Form1* form1 = nullptr;

    // Gives null for an index that has no action. The test relies on that to tell an item that
    // does not exist from one that is only hidden.
    QAction* Item(int i) { return main->findChild<QAction*>(QString("mnuEditProperties_%1").arg(i)); }

private slots:
    void initTestCase() {
        RegisterCellMenuWindows();
        QVERIFY(windows.SetUp({Edition::Mardun, true, false}));
        main = windows.main;
        form1 = windows.form1;
    }

    void cleanupTestCase() { windows.TearDown(); }

    void relayCoilTakesTheOutputsModeItems() {
        // Row 0 gets the coil of relay M 2: cell 9 holds the mode, cell 10 the kind, cell 11 the
        // number. The cells are written straight into the program, so the view is refreshed before
        // the click.
        Cell(0, 9) = kCoilContactor;
        Cell(0, 10) = kKindRelayM;
        Cell(0, 11) = NumberCellOf(2);
        RefreshLadderView(-1);
        QWidget* coil = form1->findChild<QWidget*>("Pict_coil_0");
        QTest::mouseClick(coil, Qt::LeftButton, {}, coil->rect().center());
        // Items 10 and up must be absent from this build, not merely hidden, and so must the
        // retentive sub-menu.
        QVERIFY(!Item(10));
        QVERIFY(!main->findChild<QMenu*>("mnuEditLevRetNonRet"));
        for (int i = 0; i <= 8; ++i) QVERIFY(Item(i)->isVisible());
        QVERIFY(!Item(9)->isVisible());
        QCOMPARE(Item(1)->text(), QString("Le&vel Change: Remote Control"));
        QVERIFY(!Item(0)->isChecked());
        // Item 3 writes the reset mode into cell 9 of the selected coil.
        Item(3)->trigger();
        QCOMPARE(Cell(0, 9), kCoilReset);
        QVERIFY(gblnModified);
        QVERIFY(!Item(3)->isChecked());  // no marks in this build
    }
};

QTEST_MAIN(CellMenuMardunTest)
#include "cell_menu_mardun_qtest.moc"
