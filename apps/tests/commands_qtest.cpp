// The whole program, as the two entry points register it: every command of the menus and
// toolbar and every step one window asks of another has a handler. And the palette follows
// the device model: the model dialog's steps and the model's categories.
#include "apps/register_windows.h"
#include "model/testing/program_builder.h"
#include "blocks/forms/run_parameters.h"
#include "blocks/parameters_rows.h"
#include "editor/forms/form2.h"
#include "editor/palette.h"
#include "platform/commands.h"
#include "shell/forms/config_form.h"
#include "shell/forms/tests/shell_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

#include <string>
#include <vector>

using namespace lumora;
using namespace lumora::testing;

namespace {

QWidget* Picture(int module) {
    return Form2::Instance() ? Form2::Instance()->findChild<QWidget*>(QString("Picture5_%1").arg(module)) : nullptr;
}

// The model dialog: grid row, module boxes, OK.
void ChooseModel(int row, std::vector<int> modules) {
    WhenModal("config_form", [row, modules](QWidget* d) {
        d->findChild<QTableWidget*>("gd1")->setCurrentCell(row, 0);
        for (int m : modules) d->findChild<QCheckBox*>(QString("Check1_%1").arg(m))->setChecked(true);
        d->findChild<QPushButton*>("Command1")->click();
    });
}

bool CategoryEnabled(const char* key) {
    QAction* a = Form2::Instance() ? Form2::Instance()->Button(key) : nullptr;
    return a && a->isEnabled();
}

}  // namespace

class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterSubsystemWindows(); }

    void everyCommandHasAHandler_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }
    void everyCommandHasAHandler() {
        QFETCH(bool, mardun);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QStringList missing;
        for (Command c : AllCommands())
            if (!HasCommandHandler(c)) missing << QString::fromStdString(std::string(CommandName(c)));
        QVERIFY2(missing.isEmpty(), qPrintable("no handler: " + missing.join(", ")));
        // Every menu item of the main window is a command (or a menu, a separator or a cell item).
        for (QAction* a : run.main->findChildren<QAction*>()) {
            const QString name = a->objectName();
            if (!name.startsWith("mnu") || a->menu() || a->isSeparator() || name.endsWith("_item")) continue;
            const QString base = name.contains('_') ? name.section('_', 0, 0) : name;
            QVERIFY2(CommandFromName(base.toStdString()).has_value(), qPrintable(name));
        }
    }

    void modelDialogShowsTheFittedModulesAndOpensThePaletteOnInputs() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        QVERIFY(Form2::Instance());
        Form2::Instance()->ButtonClick("Timers");
        QCOMPARE(int(gintPaletteCategory), 1);
        QVERIFY(!Picture(1)->isVisible() && !Picture(2)->isVisible());
        ChooseModel(2, {0, 2});  // RB-KM10 with modules A and C
        run.Trigger("mnuConfigModel");
        QCOMPARE(gintExtModules[0], int16_t(1));
        QCOMPARE(gintExtModules[2], int16_t(1));
        QCOMPARE(int(gintPaletteCategory), 0);  // back on Inputs
        QVERIFY(Form2::Instance()->Button("Inputs")->isChecked());
        QCOMPARE(int(gintPaletteModule), 0);  // the base unit chosen
        QVERIFY(Picture(0)->isVisible());
        QVERIFY(Picture(1)->isVisible());
        QVERIFY(!Picture(2)->isVisible());
        QVERIFY(Picture(3)->isVisible());
    }

    void aModelWithoutAnalogDisplayOrKeysDisablesThoseCategories() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        QVERIFY(CategoryEnabled("Analog Functions") && CategoryEnabled("Text Display") && CategoryEnabled("Z Keys"));
        ChooseModel(4, {});  // RA-KM10X: no analog inputs, no display
        run.Trigger("mnuConfigModel");
        QCOMPARE(gintModel, int16_t(2));
        QVERIFY(!CategoryEnabled("Analog Functions"));
        QVERIFY(!CategoryEnabled("Text Display"));
        QVERIFY(!CategoryEnabled("Z Keys"));
        QVERIFY(CategoryEnabled("Timers"));
        QCOMPARE(Form2::Instance()->property("HelpContextID").toInt(), 30);
        ChooseModel(2, {});  // RB-KM10 has them all again
        run.Trigger("mnuConfigModel");
        QVERIFY(CategoryEnabled("Analog Functions") && CategoryEnabled("Text Display") && CategoryEnabled("Z Keys"));
    }

    void closingTheTransferDialogRefillsAnOpenParametersWindow() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        run.Trigger("mnuViewParameters");
        QVERIFY(run_parameters::Instance());
        QTableWidget* grid = run_parameters::Instance()->gd1;  // the timers' tab
        // The window has come up and the main window is the active one again, so that no
        // activation of the Parameters window fills its grids: only the Transfer dialog's close.
        QApplication::processEvents();
        QApplication::setActiveWindow(run.main);
        QApplication::processEvents();
        const int before = grid->rowCount();
        // The program changes behind the window (as a read from the device replaces it).
        PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 3);
        QApplication::processEvents();
        QCOMPARE(grid->rowCount(), before);
        WhenModal("transfer_form", [](QWidget* d) { d->findChild<QPushButton*>("Command2")->click(); });
        run.Trigger("mnuTransferProg");
        QApplication::processEvents();
        QCOMPARE(grid->rowCount(), before + 1);
        const QString label = QString(ParamRowPrefix(ParamTab::Timers)) + "3";
        bool t3 = false;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0) && grid->item(r, 0)->text().simplified() == label.simplified()) t3 = true;
        QVERIFY2(t3, qPrintable(grid->item(0, 0) ? grid->item(0, 0)->text() : QString("no label")));
    }

    void openingAFileOfSuchAModelDisablesThemToo() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        const std::string path = run.MakeProject("plain.lx4", 2);  // RA-KM10X
        run.dialogs.Choose(path);
        run.Trigger("mnuFileOpen");
        QCOMPARE(gintModel, int16_t(2));
        QVERIFY(!CategoryEnabled("Z Keys"));
        QVERIFY(!CategoryEnabled("Text Display"));
        QVERIFY(!CategoryEnabled("Analog Functions"));
        // And at start-up from the command line.
        QVERIFY(run.Close(true));
        ShellRun again;
        again.WriteConfig(1, 0);
        const std::string other = again.MakeProject("plain.lx4", 2);
        QCOMPARE(again.Start({other}), 0);
        QVERIFY(!CategoryEnabled("Z Keys"));
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_qtest.moc"
