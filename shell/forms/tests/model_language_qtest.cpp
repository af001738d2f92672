// The model dialog and its effects on the status bar and the menus, and the Language menu with
// its restart message.
#include "shell/forms/tests/shell_fixture.h"

#include "shell/forms/config_form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

using namespace lumora;
using namespace lumora::testing;

namespace {
// Selects a row and confirms, with the given key or, when key is 0, with a click on Command1. It
// needs the open dialog, so it is called from a WhenModal callback. Rows are not model numbers: in
// the default edition rows 1, 2, 3, 4 and 6 stand for models 0, 1, 4, 2 and 5.
void ChooseRow(QWidget* dialog, int row, int key = 0) {
    auto* grid = dialog->findChild<QTableWidget*>("gd1");
    grid->setCurrentCell(row, 0);
    if (key)
        QTest::keyClick(dialog, static_cast<Qt::Key>(key));
    else
        dialog->findChild<QPushButton*>("Command1")->click();
}
}  // namespace

class ModelLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void dialogShowsTheCurrentModelsRow() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        gintModel = 4;
        gblnModified = false;
        // No row has this number, so the comparison fails if the callback never ran.
        int currentRow = -1;
        // Set up before the trigger, because the callback is what closes the dialog, and the
        // checks after Trigger use what it stored.
        WhenModal("config_form", [&](QWidget* dialog) {
            currentRow = dialog->findChild<QTableWidget*>("gd1")->currentRow();
            dialog->findChild<QPushButton*>("Command1")->click();  // OK at once changes nothing
        });
        run.Trigger("mnuConfigModel");
        QCOMPARE(currentRow, 3);
        QCOMPARE(gintModel, int16_t(4));
        // Confirming the same model must not mark the program as changed.
        QVERIFY(!gblnModified);
        QCOMPARE(run.main->sbStatusText->text(), QString("24 V AC/DC - RC-KM10"));
    }

    // Tab and Shift+Tab go from control to control; only the arrow keys move between models.
    void tabNeverChoosesAnotherModel() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        // Model 0 is on row 1, the row that has to stay current through all the Tab presses.
        gintModel = 0;
        gblnModified = false;
        WhenModal("config_form", [](QWidget* d) {
            auto* grid = d->findChild<QTableWidget*>("gd1");
            // Asked again for every key, so each press goes to the control that has the focus by
            // then; the dialog itself stands in when none has it.
            auto focus = [d] { return d->focusWidget() ? d->focusWidget() : d; };
            for (int i = 0; i < 14; ++i) QTest::keyClick(focus(), Qt::Key_Tab);
            QCOMPARE(grid->currentRow(), 1);
            // Back to the grid, so that the backward round starts on the control whose row could
            // move.
            grid->setFocus();
            for (int i = 0; i < 14; ++i) QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(grid->currentRow(), 1);
            grid->setFocus();
            // The counter-check: an arrow key does move the row, from 1 to 2, and Return accepts
            // it.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        run.Trigger("mnuConfigModel");
        QCOMPARE(gintModel, int16_t(1));  // one row down: RB-KM10
    }

    void choosingAModelFollowsThroughTheWindows() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        gblnModified = false;
        WhenModal("config_form", [](QWidget* d) { ChooseRow(d, 4); });  // RA-KM10X
        run.Trigger("mnuConfigModel");
        QCOMPARE(gintModel, int16_t(2));
        QVERIFY(gblnModified);
        QCOMPARE(run.main->sbStatusText->text(), QString("110-240 V AC - RA-KM10X"));
        // Model 2 has neither the analog menu nor the text display; the second choice below shows
        // that both come back with model 1.
        QVERIFY(!run.Menu("mnuAnalog")->menuAction()->isEnabled());
        QVERIFY(!run.Action("mnuViewTextDisplay")->isVisible());
        QVERIFY(!run.Action("mnuViewBar3")->isVisible());
        WhenModal("config_form", [](QWidget* d) { ChooseRow(d, 2); });  // RB-KM10
        run.Trigger("mnuConfigModel");
        QCOMPARE(gintModel, int16_t(1));
        QVERIFY(run.Menu("mnuAnalog")->menuAction()->isEnabled());
        QVERIFY(run.Action("mnuViewTextDisplay")->isVisible());
    }

    void escapeActsAsOkAndCancelChangesNothing() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        WhenModal("config_form", [](QWidget* d) {
            // The number at the end of the check box's name is the index in gintExtModules, so
            // Check1_1 sets element 1.
            d->findChild<QCheckBox*>("Check1_1")->setChecked(true);
            ChooseRow(d, 6, Qt::Key_Escape);
        });
        run.Trigger("mnuConfigModel");
        QCOMPARE(gintModel, int16_t(5));
        QCOMPARE(gintExtModules[1], int16_t(1));
        // Cleared after the accepted choice, so that it shows whether Cancel sets it again.
        gblnModified = false;
        WhenModal("config_form", [](QWidget* d) {
            // Row 1 would mean model 0 and the tick module 0; Command2 has to drop both and leave
            // model 5.
            d->findChild<QTableWidget*>("gd1")->setCurrentCell(1, 0);
            d->findChild<QCheckBox*>("Check1_0")->setChecked(true);
            d->findChild<QPushButton*>("Command2")->click();
        });
        run.Trigger("mnuConfigModel");
        QCOMPARE(gintModel, int16_t(5));
        QCOMPARE(gintExtModules[0], int16_t(0));
        QVERIFY(!gblnModified);
    }

    void mardunRowsAreModelsInOrder() {
        ShellRun run(Edition::Mardun);
        run.WriteConfig(1, 0);
        run.Start();
        QString caption;
        WhenModal("config_form", [&](QWidget* d) {
            caption = d->windowTitle();
            // In this edition the model is the row less one, so row 3 is model 2; in the other
            // edition row 3 is model 4.
            ChooseRow(d, 3);
        });
        run.Trigger("mnuConfigModel");
        QCOMPARE(gintModel, int16_t(2));
        QCOMPARE(caption, QString("Model selection"));
        QCOMPARE(run.main->sbStatusText->text(), QString("110-240 V AC - RA-KM9X"));
        QVERIFY(!run.Action("mnuViewTextDisplay")->isVisible());
    }

    void spanishFromTheMenuAsksForARestartInSpanish() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        // Kept to show that the menus of the running window are not translated again.
        const QString before = run.Menu("mnuFile")->title();
        run.Trigger("mnuSpanish");
        QCOMPARE(gintLanguageBase, int16_t(2700));
        QVERIFY(run.Action("mnuSpanish")->isChecked());
        QVERIFY(!run.Action("mnuEnglish")->isChecked());
        QCOMPARE(Q(run.responder.lastText()),
                 QString::fromUtf8("Reinicie la aplicación para reflejar el cambio de idioma."));
        QVERIFY(run.responder.shown().back().icon == MsgIcon::Information);
        // Read while the program still runs: the choice is written at once, not on closing.
        QVERIFY(ReadAll(Q(run.Path("Config.ini"))).find("Language:= 2700") != std::string::npos);
        QCOMPARE(run.Menu("mnuFile")->title(), before);  // the main window keeps its language
        // A dialog opened now is in Spanish.
        QString caption;
        WhenModal("config_form", [&](QWidget* d) {
            // Read before the click, which closes the dialog.
            caption = d->findChild<QPushButton*>("Command2")->text();
            d->findChild<QPushButton*>("Command2")->click();
        });
        run.Trigger("mnuConfigModel");
        QCOMPARE(caption, QString::fromUtf8("&Cancelar"));
        // The item already ticked: the file is rewritten and the box shown all the same.
        run.responder.clear();
        // The messages were cleared just before, so the count of one is for this second choice
        // alone.
        run.Trigger("mnuSpanish");
        QCOMPARE(run.responder.shown().size(), size_t(1));
    }

    void englishFromTheMenu() {
        ShellRun run;
        // The second argument is the language base, so this run starts in Spanish.
        run.WriteConfig(1, 2700);
        run.Start();
        QVERIFY(run.Action("mnuSpanish")->isChecked());
        QCOMPARE(run.Menu("mnuFile")->title(), QString("&Archivo"));
        run.Trigger("mnuEnglish");
        QCOMPARE(gintLanguageBase, int16_t(0));
        // The message is already in the language just chosen, although the menus were built in
        // Spanish.
        QCOMPARE(Q(run.responder.lastText()),
                 QString("Please restart the application to reflect the language change."));
        QVERIFY(ReadAll(Q(run.Path("Config.ini"))).find("Language:= 0") != std::string::npos);
    }
};

LUMORA_QTEST_MAIN(ModelLanguageTest)
#include "model_language_qtest.moc"
