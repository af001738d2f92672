// The running program opens the three maintenance windows from its menus: Transfer > Device
// Clock, Configuration > Device Utilities and File > Update Firmware after the user's Yes.
#include <QPushButton>
#include <QtTest/QtTest>

#include "maintenance/forms/register.h"
#include "shell/forms/tests/shell_fixture.h"

using namespace lumora;
using namespace lumora::testing;

class MaintenanceProgramTest : public QObject {
    Q_OBJECT

    // Triggers the menu item and closes the modal window `name` with its button `closer`.
    static bool Opens(ShellRun& run, const char* item, const char* name, const char* closer) {
        bool seen = false;
        WhenModal(name, [&seen, closer](QWidget* w) {
            seen = true;
            if (auto* b = w->findChild<QPushButton*>(closer)) b->click();
            if (w->isVisible()) w->close();
        });
        run.Trigger(item);
        return seen;
    }

private slots:
    void theMenusOpenTheWindowsInBothEditions() {
        for (Edition edition : {Edition::Telvik, Edition::Mardun}) {
            ShellRun run(edition);
            run.WriteConfig(1, 0);
            RegisterMaintenanceWindows();
            QCOMPARE(run.Start(), 0);
            QVERIFY(run.main);
            QVERIFY(Opens(run, "mnuTransferDeviceClock", "frmClockSettings", "cmdClose"));
            QVERIFY(Opens(run, "mnuConfigDeviceUtilities", "frmDeviceUtilities", "Command3"));
            run.responder.Answer(MsgAnswer::Yes);
            QVERIFY(Opens(run, "mnuFileUpdateFirware", "frmUpdateFirmware", ""));
            QVERIFY(run.responder.anyContains("Do you want to update the firmware of your PELION?"));
            // No: the window does not open.
            run.responder.Answer(MsgAnswer::No);
            QVERIFY(!Opens(run, "mnuFileUpdateFirware", "frmUpdateFirmware", ""));
        }
    }
};

QTEST_MAIN(MaintenanceProgramTest)
#include "program_qtest.moc"
