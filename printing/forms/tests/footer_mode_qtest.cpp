// The print-footer mode of the ladder window in the running program: entering and leaving it
// by the menu command and by the panel's OK button, what it hides and disables and gives back,
// the footer boxes and the project texts, and the modified flag.
#include "shell/forms/tests/shell_fixture.h"

#include "cellmenu/forms/cell_menu_window.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "printing/forms/register.h"
#include "simulation/forms/register.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

using namespace lumora;
using namespace lumora::testing;

namespace {
// Drives the real main window through its menu actions, the footer panel's boxes and its OK
// button, and compares widget states and global project texts before, during and after the footer
// mode. Each test makes its own ShellRun, starts it through Start, sets the globals it needs and
// only then triggers the command, because entering the mode copies the project texts into the
// boxes. Leaving copies edited boxes back and restores the earlier layout. Since a child window
// may sit inside an MDI frame, its visibility and geometry are read from that frame when there is
// one.
QWidget* FrameOf(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }
}  // namespace

class FooterModeTest : public QObject {
    Q_OBJECT

    Form1* Start(ShellRun& run) {
        // The configuration has to be written before run.Start(). A start that fails, or a main
        // form of another type, gives a null pointer, which the tests check before they go on.
        run.WriteConfig(1, 0);
        if (run.Start() != 0) return nullptr;
        // A fixed size followed by arranging and handling pending events gives a settled layout,
        // so that geometry noted now can be compared later.
        run.main->resize(1280, 900);
        run.main->ArrangeChildWindows();
        QApplication::processEvents();
        return qobject_cast<Form1*>(run.main->Form1);
    }

private slots:
    // Qt Test runs this once before the test functions, so the windows are registered before any
    // ShellRun starts.
    void initTestCase() {
        RegisterEditorWindows();
        RegisterCellMenuWindows();
        RegisterSimulationWindows();
        RegisterPrintingWindows();
    }

    // One of the two side windows is shown and the other hidden on purpose: leaving the mode must
    // bring back the earlier state of each, and a version that simply showed both would fail.
    void enteringHidesAndLeavingGivesBackAsTheyWere() {
        ShellRun run;
        Form1* ladder = Start(run);
        QVERIFY(ladder);
        // The palette shown, the error list hidden.
        if (!run.Action("mnuViewFuncSelector")->isChecked()) run.Trigger("mnuViewFuncSelector");
        if (run.Action("mnuViewErrors")->isChecked()) run.Trigger("mnuViewErrors");
        QVERIFY(FrameOf(run.main->Form2)->isVisible());
        QVERIFY(!FrameOf(run.main->error_form)->isVisible());
        // Noted before the mode moves and resizes the ladder window; the same rectangle is
        // expected again after leaving.
        const QRect frame = FrameOf(ladder)->geometry();
        gstrProjectInfo[0] = "Boiler house";
        gstrProjectInfo[5] = "2 of 7";
        // Cleared here so that the check at the end shows that entering and leaving alone do not
        // set it.
        gblnModified = false;

        run.Trigger("mnuEditPrintFooter");
        QVERIFY(run.Action("mnuEditPrintFooter")->isChecked());
        // The command must stay enabled while others go off, since triggering it again is one of
        // the two ways out.
        QVERIFY(run.Action("mnuEditPrintFooter")->isEnabled());
        QVERIFY(gblnPrintFooterEditing);
        QVERIFY(ladder->Picture1->isVisible());
        QVERIFY(ladder->Command4->isVisible());
        QVERIFY(!ladder->VScroll1->isVisible());
        QVERIFY(!ladder->Picture4->isEnabled());
        QCOMPARE(ladder->Text2[0]->text(), QString("Boiler house"));
        QCOMPARE(ladder->Text2[5]->text(), QString("2 of 7"));
        // Box 5 shows its project text but takes no typing, unlike the boxes that other tests type
        // into.
        QVERIFY(!ladder->Text2[5]->isEnabled());
        QCOMPARE(ladder->Label1->text(), "Lumora -  " + Q(gstrProgramPath));
        QVERIFY(!FrameOf(run.main->Form2)->isVisible());
        QVERIFY(!run.main->toolbarMain->isVisible());
        for (const char* off : {"mnuFileNew", "mnuFileOpen", "mnuFilePrintDetail", "mnuSimulateWithPC", "mnuEditFind",
                                "mnuViewComments", "mnuViewParameters", "mnuSimulationEnd", "mnuTransferProg"})
            QVERIFY2(!run.Action(off)->isEnabled(), off);
        // These two entries vanish from the menu instead of being greyed, so visibility is tested
        // here and not the enabled state.
        QVERIFY(!run.Action("mnuEditUndo")->isVisible());
        QVERIFY(!run.Action("mnuEditProperties_0")->isVisible());
        QCOMPARE(FrameOf(ladder)->pos(), QPoint(0, 0));
        // 12190 / 15 is 812.67, which rounds to a height of 813 pixels.
        QCOMPARE(ladder->height(), qRound(12190 / 15.0));
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/printing-pages";
        // QPixmap::save does not create folders, so the path must exist before the picture is
        // written.
        QDir().mkpath(dir);
        QVERIFY(run.main->grab().save(dir + "/footer-mode.png"));

        // The panel's OK button leaves the mode.
        ladder->Command4->click();
        QVERIFY(!run.Action("mnuEditPrintFooter")->isChecked());
        QVERIFY(!gblnPrintFooterEditing);
        // isHidden() asks about the panel's own hidden state; !isVisible() would also hold if
        // merely a parent window were hidden.
        QVERIFY(ladder->Picture1->isHidden());
        QVERIFY(ladder->VScroll1->isVisible());
        QVERIFY(ladder->Picture4->isEnabled());
        QVERIFY(FrameOf(run.main->Form2)->isVisible());
        // The error list was hidden before the mode, so it has to stay hidden now while the
        // palette returns.
        QVERIFY(!FrameOf(run.main->error_form)->isVisible());
        QVERIFY(run.Action("mnuViewFuncSelector")->isChecked());
        QVERIFY(!run.Action("mnuViewErrors")->isChecked());
        QVERIFY(run.main->toolbarMain->isVisible());
        for (const char* on :
             {"mnuFileNew", "mnuFilePrintDetail", "mnuSimulateWithPC", "mnuEditFind", "mnuViewComments"})
            QVERIFY2(run.Action(on)->isEnabled(), on);
        QVERIFY(run.Action("mnuEditUndo")->isVisible());
        // Undoes both the move to (0, 0) and the height given by the mode.
        QCOMPARE(FrameOf(ladder)->geometry(), frame);
        // Nothing typed: the texts and the modified flag stay.
        QCOMPARE(gstrProjectInfo[0], std::string("Boiler house"));
        QCOMPARE(gstrProjectInfo[5], std::string("2 of 7"));
        QVERIFY(!gblnModified);
    }

    // One command state drives a menu item and the toolbar button of the same command: the
    // footer mode switches them together, and so does any window that sets the state.
    void theMenuItemAndItsToolbarButtonFollowOneState() {
        ShellRun run;
        QVERIFY(Start(run));
        const std::pair<const char*, const char*> pairs[] = {
            {"New", "mnuFileNew"},
            {"Open", "mnuFileOpen"},
            {"Save", "mnuFileSave"},
            {"Cut", "mnuEditCut"},
            {"Copy", "mnuEditCopy"},
            {"Paste", "mnuEditPaste"},
            {"Find", "mnuEditFind"},
            {"SimulationWithPC", "mnuSimulateWithPC"},
            {"SimulationWithPLC", "mnuSimulateWithPLC"},
            {"SimulationEnd", "mnuSimulationEnd"},
            {"Parameters", "mnuViewParameters"},
            {"Transfer", "mnuTransferProg"},
            {"ClockTransfer", "mnuTransferDeviceClock"},
        };
        // Compares the two enabled states with each other and not with a fixed value, because some
        // commands may rightly be off at that moment.
        auto same = [&](const char* when) {
            for (const auto& [key, item] : pairs)
                QVERIFY2(run.main->ToolbarButton(key)->isEnabled() == run.Action(item)->isEnabled(),
                         qPrintable(QString("%1 and its button differ %2").arg(item, when)));
        };
        same("after start-up");
        run.Trigger("mnuEditPrintFooter");
        // Equality alone is not enough inside the mode: both the item and the button of each pair
        // must be off.
        for (const auto& [key, item] : pairs) {
            QVERIFY2(!run.Action(item)->isEnabled(), item);
            QVERIFY2(!run.main->ToolbarButton(key)->isEnabled(), key);
        }
        run.Trigger("mnuEditPrintFooter");
        same("after the footer mode");
        // The comparison above would also pass if both sides had stayed off, so these four buttons
        // are required to be on again.
        for (const char* key : {"New", "Find", "Parameters", "Transfer"})
            QVERIFY2(run.main->ToolbarButton(key)->isEnabled(), key);
        for (const auto& [key, item] : pairs) {
            // The name that finds the menu action also finds the command, so each name in the
            // table must be known to CommandFromName.
            const Command command = *CommandFromName(item);
            // Off, on, off covers a change in both directions whatever the starting state: a
            // command already off makes no change at the first step but does at the next two.
            for (bool enabled : {false, true, false}) {
                SetCommandEnabled(command, enabled);
                QVERIFY2(run.Action(item)->isEnabled() == enabled, item);
                QVERIFY2(run.main->ToolbarButton(key)->isEnabled() == enabled, key);
            }
        }
    }

    // A QLineEdit puts its cursor at the end after setText and scrolls there, which would hide the
    // start of this 34-character name. The cursor must therefore be at 0, with the whole text
    // still in the box.
    void aLongTextShowsItsStart() {
        ShellRun run;
        Form1* ladder = Start(run);
        QVERIFY(ladder);
        gstrProjectInfo[3] = "Wilhelmina Oberkirchner-Hasselbach";
        run.Trigger("mnuEditPrintFooter");
        QCOMPARE(ladder->Text2[3]->text(), QString("Wilhelmina Oberkirchner-Hasselbach"));
        QCOMPARE(ladder->Text2[3]->cursorPosition(), 0);
        ladder->Command4->click();
        QCOMPARE(gstrProjectInfo[3], std::string("Wilhelmina Oberkirchner-Hasselbach"));
    }

    void typedTextsBecomeProjectTextsAndMarkTheProgramModified() {
        ShellRun run;
        Form1* ladder = Start(run);
        QVERIFY(ladder);
        // Box 0 is never typed into, so all 60 characters must survive leaving the mode, even
        // though the box may show fewer; writing each box back unconditionally could shorten the
        // text.
        const std::string longer(60, 'p');  // longer than the box holds, from a file
        gstrProjectInfo[0] = longer;
        gblnModified = false;
        run.Trigger("mnuEditPrintFooter");
        QTest::keyClicks(ladder->Text2[1], "J. Smith");
        // The letters are dropped one by one as they are typed, so "ab12/05/2015xyz" leaves the
        // ten characters 12/05/2015.
        QTest::keyClicks(ladder->Text2[4], "ab12/05/2015xyz");
        QCOMPARE(ladder->Text2[4]->text(), QString("12/05/2015"));
        ladder->Text2[4]->clear();
        // The filter lets the trailing space and the 1 through, so here it is the length limit
        // alone that stops them.
        QTest::keyClicks(ladder->Text2[4], "12-05-2015 1");
        QCOMPARE(ladder->Text2[4]->text(), QString("12-05-2015"));  // ten characters at most
        // Fifty characters are typed and the last six are refused, leaving 44.
        QTest::keyClicks(ladder->Text2[2], std::string(50, 'v').c_str());
        QCOMPARE(ladder->Text2[2]->text().size(), 44);
        run.Trigger("mnuEditPrintFooter");  // the menu command leaves the mode too
        QVERIFY(!run.Action("mnuEditPrintFooter")->isChecked());
        QCOMPARE(gstrProjectInfo[1], std::string("J. Smith"));
        QCOMPARE(gstrProjectInfo[4], std::string("12-05-2015"));
        QCOMPARE(gstrProjectInfo[2], std::string(44, 'v'));
        QCOMPARE(gstrProjectInfo[0], longer);
        QVERIFY(gblnModified);
    }

    // Leaving the mode selects the one remembered cell again: no other cell keeps the
    // selection colour, whichever kind of cell was selected.
    void leavingShowsOnlyTheRememberedCellSelected() {
        ShellRun run;
        Form1* ladder = Start(run);
        QVERIFY(ladder);
        // Looks through 30 contact, 30 connection and 10 coil positions and names each one in the
        // selection colour, so a leftover selection shows up as an extra entry in the list.
        auto selected = [] {
            QStringList cells;
            for (int p = 0; p < 30; ++p) {
                if (CellBackColour(kSelContact, p) == kSelectionColour) cells << QString("contact %1").arg(p);
                if (CellBackColour(kSelConnection, p) == kSelectionColour) cells << QString("connection %1").arg(p);
            }
            for (int q = 0; q < 10; ++q)
                if (CellBackColour(kSelCoil, q) == kSelectionColour) cells << QString("coil %1").arg(q);
            return cells;
        };
        const struct {
            const char* name;
            QString expected;
        } cases[] = {{"Pict_contact_4", "contact 4"}, {"Pict_connect_7", "connection 7"}, {"Pict_coil_2", "coil 2"}};
        // The cases share one run, so each click must also clear the selection left by the case
        // before: clicking connection 7 has to take the colour from contact 4.
        for (const auto& c : cases) {
            QWidget* cell = ladder->findChild<QWidget*>(c.name);
            QVERIFY(cell);
            QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(3, 3));
            QCOMPARE(selected(), QStringList{c.expected});
            run.Trigger("mnuEditPrintFooter");
            QVERIFY(run.Action("mnuEditPrintFooter")->isChecked());
            QTest::mouseClick(ladder->Command4, Qt::LeftButton);
            QVERIFY(!run.Action("mnuEditPrintFooter")->isChecked());
            // Lets pending events finish before the colours are read, so that a late selection
            // change is seen too.
            QApplication::processEvents();
            QVERIFY2(selected() == QStringList{c.expected}, qPrintable(selected().join(", ")));
        }
    }

    // The filter is static and returns the key to accept it or 0 to drop it, so it can be tested
    // without a window. It depends on the box number: 'a' is dropped in box 4 but kept in box 0.
    void theDateBoxKeyFilter() {
        for (int key : {int('0'), int('9'), int('-'), int('.'), int('/'), int(' '), 8})
            QCOMPARE(Form1::Text2_KeyPress(4, key), key);
        for (int key : {'a', 'Z', ':', ','}) QCOMPARE(Form1::Text2_KeyPress(4, key), 0);
        QCOMPARE(Form1::Text2_KeyPress(0, 'a'), int('a'));
    }
};

LUMORA_QTEST_MAIN(FooterModeTest)
#include "footer_mode_qtest.moc"
