// The link's windows in the running main window: Transfer > Program and its toolbar button open
// the Transfer dialog, whose Comm Port Settings button opens ser_setting_form; Options > Comm
// Port opens ser_setting_form itself.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QtTest>

#include "link/forms/register.h"
#include "shell/forms/tests/shell_fixture.h"

using namespace lumora;
using namespace lumora::testing;

// Starts the shell with a freshly written Config.ini, registers the link windows, fires menu and
// toolbar actions by control name and answers the modal dialogs that open. A WhenModal handler is
// armed before the action, because Trigger returns only once the dialog has closed, so the handler
// itself must click a closing button. Handlers report through the test's local variables, which
// are checked after the trigger; a dialog that never opened is caught there.
class TransferMenuTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh Config.ini holds no IP address: the settings dialog opens without a message and
    // with empty address boxes.
    void commPortSettingsWithoutAnAddressOpenQuietly() {
        ShellRun run;
        run.WriteConfig(1, 0);
        RegisterLinkWindows();
        QCOMPARE(run.Start(), 0);
        QVERIFY(gstrIpAddress.empty());
        // Drops the messages of the start, so the check below sees only what opening the settings
        // dialog shows.
        run.responder.clear();
        // Differs from the expected empty text, so the comparison fails if the handler never ran.
        QString firstOctet = "unset";
        WhenModal("ser_setting_form", [&](QWidget* s) {
            firstOctet = s->findChild<QLineEdit*>("txtIPAddress")->text();
            s->findChild<QPushButton*>("CancelButton")->click();
        });
        run.Trigger("mnuOptionCommPort");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QCOMPARE(firstOctet, QString());
    }

    void menuAndToolbarOpenTheDialogs_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }

    void menuAndToolbarOpenTheDialogs() {
        QFETCH(bool, mardun);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        run.WriteConfig(1, 0);
        RegisterLinkWindows();
        QCOMPARE(run.Start(), 0);

        bool transfer = false, settings = false;
        WhenModal("transfer_form", [&](QWidget* d) {
            transfer = true;
            QCOMPARE(d->windowTitle(), QString("Transfer"));
            // A failing check returns from the lambda only, and the closing clicks below it are
            // then skipped.
            for (const char* name : {"pc_to_leg", "leg_to_pc", "Command3", "Command2"})
                QVERIFY2(d->findChild<QPushButton*>(name)->isVisible(), name);
            QVERIFY(!d->findChild<QPushButton*>("cmd_stop")->isVisible());
            QVERIFY(!d->findChild<QProgressBar*>("prgBar")->isVisible());
            QCOMPARE(d->findChild<QPushButton*>("pc_to_leg")->text(), QString("&PC > Device"));
            // Armed inside the outer handler, since Command3 opens this dialog on top of the
            // Transfer dialog. Its Cancel must come first; only then does the outer code go on to
            // Command2.
            WhenModal("ser_setting_form", [&](QWidget* s) {
                settings = true;
                QCOMPARE(s->windowTitle(), QString("COM Port settings"));
                s->findChild<QPushButton*>("CancelButton")->click();
            });
            d->findChild<QPushButton*>("Command3")->click();
            d->findChild<QPushButton*>("Command2")->click();
        });
        run.Trigger("mnuTransferProg");
        QVERIFY(transfer);
        QVERIFY(settings);

        // Cleared so the toolbar check can't pass on the menu's result.
        transfer = false;
        WhenModal("transfer_form", [&](QWidget* d) {
            transfer = true;
            d->findChild<QPushButton*>("Command2")->click();
        });
        run.Trigger("toolbarMain_Transfer");
        QVERIFY(transfer);

        settings = false;
        WhenModal("ser_setting_form", [&](QWidget* s) {
            settings = true;
            s->findChild<QPushButton*>("CancelButton")->click();
        });
        run.Trigger("mnuOptionCommPort");
        QVERIFY(settings);
    }
};

QTEST_MAIN(TransferMenuTest)
#include "transfer_menu_qtest.moc"
