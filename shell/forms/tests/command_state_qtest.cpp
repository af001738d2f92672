// The main window follows the command state: what other windows set by command reaches its
// items, a state set before it came up is applied when it does, the items' own changes (a
// click, the captions) are read back from the table, and the state goes with the window.
#include "shell/forms/tests/shell_fixture.h"

#include "platform/commands.h"
#include "widgets/main_window_host.h"

using namespace lumora;
using namespace lumora::testing;

class CommandStateTest : public QObject {
    Q_OBJECT

private slots:
    void itemsFollowTheTableAndTheTableFollowsTheItems() {
        // Set while no main window is up: applied when it comes up.
        SetCommandChecked(Command::mnuViewParameters, true);
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QCOMPARE(MainWindow(), static_cast<MainWindowHost*>(run.main));
        QVERIFY(run.Action("mnuViewParameters")->isChecked());

        SetCommandChecked(Command::mnuViewParameters, false);
        QVERIFY(!run.Action("mnuViewParameters")->isChecked());
        SetCommandEnabled(Command::mnuEditFind, false);
        QVERIFY(!run.Action("mnuEditFind")->isEnabled());
        SetCommandEnabled(Command::mnuEditFind, true);
        QVERIFY(run.Action("mnuEditFind")->isEnabled());
        // An item of a control array by its index.
        SetCommandCaption(Command::mnuEditProperties, "&Set", 4);
        SetCommandVisible(Command::mnuEditProperties, true, 4);
        QCOMPARE(run.Action("mnuEditProperties_4")->text(), QString("&Set"));
        QVERIFY(run.Action("mnuEditProperties_4")->isVisible());
        SetCommandVisible(Command::mnuEditProperties, false, 4);
        QVERIFY(!run.Action("mnuEditProperties_4")->isVisible());

        // The window's own changes are what the table answers.
        QVERIFY(run.Action("mnuViewErrors")->isChecked());
        QVERIFY(CommandChecked(Command::mnuViewErrors));
        run.Trigger("mnuViewErrors");
        QVERIFY(!run.Action("mnuViewErrors")->isChecked());
        QVERIFY(!CommandChecked(Command::mnuViewErrors));
        QCOMPARE(QString::fromStdString(CommandCaption(Command::mnuEditCut)), run.Action("mnuEditCut")->text());
        QVERIFY(!CommandCaption(Command::mnuEditCut).empty());

        // A tick on an item that cannot carry one stays off in the table as on the item.
        SetCommandChecked(Command::mnuFileNew, true);
        QVERIFY(!run.Action("mnuFileNew")->isChecked());
        QVERIFY(!CommandChecked(Command::mnuFileNew));

        QVERIFY(run.Close(true));
        QVERIFY(!MainWindow());
        QVERIFY(!CommandChecked(Command::mnuViewErrors) && CommandCaption(Command::mnuEditCut).empty());
    }
};

LUMORA_QTEST_MAIN(CommandStateTest)
#include "command_state_qtest.moc"
