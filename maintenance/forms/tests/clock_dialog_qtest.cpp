// The device clock dialog against the device emulator: reading and setting the clock through
// the registers or the older date and time blocks, the firmware and password gates, the
// daylight-saving rule with its checks and save question, Stop, and the dialog on a real
// serial port (a pseudo-terminal pair).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest/QtTest>

#include "link/device_identity.h"
#include "link/qtests/emulator_servers.h"
#include "maintenance/forms/frm_clock_settings.h"
#include "maintenance/forms/register.h"
#include "maintenance/forms/tests/dialog_fixture.h"
#include "model/small_routines.h"
#include "platform/commands.h"
#include "platform/qt/qt_link.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// Puts the on/off switch in front of the twelve rule values, which gives the 13 registers in
// device order: switch, begin week, day, month, hour, minute, the same five for the end, then the
// offset's hours and minutes.
std::vector<uint16_t> Dst(bool on, std::vector<uint16_t> rest) {
    rest.insert(rest.begin(), on ? 1 : 0);
    return rest;
}

// std::copy checks no bounds, so `v` may hold at most the 13 values of the emulator's array.
void SetDst(DeviceEmulator& d, const std::vector<uint16_t>& v) { std::copy(v.begin(), v.end(), d.dst.begin()); }

}  // namespace

// Joins the messages shown so far, each in brackets, as the failure text of a QVERIFY2.
static std::string All(const TestResponder& r) {
    std::string s;
    for (const auto& m : r.shown()) s += "[" + m.text + "]";
    return s;
}

// Each test runs against a new harness and a new dialog, both made by init through Open; a test
// that needs the other edition calls Open again.
class ClockDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogHarness> h;
    // Declared after the harness, so it is destroyed first, while the fake transports it talks
    // through still exist.
    std::unique_ptr<frmClockSettings> dlg;

    // The order matters: the old dialog goes before its harness, and the edition is selected
    // before the new harness is built, because the harness picks the emulator's firmware version
    // by edition (05.01.002 for Mardun, else 06.01.002).
    void Open(Edition edition = Edition::Telvik) {
        dlg.reset();
        h.reset();
        SelectEdition(edition);
        h = std::make_unique<DialogHarness>();
        // In the program RegisterMaintenanceWindows makes these two connections; the tests make
        // them directly, without registering the menu commands.
        InstallDstQuestions();
        SetShortDatePatternSource(&SystemShortDatePattern);
        dlg = std::make_unique<frmClockSettings>();
        dlg->show();
    }

private slots:
    void init() { Open(); }
    // The edition is global, so it goes back to Telvik after a test that switched to Mardun.
    void cleanup() {
        dlg.reset();
        h.reset();
        SelectEdition(Edition::Telvik);
    }

    void controlsCarryTheirNames() {
        for (const char* name :
             {"dtpTime", "dtpDate", "cmdSetClock", "cmdReadClock", "cmdSysClock", "cmdSetSystemClock", "CheckDST",
              "frmDst", "Command1", "StopButton", "cmdClose", "ComDSTDay_0", "ComDSTDay_5", "DSTSelectByDay_Time_0",
              "DSTSelectByDay_Time_1", "cmbDSTOffHr", "cmbDSTOffMin", "CmdSetDst", "CmdReadDst"})
            QVERIFY2(dlg->findChild<QWidget*>(name), name);
        QCOMPARE(dlg->windowTitle(), QString("Device clock"));
        QVERIFY(!dlg->StopButton->isVisible());
        // The first opening shows First, Sunday, January to Second, Monday, February.
        QCOMPARE(dlg->ComDSTDay[3]->currentText(), QString("Second"));
        QCOMPARE(dlg->ComDSTDay[4]->currentText(), QString("Monday"));
        QCOMPARE(dlg->ComDSTDay[5]->currentText(), QString("February "));  // the table's text ends with a blank
        // One entry for each minute, 0 to 59.
        QCOMPARE(dlg->cmbDSTOffMin->count(), 60);
    }

    // The same clock must come back in both editions although they read it from different
    // registers and differ in the password step.
    void readClockThroughTheRegistersInBothEditions() {
        for (Edition edition : {Edition::Telvik, Edition::Mardun}) {
            Open(edition);
            h->device.clock = {31, 12, 2025, 23, 58, 7};
            dlg->dtpDate->setDate(QDate(2024, 4, 10));  // a 30-day month in the picker: no matter
            dlg->cmdReadClock->click();
            QCOMPARE(h->responder.lastText(), std::string("Device data has been read successfully."));
            QCOMPARE(dlg->dtpDate->date(), QDate(2025, 12, 31));
            QCOMPARE(dlg->dtpTime->time(), QTime(23, 58, 7));
            // Read asks no password in the Telvik build; the Mardun build asks.
            QCOMPARE(h->device.requests.empty(), false);
            // Byte 1 of a request is the Modbus function; 3 reads holding registers, so this is
            // the first register read among the version and other queries.
            const auto& read = *std::find_if(h->device.requests.begin(), h->device.requests.end(),
                                             [](const auto& r) { return r[1] == 3; });
            // Bytes 2 and 3 are the start address, high byte first: 0x01 0x80 gives 256 + 128 =
            // 384, and 0x01 0x20 gives 256 + 32 = 288.
            QCOMPARE(read[2] << 8 | read[3], edition == Edition::Telvik ? 384 : 288);
            QCOMPARE(h->Count(100, 4) > 0, edition == Edition::Mardun);
            QVERIFY(dlg->cmdClose->isEnabled());
            QVERIFY(!h->serial.IsOpen());
        }
    }

    // 31 April passes a plain range check of day and month but is no calendar date. The reason is
    // shown first and the general failure last, and the picker keeps the date it had.
    void aDateTheDeviceCannotHaveIsRefusedAndShowsNothing() {
        h->device.clock = {31, 4, 2025, 10, 0, 0};
        const QDate before = dlg->dtpDate->date();
        dlg->cmdReadClock->click();
        QVERIFY(h->responder.anyContains("Invalid clock settings read from device."));
        QCOMPARE(h->responder.lastText(), std::string("Unable to read data from the Device. Please try again."));
        QCOMPARE(dlg->dtpDate->date(), before);
    }

    void anOlderDeviceUsesTheDateAndTimeBlocks() {
        h->device.info[2] = 0;  // info code 0
        // Day, month and two-digit year, so this is 7 March 2024; the time block holds hour,
        // minute and second.
        h->device.date = {7, 3, 24};
        h->device.time = {6, 5, 4};
        dlg->cmdReadClock->click();
        QVERIFY2(h->responder.lastText() == "Device data has been read successfully.", All(h->responder).c_str());
        QCOMPARE(dlg->dtpDate->date(), QDate(2024, 3, 7));
        QCOMPARE(dlg->dtpTime->time(), QTime(6, 5, 4));
        // No function 3 request at all: the registers are not even tried on such a device.
        QCOMPARE(h->Count(3), 0);

        dlg->dtpDate->setDate(QDate(2026, 11, 9));
        dlg->dtpTime->setTime(QTime(8, 30, 15));
        dlg->cmdSetClock->click();
        QCOMPARE(h->responder.lastText(), std::string("Data has been written successfully in device."));
        // The year goes out without its century: 2026 is written as 26.
        QCOMPARE(h->device.date, (std::array<uint8_t, 3>{9, 11, 26}));
        QCOMPARE(h->device.time, (std::array<uint8_t, 3>{8, 30, 15}));
    }

    // The registers hold day, month, full year, hour, minute and second. The first half gives the
    // right password, the second a wrong one.
    void setClockWritesTheSixRegistersBehindThePasswordGate() {
        h->ProtectDevice(1234);
        // The script holds a single answer; a second question would get none, and passwordAsks
        // would show it.
        h->passwords = {std::optional<int16_t>(1234)};
        dlg->dtpDate->setDate(QDate(2027, 2, 28));
        dlg->dtpTime->setTime(QTime(13, 14, 15));
        dlg->cmdSetClock->click();
        QCOMPARE(h->passwordAsks, 1);
        QVERIFY2(h->responder.lastText() == "Data has been written successfully in device.", All(h->responder).c_str());
        QCOMPARE(h->device.clock, (std::array<uint16_t, 6>{28, 2, 2027, 13, 14, 15}));

        h->passwords = {std::optional<int16_t>(1111)};
        // Cleared first, so that zeros after the click prove that nothing was written; the values
        // of the first half would otherwise still stand there.
        h->device.clock = {};
        dlg->cmdSetClock->click();
        QCOMPARE(h->device.clock, (std::array<uint16_t, 6>{}));
        QVERIFY(dlg->cmdSetClock->isEnabled());
    }

    void aFirmwareOfAnotherSeriesEndsTheCommand() {
        // The Telvik build is selected here, and the harness gives it a 06 version; 05 is the
        // series it uses for Mardun.
        h->device.version = "05.01.002";
        dlg->cmdReadClock->click();
        QCOMPARE(h->responder.lastText(), std::string(kCompatibilityText));
        QCOMPARE(h->responder.shown().back().helpTopic, 15);
        // The command ends at the version check, before a clock register is read.
        QCOMPARE(h->Count(3), 0);
        // No answer to the version request: the link's warning only.
        h->responder.clear();
        h->device.AddFault({Fault::Silence, -1, 100, -1, 1});
        dlg->cmdReadClock->click();
        QVERIFY(!h->responder.anyContains("Unable to read data"));
    }

    // Presses Stop from inside the wait for a reply, the one moment at which the user could do it,
    // since the click on Read does not return before the command has ended.
    void stopDuringAReadEndsItIdleWithThePortClosed() {
        h->device.AddFault({Fault::Silence, -1, 3});
        // The hook is a lambda without captures, so everything it needs travels through the
        // context pointer.
        struct Ctx {
            frmClockSettings* dlg;
            DialogHarness* h;
            bool done = false;
        } ctx{dlg.get(), h.get()};
        h->pump.onPumpContext = &ctx;
        // Stop while the clock register request waits for its answer.
        h->pump.onPump = [](FakePump&, void* p) {
            auto* c = static_cast<Ctx*>(p);
            // Waits until the latest request is the register read, so the version step is already
            // over; `done` keeps later pumps from pressing Stop again.
            if (!c->done && !c->h->device.requests.empty() && c->h->device.requests.back()[1] == 3) {
                c->done = true;
                c->dlg->StopButton->click();
            }
        };
        h->device.ClearFaults();
        h->device.AddFault({Fault::Silence, -1, 3});
        dlg->cmdReadClock->click();
        // The harness outlives this function but `ctx` does not, so the hook is taken out before
        // it can be called with a dead context.
        h->pump.onPump = nullptr;
        QVERIFY2(h->responder.anyContains("Unable to read data from the Device. Please try again."),
                 All(h->responder).c_str());
        QVERIFY(!dlg->StopButton->isVisible());
        QVERIFY(dlg->cmdReadClock->isEnabled());
        QVERIFY(!h->serial.IsOpen());
    }

    void setDstRefusesEqualBeginAndEndWithoutSending() {
        dlg->CheckDST->setChecked(true);
        // Copies begin week, day and month to the end. The end time is set on its own to 5:00, and
        // the refusal is still expected.
        for (int k = 0; k < 3; ++k) dlg->ComDSTDay[k + 3]->setCurrentIndex(dlg->ComDSTDay[k]->currentIndex());
        dlg->DSTSelectByDay_Time[1]->setTime(QTime(5, 0));
        dlg->CmdSetDst->click();
        QCOMPARE(h->responder.lastText(), std::string("DST Start Date and DST End Date can not be same."));
        // The check comes before any traffic, the version request included.
        QVERIFY(h->device.requests.empty());
    }

    // Switching the rule on writes all 13 registers; switching it off writes the switch alone and
    // leaves the rest as they were.
    void setDstWritesTheRuleAndSwitchingOffWritesOneRegister() {
        h->device.compatibility = {1, 0, 1, 0};  // code 1: no save step
        // Starts from an off switch and threes, so that every value except the end hour, which is
        // 3 in the new rule too, has to change for the comparison below to hold.
        SetDst(h->device, Dst(false, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
        dlg->CheckDST->setChecked(true);
        dlg->ComDSTDay[0]->setCurrentIndex(4);
        dlg->ComDSTDay[2]->setCurrentIndex(2);
        dlg->ComDSTDay[3]->setCurrentIndex(4);
        dlg->ComDSTDay[4]->setCurrentIndex(1);
        dlg->ComDSTDay[5]->setCurrentIndex(9);
        dlg->DSTSelectByDay_Time[0]->setTime(QTime(2, 0));
        dlg->DSTSelectByDay_Time[1]->setTime(QTime(3, 0));
        dlg->cmbDSTOffHr->setCurrentIndex(1);
        dlg->CmdSetDst->click();
        QCOMPARE(h->responder.lastText(), std::string("Data has been written successfully in device."));
        // Switch 1; begin week 4, day 0, month 2 at 2:00; end week 4, day 1, month 9 at 3:00;
        // offset 1 hour 0 minutes. The list indexes go out as they are, counted from 0.
        QCOMPARE(h->device.dst, (std::array<uint16_t, 13>{1, 4, 0, 2, 2, 0, 4, 1, 9, 3, 0, 1, 0}));
        QCOMPARE(h->Count(102), 0);

        dlg->CheckDST->setChecked(false);
        dlg->CmdSetDst->click();
        QCOMPARE(h->device.dst[0], uint16_t{0});
        QCOMPARE(h->device.dst[1], uint16_t{4});  // the rule stays in the device
        const auto& last = h->device.requests.back();
        // Function 16 writes several registers; its bytes 4 and 5 are the register count, here 1.
        QCOMPARE(int(last[1]), 16);
        QCOMPARE(last[4] << 8 | last[5], 1);
    }

    // Runs Set DST three times on one dialog, with Yes, with no question and with No, to show that
    // an answer holds for its own command only.
    void aYesToTheSaveQuestionStopsSavesAndIsForgottenNextTime() {
        h->device.compatibility = {2, 0, 1, 2};  // the device asks whether to store for good
        h->device.mode = 1;
        dlg->CheckDST->setChecked(true);
        dlg->ComDSTDay[3]->setCurrentIndex(1);
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is running.
        h->responder.Answer(MsgAnswer::Yes);
        dlg->CmdSetDst->click();
        QVERIFY2(h->responder.anyContains("Do you want to save the settings permanently?"), All(h->responder).c_str());
        QCOMPARE(h->Count(102), 1);
        QCOMPARE(int(h->device.mode), 3);  // stopped before the write
        QCOMPARE(h->responder.lastText(), std::string("Data has been written successfully in device."));

        // A later Set DST whose answer asks nothing sends no save command.
        h->device.compatibility = {2, 0, 1, 0};
        // Drops the question of the first run, which anyContains would still find.
        h->responder.clear();
        dlg->CmdSetDst->click();
        QVERIFY(!h->responder.anyContains("Do you want to save"));
        // The emulator's request list runs on through the whole test, so 1 is still the save of
        // the first run.
        QCOMPARE(h->Count(102), 1);

        // No: the rule is written, the device keeps running, nothing is saved.
        h->device.compatibility = {2, 0, 1, 2};
        // The first run left the device stopped; it is set running again so that the check below
        // can tell whether No stops it.
        h->device.mode = 1;
        h->responder.Answer(MsgAnswer::No);
        dlg->CmdSetDst->click();
        QCOMPARE(int(h->device.mode), 1);
        QCOMPARE(h->Count(102), 1);
    }

    void aCompatibilityRefusalEndsSetDst() {
        h->device.compatibility = {0, 0, 1, 0};  // level 0: not supported
        dlg->CheckDST->setChecked(true);
        dlg->ComDSTDay[3]->setCurrentIndex(1);
        // Cleared so that the switch register tells: with the box checked, a write would have set
        // it to 1.
        h->device.dst = {};
        dlg->CmdSetDst->click();
        QVERIFY2(h->responder.anyContains("does not support the connected device's firmware version"),
                 All(h->responder).c_str());
        QCOMPARE(h->device.dst[0], uint16_t{0});
        QCOMPARE(h->Count(16), 0);
    }

    void readDstChecksTheRangesAndShowsTheRule() {
        // Begin week 1, day 2, month 3 at 4:05; end week 2, day 3, month 9 at 6:07; offset 2:30.
        // Months count from 0, so month 3 shows as April.
        SetDst(h->device, Dst(true, {1, 2, 3, 4, 5, 2, 3, 9, 6, 7, 2, 30}));
        dlg->CmdReadDst->click();
        QCOMPARE(h->responder.lastText(), std::string("Device data has been read successfully."));
        QVERIFY(dlg->CheckDST->isChecked());
        QCOMPARE(dlg->ComDSTDay[2]->currentText(), QString("April"));
        QCOMPARE(dlg->DSTSelectByDay_Time[1]->time(), QTime(6, 7));
        QCOMPARE(dlg->cmbDSTOffMin->currentText(), QString("30"));

        h->responder.clear();
        // Only the begin week differs from the rule read before. The bad value must reject the
        // whole rule, not just its own field.
        SetDst(h->device, Dst(true, {7, 2, 3, 4, 5, 2, 3, 9, 6, 7, 2, 30}));
        dlg->CmdReadDst->click();
        QVERIFY(h->responder.anyContains("DST week not valid."));
        QCOMPARE(h->responder.lastText(), std::string("Unable to read data from the Device. Please try again."));
        QCOMPARE(dlg->ComDSTDay[0]->currentIndex(), 1);  // still the rule read before

        h->responder.clear();
        // Week 5 lies just past 4, an index that Set DST does write, so this tests the edge of the
        // range.
        SetDst(h->device, Dst(true, {5, 2, 3, 4, 5, 2, 3, 9, 6, 7, 2, 30}));
        dlg->CmdReadDst->click();
        QCOMPARE(h->responder.lastText(), std::string("Unable to read data from the Device. Please try again."));

        // With the switch off the box is cleared, but the zeros behind it are not shown: the week
        // picker stays at 1.
        SetDst(h->device, Dst(false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        dlg->CmdReadDst->click();
        QVERIFY(!dlg->CheckDST->isChecked());
        QCOMPARE(dlg->ComDSTDay[0]->currentIndex(), 1);
    }

    void theRuleIsRememberedUntilANewProgram() {
        dlg->CheckDST->setChecked(true);
        dlg->ComDSTDay[0]->setCurrentIndex(3);
        dlg->DSTSelectByDay_Time[0]->setTime(QTime(4, 45));
        dlg->cmdClose->click();
        // The new dialog is built before the assignment destroys the old one, so what it shows
        // must have been stored by the time Close was pressed, not in the old dialog's destructor.
        dlg = std::make_unique<frmClockSettings>();
        QVERIFY(dlg->CheckDST->isChecked());
        QCOMPARE(dlg->ComDSTDay[0]->currentIndex(), 3);
        QCOMPARE(dlg->DSTSelectByDay_Time[0]->time(), QTime(4, 45));
        // Stands in for starting the program anew: the remembered rule is gone and the next dialog
        // opens switched off.
        ClearDstSettings();
        dlg = std::make_unique<frmClockSettings>();
        QCOMPARE(dlg->ComDSTDay[3]->currentIndex(), 0);
        QVERIFY(!dlg->CheckDST->isChecked());
    }

    void overEthernetNoSerialPortIsTouched() {
        gblnEthernet = true;
        gintPortSelection = kPortEthernet;
        gstrIpAddress = "192.168.1.10";
        glngEthernetPort = 502;
        // The connection is made before the dialog is used, as the command over Ethernet works on
        // the link's TCP client.
        QVERIFY(lumora::Connect());
        h->device.clock = {1, 2, 2026, 3, 4, 5};
        dlg->cmdReadClock->click();
        QCOMPARE(h->responder.lastText(), std::string("Device data has been read successfully."));
        QCOMPARE(dlg->dtpDate->date(), QDate(2026, 2, 1));
        // Counts every opening of the fake port, so one that was closed again would show as well.
        QCOMPARE(h->serial.opens, 0);
        // A global flag, put back so that the following tests talk over the serial port.
        gblnEthernet = false;
    }

    void theMardunSetDstWritesWithoutQuestionOrSave() {
        Open(Edition::Mardun);
        // The same answer makes the Telvik build ask about saving, so the missing question is due
        // to the edition and not to the device.
        h->device.compatibility = {2, 0, 1, 2};
        dlg->CheckDST->setChecked(true);  // begin equal to end is no refusal in this build
        dlg->CmdSetDst->click();
        QCOMPARE(h->responder.lastText(), std::string("Data has been written successfully in device."));
        QVERIFY(!h->responder.anyContains("Do you want to save"));
        QCOMPARE(h->Count(102), 0);
        QCOMPARE(h->Count(100, 14), 0);
        QCOMPARE(h->device.dst[0], uint16_t{1});
        const auto& write = h->device.requests.back();
        // The start address again, high byte first: 0x01 0x26 gives 256 + 38 = 294.
        QCOMPARE(write[2] << 8 | write[3], 294);
    }

    void overAPseudoTerminal() {
        SocatPair socat;
        if (!socat.Start()) QSKIP("socat could not make a pseudo-terminal pair");
        // The harness has its own pump, responder and transports, and its destructor uninstalls
        // the link's transports; it has to be gone before the real ones are installed below.
        dlg.reset();
        h.reset();
        QtEventPump pump;
        EventPump* previous = SetPump(&pump);
        {
            TestResponder responder;
            DeviceEmulator device;
            device.version = "06.01.002";
            device.clock = {14, 7, 2026, 9, 8, 7};
            PtyEmulatorServer server(device, socat.portB());
            QVERIFY(server.Open());
            QtSerialTransport serial;
            InstallLinkTransports(&serial, nullptr);
            ResetLinkState();
            // Gives port number 7 the path of one end of the pair; the emulator listens at the
            // other end.
            RememberComPort(7, socat.portA());
            gblnEthernet = false;
            gintPortSelection = 7;
            gbytModbusId = 1;
            frmClockSettings pty;
            pty.show();
            pty.cmdReadClock->click();
            QCOMPARE(responder.lastText(), std::string("Device data has been read successfully."));
            QCOMPARE(pty.dtpDate->date(), QDate(2026, 7, 14));
            pty.dtpTime->setTime(QTime(10, 11, 12));
            pty.cmdSetClock->click();
            QCOMPARE(responder.lastText(), std::string("Data has been written successfully in device."));
            // Register 3 is the hour, here 10 from 10:11:12.
            QCOMPARE(device.clock[3], uint16_t{10});
            // The link must not keep a pointer to `serial`, which ends with this block.
            InstallLinkTransports(nullptr, nullptr);
        }
        SetPump(previous);
    }

    void picture() {
        dlg->CheckDST->setChecked(true);
        dlg->dtpDate->setDate(QDate(2026, 12, 26));
        dlg->dtpTime->setTime(QTime(17, 30, 0));
        const QString path = SavePicture(dlg.get(), "maintenance_clock_dialog.png");
        QVERIFY(QFile::exists(path));
    }

    // Checks only that each command has a handler; the windows themselves are not opened here.
    void theCommandsAreConnected() {
        RegisterMaintenanceWindows();
        for (Command c :
             {Command::mnuTransferDeviceClock, Command::mnuConfigDeviceUtilities, Command::frmUpdateFirmware})
            QVERIFY(HasCommandHandler(c));
    }
};

QTEST_MAIN(ClockDialogTest)
#include "clock_dialog_qtest.moc"
