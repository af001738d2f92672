// The device utilities dialog against the device emulator: every password entry is checked
// against the settings record read afresh before the device is stopped, removing the password
// keeps only flag bits 0, 2 and 3, Start and Stop pass the password gate, and Set mode writes the backlight.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QtTest>

#include "link/qtests/emulator_servers.h"
#include "maintenance/forms/tests/dialog_fixture.h"
#include "platform/qt/qt_link.h"
#include "maintenance/forms/frm_device_utilities.h"

using namespace lumora;
using namespace lumora::testing;

// Each test clicks the real buttons of a frmDeviceUtilities window and then compares the emulated
// device's mode and settings bytes with the last message shown. Open builds a fresh harness and
// window, which init does before every test and some tests repeat for another edition, model or
// link. Answers and passwords the window will ask for are queued in the harness before the click
// that needs them. A mode still at 1 after a click shows that the device was not stopped, 3 that
// it was. The pseudo-terminal test drops the harness and sets up its own pump, responder, emulator
// and serial transport.
class UtilitiesDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogHarness> h;
    // Declared after the harness, so it is destroyed first; the window never outlives the device
    // and responder it works with. Open and cleanup reset the two in the same order.
    std::unique_ptr<frmDeviceUtilities> dlg;

    void Open(Edition edition = Edition::Telvik, int model = 1) {
        dlg.reset();
        h.reset();
        // Edition and model are set while no window exists, so both its constructor and show() see
        // the new values.
        SelectEdition(edition);
        gintModel = static_cast<int16_t>(model);
        h = std::make_unique<DialogHarness>();
        h->device.mode = 1;  // running
        dlg = std::make_unique<frmDeviceUtilities>();
        dlg->show();
    }
    // The record carries the password low byte first: 1234 is 0x04D2, so settings[0] holds 0xD2
    // and settings[1] holds 0x04.
    int16_t DevicePassword() const { return static_cast<int16_t>(h->device.settings[0] | h->device.settings[1] << 8); }
    void Type(QLineEdit* box, const char* digits) { box->setText(digits); }

private slots:
    void init() { Open(); }
    // Qt Test calls this after a failed check too, so a test that ends early still hands the
    // default edition and model to the next one.
    void cleanup() {
        dlg.reset();
        h.reset();
        gintModel = 1;
        SelectEdition(Edition::Telvik);
    }

    void controlsAndTheNarrowWindowOfAModelWithoutBacklight() {
        for (const char* name :
             {"SetPasswordButton", "RemovePassswordButton", "txtNewPass", "txtConfirmPass", "txtOldPass",
              "OKPasswordButton", "CancelPasswordButton", "OptAuto", "optOn", "optOff", "SetModeButton",
              "btnDeviceStart", "btnDeviceStop", "Command1", "Command3", "Label1", "Label3", "Label6"})
            QVERIFY2(dlg->findChild<QWidget*>(name), name);
        QVERIFY(dlg->OptAuto->isChecked());
        QVERIFY(!dlg->txtNewPass->isVisible());
        // Kept as a number because Open replaces this window in the loop below.
        const int wide = dlg->width();
        QString path = SavePicture(dlg.get(), "maintenance_utilities_dialog.png");
        QVERIFY(QFile::exists(path));
        for (Edition edition : {Edition::Telvik, Edition::Mardun}) {
            Open(edition, 2);
            QVERIFY(!dlg->SetModeButton->isVisible());
            QVERIFY(!dlg->Label6->isVisible());
            // Both editions hide the button, but its enabled state still differs: enabled under
            // Mardun, disabled under Telvik. Visibility alone would miss that.
            QCOMPARE(dlg->SetModeButton->isEnabled(), edition == Edition::Mardun);
            QVERIFY(dlg->width() < wide);
            // The Start button takes over the hidden button's horizontal place, which is what lets
            // the window shrink.
            QCOMPARE(dlg->btnDeviceStart->x(), dlg->SetModeButton->x());
        }
        path = SavePicture(dlg.get(), "maintenance_utilities_dialog_narrow.png");
        QVERIFY(QFile::exists(path));
    }

    void setPasswordOnADeviceWithoutOne() {
        dlg->SetPasswordButton->click();
        QVERIFY(dlg->PasswordPanelOpen());
        QVERIFY(dlg->txtNewPass->isVisible());
        QVERIFY(!dlg->txtOldPass->isVisible());
        QVERIFY(!dlg->btnDeviceStart->isEnabled());
        // Four zeros are refused before anything happens to the device.
        Type(dlg->txtNewPass, "0000");
        Type(dlg->txtConfirmPass, "0000");
        dlg->OKPasswordButton->click();
        QCOMPARE(h->responder.lastText(), std::string("Invalid password. "));
        QCOMPARE(int(h->device.mode), 1);
        QVERIFY(dlg->PasswordPanelOpen());
        // A leading zero: stored as the number without it.
        Type(dlg->txtNewPass, "0420");
        Type(dlg->txtConfirmPass, "0420");
        // Queued ahead of the click because click() runs the whole exchange, question included,
        // before it returns.
        h->responder.Answer(MsgAnswer::Yes);  // the run-mode question
        dlg->OKPasswordButton->click();
        QCOMPARE(h->responder.lastText(), std::string("Password has been set successfully."));
        QCOMPARE(DevicePassword(), int16_t{420});
        // Bit 1 marks the password as enabled. The number alone is not enough, since the gate goes
        // by the flag.
        QVERIFY(h->device.settings[2] & 2);
        QCOMPARE(int(h->device.mode), 3);
        QVERIFY(!dlg->PasswordPanelOpen());
        // The panel of a protected device asks for all three.
        dlg->SetPasswordButton->click();
        QVERIFY(dlg->txtOldPass->isVisible());
        QVERIFY(QFile::exists(SavePicture(dlg.get(), "maintenance_utilities_password_panel.png")));
        dlg->CancelPasswordButton->click();
        QVERIFY(dlg->btnDeviceStart->isEnabled());
    }

    void aWrongOldPasswordIsRefusedBeforeTheDeviceStops() {
        h->ProtectDevice(1234);
        dlg->SetPasswordButton->click();
        QVERIFY(dlg->txtOldPass->isVisible());
        Type(dlg->txtOldPass, "1233");
        Type(dlg->txtNewPass, "5555");
        // New and confirmed passwords agree here, so the old one, off by a single digit, is the
        // only possible reason for the refusal.
        Type(dlg->txtConfirmPass, "5555");
        dlg->OKPasswordButton->click();
        QCOMPARE(h->responder.lastText(), std::string("Please enter correct Old Password. "));
        QCOMPARE(int(h->device.mode), 1);
        QCOMPARE(DevicePassword(), int16_t{1234});
        // The refused entry is left selected, so the next digits typed replace it.
        QCOMPARE(dlg->txtOldPass->selectedText(), QString("1233"));
        // A confirmation that differs: also before the stop.
        Type(dlg->txtOldPass, "1234");
        Type(dlg->txtConfirmPass, "5556");
        dlg->OKPasswordButton->click();
        QCOMPARE(h->responder.lastText(), std::string("Please enter correct Confirm Password."));
        QCOMPARE(int(h->device.mode), 1);
        // No to the run-mode question: nothing is written.
        Type(dlg->txtConfirmPass, "5555");
        // All three entries are now right, so the click gets as far as the question and No is what
        // ends it.
        h->responder.Answer(MsgAnswer::No);
        dlg->OKPasswordButton->click();
        QCOMPARE(DevicePassword(), int16_t{1234});
        QVERIFY(dlg->PasswordPanelOpen());
    }

    void removingThePasswordKeepsOnlyFlagBitsZeroTwoAndThree() {
        h->ProtectDevice(1234);
        h->device.settings[2] = 0xFF;  // every flag on, bit 4 and the password's bit 1 among them
        h->device.settings[3] = 2;
        dlg->RemovePassswordButton->click();
        QVERIFY(dlg->txtOldPass->isVisible());
        QVERIFY(!dlg->txtNewPass->isVisible());
        Type(dlg->txtOldPass, "1234");
        h->responder.Answer(MsgAnswer::Yes);
        dlg->OKPasswordButton->click();
        QCOMPARE(h->responder.lastText(), std::string("Password has been removed successfully."));
        QCOMPARE(DevicePassword(), int16_t{0});
        // 0xFF masked with bits 0, 2 and 3 (1 + 4 + 8) gives 0x0D. Bit 1 is gone with the rest,
        // which is why the second removal below finds no password.
        QCOMPARE(int(h->device.settings[2]), 0x0D);
        QCOMPARE(int(h->device.settings[3]), 2);

        // Emptied so that the next text can only come from the second click.
        h->responder.clear();
        dlg->RemovePassswordButton->click();
        QCOMPARE(h->responder.lastText(), std::string("Password is not enabled in the device."));
        QVERIFY(!dlg->PasswordPanelOpen());
    }

    void startAndStopPassThePasswordGate() {
        h->ProtectDevice(1234);
        // One entry is used per ask: the first Stop gets the wrong 1111 and leaves the device
        // running, the second gets 1234.
        h->passwords = {std::optional<int16_t>(1111), std::optional<int16_t>(1234)};
        dlg->btnDeviceStop->click();
        QCOMPARE(h->passwordAsks, 1);
        QCOMPARE(int(h->device.mode), 1);
        dlg->btnDeviceStop->click();
        QCOMPARE(int(h->device.mode), 3);
        // Without a password the gate lets them through without asking.
        h->device.settings[2] = 0;
        // Only the flag byte was cleared; the password bytes still hold 1234. Start going through
        // without a third ask shows that the gate looks at the flag.
        dlg->btnDeviceStart->click();
        QCOMPARE(int(h->device.mode), 1);
        QCOMPARE(h->passwordAsks, 2);
        QVERIFY(dlg->Command3->isEnabled());
    }

    void setModeWritesTheChosenBacklight() {
        h->device.settings[3] = 0;
        // A marker in the byte after the backlight, to show that writing the mode leaves its
        // neighbour alone.
        h->device.settings[4] = 5;
        dlg->optOff->setChecked(true);
        h->responder.Answer(MsgAnswer::Yes);
        dlg->SetModeButton->click();
        QCOMPARE(h->responder.lastText(), std::string("Backlight mode has been set successfully. "));
        // optOff is stored as 2; the pseudo-terminal test below sees optOn stored as 1.
        QCOMPARE(int(h->device.settings[3]), 2);
        QCOMPARE(int(h->device.settings[4]), 5);  // the rest as read
        QCOMPARE(int(h->device.mode), 3);
        // A device of the other display kind: refused before the stop.
        h->device.mode = 1;
        h->device.modelCode = 0x32;
        h->responder.clear();
        dlg->SetModeButton->click();
        QVERIFY(h->responder.anyContains("Please select proper model"));
        // The mode was put back to 1 above because the successful write had left it at 3;
        // otherwise this check could not tell a refusal from a stop.
        QCOMPARE(int(h->device.mode), 1);
    }

    void overAPseudoTerminal() {
        SocatPair socat;
        if (!socat.Start()) QSKIP("socat could not make a pseudo-terminal pair");
        dlg.reset();
        h.reset();
        QtEventPump pump;
        EventPump* previous = SetPump(&pump);
        {
            // The inner scope makes the window, transport and emulator server go away while the Qt
            // pump is still installed.
            TestResponder responder;
            DeviceEmulator device;
            device.mode = 1;
            PtyEmulatorServer server(device, socat.portB());
            QVERIFY(server.Open());
            QtSerialTransport serial;
            InstallLinkTransports(&serial, nullptr);
            ResetLinkState();
            // Port number 8 is tied to one end of the pair, while the emulator server listens on
            // the other.
            RememberComPort(8, socat.portA());
            gblnEthernet = false;
            gintPortSelection = 8;
            gbytModbusId = 1;
            gblnBigEndian = false;
            frmDeviceUtilities window;
            window.show();
            window.btnDeviceStop->click();
            QCOMPARE(int(device.mode), 3);
            window.optOn->setChecked(true);
            responder.Answer(MsgAnswer::Yes);
            window.SetModeButton->click();
            QCOMPARE(responder.lastText(), std::string("Backlight mode has been set successfully. "));
            QCOMPARE(int(device.settings[3]), 1);
            // Unhooked while the transport still exists, so the link is not left pointing at a
            // destroyed local.
            InstallLinkTransports(nullptr, nullptr);
        }
        SetPump(previous);
    }

    void noLinkBufferKeepsThePasswordOnceTheExchangeEnds() {
        // The password's two bytes as the settings record carries them: 9173 = 0x23D5.
        const auto holdsPassword = [](const std::vector<uint8_t>& buffer, int16_t password) {
            const uint8_t low = static_cast<uint8_t>(password & 0xFF), high = static_cast<uint8_t>(password >> 8);
            // Everything the buffer has held counts, also past its present size.
            const uint8_t* bytes = buffer.data();
            // Comparing i + 1 with the capacity avoids a subtraction that would wrap round for a
            // capacity of 0.
            for (size_t i = 0; bytes && i + 1 < buffer.capacity(); ++i)
                if (bytes[i] == low && bytes[i + 1] == high) return true;
            return false;
        };
        const auto anyHolds = [&](int16_t password) {
            return holdsPassword(gbytSendBuffer, password) || holdsPassword(gbytSerialReply, password) ||
                   holdsPassword(gbytEthernetReply, password);
        };
        for (bool ethernet : {false, true}) {
            Open();
            h->ProtectDevice(9173);
            if (ethernet) {
                gblnEthernet = true;
                gintPortSelection = kPortEthernet;
                gstrIpAddress = "192.168.1.10";
                glngEthernetPort = 502;
                QVERIFY(lumora::Connect());
            }
            // Names the link in the failure message, since both rounds run the same checks.
            const QByteArray link = ethernet ? "Ethernet" : "serial";
            // Set password, then Cancel: the record was read and nothing else happened.
            dlg->SetPasswordButton->click();
            QVERIFY(dlg->PasswordPanelOpen());
            QVERIFY2(!anyHolds(9173), link);
            dlg->CancelPasswordButton->click();
            QVERIFY2(!anyHolds(9173), link);
            // Stop passes the password gate, which reads the record.
            h->passwords = {std::optional<int16_t>(9173)};
            dlg->btnDeviceStop->click();
            // A stopped device proves that the gate accepted 9173, so the record really was read
            // before the buffers are searched.
            QCOMPARE(int(h->device.mode), 3);
            QVERIFY2(!anyHolds(9173), link);
            // A new password written: neither the old one nor the new one stays.
            dlg->SetPasswordButton->click();
            Type(dlg->txtOldPass, "9173");
            Type(dlg->txtNewPass, "7618");  // 0x1DC2
            Type(dlg->txtConfirmPass, "7618");
            h->responder.Answer(MsgAnswer::Yes);
            dlg->OKPasswordButton->click();
            QCOMPARE(h->responder.lastText(), std::string("Password has been set successfully."));
            QCOMPARE(DevicePassword(), int16_t{7618});
            QVERIFY2(!anyHolds(9173) && !anyHolds(7618), link);
            dlg.reset();
            // Closing the window must not bring the new password back into a buffer either.
            QVERIFY2(!anyHolds(7618), link);
            // Neither Open nor cleanup sets this flag itself, so it is put back here for the tests
            // that follow.
            gblnEthernet = false;
        }
    }

    void cancelDropsThePanelAndSendsNothing() {
        dlg->SetPasswordButton->click();
        // Counted after the panel has opened, because opening it reads the record; only requests
        // caused by Cancel could change the number.
        const size_t sent = h->device.requests.size();
        dlg->CancelPasswordButton->click();
        QVERIFY(!dlg->PasswordPanelOpen());
        QVERIFY(dlg->SetPasswordButton->isVisible());
        QCOMPARE(h->device.requests.size(), sent);
    }
};

// Supplies a main that creates the application object and runs the private slots as tests, with
// init and cleanup around each. The moc file is included because the Q_OBJECT class is defined in
// this source file, not in a header.
QTEST_MAIN(UtilitiesDialogTest)
#include "utilities_dialog_qtest.moc"
