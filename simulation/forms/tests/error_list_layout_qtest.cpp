// The error list in the running main window: its resize sizes the ladder window above it, both
// end where the docked palette begins, its close request hides it and gives its height to the
// ladder window, and showing it leaves the ladder window the active one. The ladder window and
// the palette are plain stand-ins, so that only the list's own rules move them.
#include "widgets/registry.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simulation/checker.h"
#include "simulation/forms/error_form.h"
#include "simulation/forms/register.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>

using namespace lumora;
using namespace lumora::testing;

namespace {

QWidget* Frame(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }

QWidget* AddStandIn(MainWindowHost& main, const char* name, int width, int height) {
    auto* w = new QWidget;
    w->setObjectName(name);
    w->resize(width, height);
    QMdiSubWindow* sub = main.ChildArea()->addSubWindow(w, Qt::FramelessWindowHint);
    w->show();
    sub->show();
    return w;
}

}  // namespace

class ErrorListLayoutTest : public QObject {
    Q_OBJECT

    ShellRun* run_ = nullptr;

    error_form* List() { return ErrorListWindow(); }
    QWidget* ListFrame() { return Frame(List()); }
    QWidget* Ladder() { return Frame(run_->main->Form1); }
    QWidget* Palette() { return Frame(run_->main->Form2); }

private slots:
    void initTestCase() {
        auto& children = ChildWindows();
        children.ladderWindow = [](MainWindowHost& main) {
            LoadStartupProgram();
            return AddStandIn(main, "Form1", 900, 600);
        };
        children.palette = [](MainWindowHost& main) { return AddStandIn(main, "Form2", 250, 700); };
        RegisterSimulationWindows();
    }

    void init() {
        run_ = new ShellRun;
        run_->WriteConfig(1, 0);
        QCOMPARE(run_->Start(), 0);
        QVERIFY(List());
        QVERIFY(ListFrame()->isVisible());
        QVERIFY(gblnDockedLayout);
    }

    void cleanup() {
        delete run_;
        run_ = nullptr;
    }

    // Docked: the ladder window stands at the top, as high as the list's top and as wide as it.
    void ladderFollowsTheList() {
        ListFrame()->setGeometry(0, 400, 500, 180);
        QCOMPARE(Ladder()->y(), 0);
        QCOMPARE(Ladder()->height(), 400);
        QCOMPARE(Ladder()->width(), 500);
        ListFrame()->setGeometry(0, 300, 450, 200);
        QCOMPARE(Ladder()->height(), 300);
        QCOMPARE(Ladder()->width(), 450);
    }

    // Not docked, the ladder window keeps its height and top; only its width follows.
    void withoutDockingOnlyTheWidthFollows() {
        gblnDockedLayout = false;
        Ladder()->setGeometry(0, 10, 700, 350);
        ListFrame()->setGeometry(0, 400, 500, 180);
        QCOMPARE(Ladder()->y(), 10);
        QCOMPARE(Ladder()->height(), 350);
        QCOMPARE(Ladder()->width(), 500);
        gblnDockedLayout = true;
    }

    // A list wider than the palette's left ends there, and so does the ladder window.
    void bothEndAtThePalette() {
        QVERIFY(Palette()->isVisible());
        Palette()->move(600, 0);
        ListFrame()->setGeometry(0, 400, 900, 180);
        QCOMPARE(ListFrame()->width(), 600);
        QCOMPARE(Ladder()->width(), 600);
        // A hidden palette limits nothing.
        Palette()->hide();
        ListFrame()->setGeometry(0, 400, 900, 180);
        QCOMPARE(ListFrame()->width(), 900);
        QCOMPARE(Ladder()->width(), 900);
    }

    // Showing the hidden list again puts the palette's limit back on it.
    void showingAgainKeepsThePaletteLimit() {
        Palette()->move(600, 0);
        run_->Trigger("mnuViewErrors");
        QVERIFY(!ListFrame()->isVisible());
        ListFrame()->setGeometry(0, 400, 900, 180);
        run_->Trigger("mnuViewErrors");
        QVERIFY(ListFrame()->isVisible());
        QCOMPARE(ListFrame()->width(), 600);
    }

    // The close request hides the list with its rows, clears the tick and, docked, the ladder
    // window grows by the list's height.
    void closeHidesAndGrowsTheLadder() {
        ListFrame()->setGeometry(0, 400, 500, 180);
        const int ladderHeight = Ladder()->height();
        const int listHeight = ListFrame()->height();
        gErrorRows.assign(3, ErrorRow{"Error", "001", "--", "Right connection missing"});
        List()->Refresh();
        List()->close();
        QVERIFY(!ListFrame()->isVisible());
        QVERIFY(!run_->Action("mnuViewErrors")->isChecked());
        QCOMPARE(Ladder()->height(), ladderHeight + listHeight);
        QCOMPARE(List()->gd1->rowCount(), 3);
        // Closing the hidden list again changes nothing.
        List()->close();
        QCOMPARE(Ladder()->height(), ladderHeight + listHeight);
    }

    // View > Program Errors hides the list the same way; showing it again gives the ladder
    // window back its height above the list.
    void viewCommandGrowsAndShrinksTheLadder() {
        ListFrame()->setGeometry(0, 400, 500, 180);
        run_->Trigger("mnuViewErrors");
        QVERIFY(!ListFrame()->isVisible());
        QCOMPARE(Ladder()->height(), 400 + 180);
        run_->Trigger("mnuViewErrors");
        QVERIFY(ListFrame()->isVisible());
        QCOMPARE(Ladder()->height(), 400);
    }

    void closeWithoutDockingKeepsTheLadderHeight() {
        gblnDockedLayout = false;
        Ladder()->setGeometry(0, 0, 500, 350);
        List()->close();
        QVERIFY(!ListFrame()->isVisible());
        QCOMPARE(Ladder()->height(), 350);
        gblnDockedLayout = true;
    }

    // Column 4 takes the rest of the grid, with and without the vertical bar: no sideways bar.
    void noHorizontalBar() {
        ListFrame()->setGeometry(0, 400, 600, 200);
        QHeaderView* header = List()->gd1->horizontalHeader();
        QTest::qWait(20);
        QVERIFY(!List()->gd1->horizontalScrollBar()->isVisible());
        QVERIFY(List()->gd1->columnWidth(4) > 0);
        QCOMPARE(header->length(), List()->gd1->viewport()->width());
        gErrorRows.assign(40, ErrorRow{"Error", "002", "--", "Right connection missing"});
        List()->Refresh();
        QTest::qWait(20);
        QVERIFY(List()->gd1->verticalScrollBar()->isVisible());
        QVERIFY(!List()->gd1->horizontalScrollBar()->isVisible());
        QCOMPARE(header->length(), List()->gd1->viewport()->width());
        gErrorRows.clear();
        List()->Refresh();
    }

    // Start-up and File > New show the list and leave the ladder window active.
    void ladderStaysActive() {
        QMdiArea* area = run_->main->mdiArea();
        QCOMPARE(static_cast<QWidget*>(area->activeSubWindow()), Ladder());
        gblnModified = false;
        run_->Trigger("mnuViewErrors");
        QVERIFY(!List()->isVisible());
        run_->Trigger("mnuFileNew");
        QVERIFY(List()->isVisible());
        QCOMPARE(static_cast<QWidget*>(area->activeSubWindow()), Ladder());
    }
};

LUMORA_QTEST_MAIN(ErrorListLayoutTest)
#include "error_list_layout_qtest.moc"
