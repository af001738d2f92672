// The Transfer, Comm Port Settings, communication-error and password dialogs, driven by their
// control names: the program written PC > Device and read back Device > PC over a socat
// pseudo-terminal and over loopback TCP against the device emulator, in both editions; the
// dialogs' own rules; and their pictures.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QtTest/QtTest>

#include <algorithm>
#include <fstream>
#include <functional>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_areas.h"
#include "link/device_gates.h"
#include "link/device_identity.h"
#include "link/device_probe.h"
#include "link/forms/frm_communication_error_msg.h"
#include "link/forms/frm_password_check.h"
#include "link/forms/register.h"
#include "link/forms/ser_setting_form.h"
#include "link/forms/transfer_form.h"
#include "link/modbus_link.h"
#include "link/qtests/emulator_servers.h"
#include "link/testing/fake_transport.h"
#include "link/transfer_flow.h"
#include "model/file_lock.h"
#include "model/testing/program_builder.h"
#include "model/program_image.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "platform/qt/modal_testing.h"
#include "platform/qt/qt_link.h"
#include "shell/config_ini.h"
#include "shell/startup.h"
#include "simulation/link_services.h"
#include "simulation/checker.h"

using namespace lumora;
using lumora::testing::DeviceEmulator;
using lumora::testing::WhenModalOf;

namespace {

// Drives the link dialogs by their control names against a device emulator and compares the
// emulator's memory with the program's bytes. The transports, pump and socat pair belong to the
// test class and are installed once; init resets the link state before a test and cleanup closes
// the ports after it. Program, port selection, address and Modbus ID are globals that the tests
// set and the dialogs read or change. A transfer test builds a program from a seed, checks it,
// clicks a button, then examines the result, the message boxes and the bytes.
void MakeProgram(int seed) {
    NewProgramTables(gProgram);
    // Rungs the compiler takes: a contact, two joining links, wires left to right, a coil.
    for (int r = 0; r < 8; ++r)
        lumora::testing::PutRung(r, kKindInputI, 1 + (r + seed) % 6, kCoilContactor, kKindRelayM, 1 + r);
    // The seed changes the contacts above and these two bytes. Seed 3 gives contacts 4, 5, 6, 1
    // and so on, with parameters 3 and 6; seed 8 gives contacts 3, 4, 5, 6 and so on, with 3 and
    // 1. The timer byte alone would not tell those two programs apart.
    gbytTimerParams[0][2] = static_cast<uint8_t>(seed % 5);
    gbytCounterParams[1][1] = static_cast<uint8_t>((seed + 3) % 10);
}

// Copies the image out of the local object, so a result kept by a test stays as it was when
// MakeProgram later rewrites gProgram.
QByteArray ProgramBytes() {
    ProgramImage image;
    FillProgramImage(gProgram, image, 0);
    return QByteArray(reinterpret_cast<const char*>(image.data()), ProgramImage::size());
}

// Uses the system's temporary folder when LUMORA_BUILD_DIR is not set, and makes the folder on
// each call, so Picture can be called at any point of a test.
QString ScreenDir() {
    const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/link-screens";
    QDir().mkpath(dir);
    return dir;
}

void Picture(QWidget* w, const QString& name) { w->grab().save(ScreenDir() + "/" + name + ".png"); }

// Every box shown, one a line, for a failure's message.
QByteArray Boxes(const TestResponder& responder) {
    QByteArray text;
    for (const MessageRequest& box : responder.shown()) text += "[" + QByteArray::fromStdString(box.text) + "]\n";
    return text;
}

}  // namespace

// Qt Test runs initTestCase first, then init, a test and cleanup for each data row, and
// cleanupTestCase last. A slot whose name ends in _data only supplies rows to the test of the same
// name.
class TransferDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The names have to be set before the first QSettings object: its default constructor
        // picks the store from them, so removing ComPorts below clears this test program's own
        // entries and not those of an installed application.
        QCoreApplication::setOrganizationName(QStringLiteral("Lumora tests"));
        QCoreApplication::setApplicationName(QStringLiteral("link_transfer_qtest"));
        previousPump_ = SetPump(&pump_);
        InstallLinkTransports(&serial_, &tcp_);
        // The pair must be running before portA() is used below for the remembered port and the
        // port list.
        QVERIFY2(socat_.Start(), "socat could not make a pseudo-terminal pair");
        QSettings().remove(QStringLiteral("ComPorts"));
        RememberComPort(5, socat_.portA());
        const QString path = socat_.portA();
        // Replaces the system's port list with one fixed entry, so the combo box holds the same
        // items on every machine. The path is captured by value because the lister lives on after
        // this function returns.
        ser_setting_form::SetPortLister([path] { return QList<QPair<int, QString>>{{5, path}}; });
        QVERIFY(folder_.isValid());
        gstrProgramFolder = folder_.path().toStdString();
        RegisterLinkWindows();
        ConnectShellToLink();
        ConnectCompilerToLink();
    }

    // Takes the pointers to this object's transports and pump out of the link's global state while
    // the members still exist; after this, nothing installed here may be used again.
    void cleanupTestCase() {
        ser_setting_form::SetPortLister(nullptr);
        InstallLinkTransports(nullptr, nullptr);
        SetPump(previousPump_);
    }

    void init() {
        ResetLinkState();  // 9600 baud, no parity, 8 data bits, 1 stop bit
        // Port 5 was tied to the socat pair's A end in initTestCase, so a test that picks no port
        // of its own, such as passwordDialog, talks over the pseudo-terminal.
        gintPortSelection = 5;
        gbytModbusId = 1;
        gblnBigEndian = false;
        ResetProgram();
        gintModel = 1;
        gblnModified = false;
    }

    // Qt Test calls this after a failed test too. An early return from a QVERIFY therefore can't
    // leave an open port, the Ethernet flags or the Mardun edition behind for the next test.
    void cleanup() {
        CloseSerialPort();
        tcp_.Close();
        gblnEthernet = gblnEthernetConnected = false;
        SelectEdition(Edition::Telvik);
    }

    void roundTripOverPty_data() {
        QTest::addColumn<int>("edition");
        QTest::newRow("Telvik") << 0;
        QTest::newRow("Mardun") << 1;
    }

    // The user picks the COM port in Comm Port Settings, writes the program and reads it back.
    void roundTripOverPty() {
        QFETCH(int, edition);
        SelectEdition(edition == 0 ? Edition::Telvik : Edition::Mardun);
        DeviceEmulator device;
        testing::PtyEmulatorServer server(device, socat_.portB());
        QVERIFY(server.Open());
        TestResponder responder;
        // Starts from a number that the list doesn't hold, so finding 5 after OK shows that the
        // dialog stored the choice and that it wasn't left over from init.
        gintPortSelection = 0;
        {
            // The inner block destroys the dialog before the transfer starts, so the chosen
            // settings must reach the transfer through the link's globals and not through the
            // dialog.
            ser_setting_form settings;
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            QTest::qWait(20);
            auto* uart = settings.findChild<QRadioButton*>("optUART");
            auto* ports = settings.findChild<QComboBox*>("cmbCommPort");
            QVERIFY(uart && ports);
            uart->setChecked(true);
            QCOMPARE(ports->count(), 1);
            QCOMPARE(ports->itemText(0), QString("5  (%1)").arg(socat_.portA()));
            ports->setCurrentIndex(0);
            settings.findChild<QLineEdit*>("txtModbusID")->setText("1");
            QTest::mouseClick(settings.findChild<QPushButton*>("Command1"), Qt::LeftButton);
            QCOMPARE(settings.result(), int(QDialog::Accepted));
        }
        QCOMPARE(gintPortSelection, 5);
        QVERIFY(ConfigText().contains("Port:= 5"));
        RoundTrip(device, responder, edition == 0 ? "telvik-pty" : "mardun-pty");
    }

    // Shares the edition rows, so a row added there runs over both kinds of connection.
    void roundTripOverTcp_data() { roundTripOverPty_data(); }

    void roundTripOverTcp() {
        QFETCH(int, edition);
        SelectEdition(edition == 0 ? Edition::Telvik : Edition::Mardun);
        DeviceEmulator device;
        testing::TcpEmulatorServer server(device);
        QVERIFY(server.Listen());
        TestResponder responder;
        gintModel = 3;  // an X model: Read and Write Parameters are shown
        device.modelCode = 0x33;
        {
            ser_setting_form settings;
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            settings.findChild<QRadioButton*>("optEthernet")->setChecked(true);
            const char* octets[] = {"txtIPAddress", "txtIPAddress1", "txtIPAddress2", "txtIPAddress3"};
            const char* values[] = {"127", "0", "0", "1"};
            for (int k = 0; k < 4; ++k) settings.findChild<QLineEdit*>(octets[k])->setText(values[k]);
            // The server listens on a port it reports itself, so the number has to be read from it
            // and can't be a constant.
            settings.findChild<QLineEdit*>("txtPortNumber")->setText(QString::number(server.port()));
            auto* connect = settings.findChild<QPushButton*>("cmdConnect");
            QTest::mouseClick(connect, Qt::LeftButton);
            // The one button serves both ways: after a successful connect it reads Disconnect, and
            // Cancel is disabled while the connection stands.
            QCOMPARE(connect->text(), QString("Disconnect"));
            QVERIFY(gblnEthernetConnected);
            QVERIFY(!settings.findChild<QPushButton*>("CancelButton")->isEnabled());
            QVERIFY(settings.findChild<QPushButton*>("btnReadPara")->isVisible());
            // Both rows would write the same file name, so only the Telvik row saves the picture.
            if (edition == 0) Picture(&settings, "ser_setting_form-ethernet");
            // Read Parameters over the connection takes the device's settings.
            device.comm = {1, 1, 2, 1};
            // In the four values set above, the second, 1, comes back as 4800 baud and the third,
            // 2, as ODD.
            QTest::mouseClick(settings.findChild<QPushButton*>("btnReadPara"), Qt::LeftButton);
            QCOMPARE(settings.findChild<QComboBox*>("CmbBaud")->currentText(), QString("4800"));
            QCOMPARE(settings.findChild<QComboBox*>("cmbParity")->currentText(), QString("ODD"));
            device.comm = {1, 0, 0, 0};
            // This second read replaces 4800 and ODD in the boxes before OK is clicked, so OK
            // doesn't store the line settings of the first read.
            QTest::mouseClick(settings.findChild<QPushButton*>("btnReadPara"), Qt::LeftButton);
            QTest::mouseClick(settings.findChild<QPushButton*>("Command1"), Qt::LeftButton);
        }
        // With Ethernet chosen, OK stores this marker in place of a COM port number.
        QCOMPARE(gintPortSelection, kPortEthernet);
        QVERIFY(gblnEthernet);
        QCOMPARE(QString::fromStdString(gstrIpAddress), QString("127.0.0.1"));
        QVERIFY(ConfigText().contains("IP Address:= 127.0.0.1"));
        // An empty name makes RoundTrip skip its pictures; the transfer checks are the same as
        // over the pseudo-terminal.
        RoundTrip(device, responder, QString());
    }

    // The device closes its connection while the program is idle: nothing is shown, and the
    // next PC > Device connects again to the same address and port and writes the program. It
    // closes the connection in the middle of a run: the run ends through the link's failure
    // warning, which names the cause; the run after it connects again.
    void deviceClosesTheConnection() {
        DeviceEmulator device;
        testing::TcpEmulatorServer server(device);
        QVERIFY(server.Listen());
        TestResponder responder;
        // Sets by hand what the settings dialog leaves behind after a connection has been chosen,
        // so this test depends on the link and the Transfer dialog alone.
        gblnEthernet = true;
        gintPortSelection = kPortEthernet;
        gstrIpAddress = "127.0.0.1";
        glngEthernetPort = server.port();
        QVERIFY(Connect());
        // Waits with the event loop running, since the server may count the connection a little
        // after Connect() has returned.
        QTRY_COMPARE(server.connections(), 1);
        MakeProgram(5);
        CheckProgram();
        QVERIFY(gErrorRows.empty());
        const QByteArray written = ProgramBytes();
        transfer_form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* write = form.findChild<QPushButton*>("pc_to_leg");

        server.DropClient();
        // The close reaches the transport through the event loop, hence the wait. It has to be
        // seen before the click, so that the write starts on a connection already known to be
        // gone.
        QTRY_VERIFY(tcp_.State() != kTcpConnected);
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
        QCOMPARE(tcp_.State(), int(kTcpClosedByPeer));
        QTest::mouseClick(write, Qt::LeftButton);
        QVERIFY2(form.lastResult() == TransferResult::Done, responder.lastText().c_str());
        // One connection came from Connect() above, the second from the write itself, which
        // reconnected without asking.
        QCOMPARE(server.connections(), 2);
        QCOMPARE(OnDevice(device).left(written.size()), written);

        const std::string failure = std::string(kEthernetFailureText) + "\n\nThe device closed the connection.";
        responder.clear();
        // The emulator's request log already holds the first write, so the limit is counted on
        // from there: after 40 logged requests it would be 52, which falls inside the next run.
        server.closeAtRequest = static_cast<int>(device.requests.size()) + 12;
        QTest::mouseClick(write, Qt::LeftButton);
        // Accepts any result but Done; what matters is the warning checked below, with the cause
        // added after the link's general text.
        QVERIFY(form.lastResult() != TransferResult::Done);
        QVERIFY2(responder.anyContains(failure), responder.lastText().c_str());
        QVERIFY(!responder.anyContains("Port Number is busy"));

        responder.clear();
        // A new seed changes the bytes, so the last comparison can't pass on what the first write
        // left on the device.
        MakeProgram(6);
        CheckProgram();
        QTest::mouseClick(write, Qt::LeftButton);
        QVERIFY2(form.lastResult() == TransferResult::Done, responder.lastText().c_str());
        QCOMPARE(server.connections(), 3);
        QCOMPARE(OnDevice(device).left(ProgramBytes().size()), ProgramBytes());
    }

    // Something on the device's address that sends without pause, connected in Comm Port
    // Settings: PC > Device ends in one failure warning after the probe's tries, what the link
    // keeps stays within its bound, and the dialog writes the program once a device answers.
    void floodingPeerOverTcp() {
        // The int64_t is needed: 8 << 30 is 8,589,934,592, more than a 32-bit int can hold.
        testing::Flooder flooder(int64_t{8} << 30, 5000);
        QVERIFY(flooder.ListenTcp());
        TestResponder responder;
        gblnEthernet = true;
        gintPortSelection = kPortEthernet;
        gstrIpAddress = "127.0.0.1";
        glngEthernetPort = flooder.port();
        QVERIFY(Connect());
        MakeProgram(3);
        CheckProgram();
        QVERIFY(gErrorRows.empty());
        transfer_form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Highest number of unread bytes seen so far. It is updated inside the wait conditions
        // below, so it is sampled at each poll and not just once.
        size_t kept = 0;
        // The comma expression first takes a sample, then tests whether more than 16 MiB
        // (16,777,216 bytes) have been sent. By then the link has been under load for a while
        // before the transfer begins.
        QTRY_VERIFY_WITH_TIMEOUT((kept = std::max(kept, tcp_.BytesAvailable()), flooder.sent() > (16 << 20)), 4000);
        QTest::mouseClick(form.findChild<QPushButton*>("pc_to_leg"), Qt::LeftButton);
        QVERIFY(form.lastResult() != TransferResult::Done);
        // If the flood had ended first, the failure could have come from a quiet line and would
        // say nothing about a peer that never pauses.
        QVERIFY2(!flooder.finished(), "the flood ended before the transfer did");
        // The run-mode question, then the one failure warning.
        QVERIFY2(responder.shown().size() == 2, Boxes(responder).constData());
        QVERIFY(responder.shown()[0].text.find("Run Mode") != std::string::npos);
        QCOMPARE(responder.lastText(),
                 std::string(kEthernetFailureText) + "\n\nThe reply is longer than a Modbus frame.");
        // Goes on sampling until the flooder is done, so the bound checked next also covers the
        // time after the failed transfer.
        QTRY_VERIFY_WITH_TIMEOUT((kept = std::max(kept, tcp_.BytesAvailable()), flooder.finished()), 10000);
        QVERIFY2(kept <= kReceiveKeepBytes, qPrintable(QString::number(kept)));

        DeviceEmulator device;
        testing::TcpEmulatorServer server(device);
        QVERIFY(server.Listen());
        // The globals now point at the emulator, and Connect() moves the link over from the
        // flooder's port. The same form is used again, to show that a failed run leaves it able to
        // write.
        glngEthernetPort = server.port();
        QVERIFY(Connect());
        responder.clear();
        QTest::mouseClick(form.findChild<QPushButton*>("pc_to_leg"), Qt::LeftButton);
        QVERIFY2(form.lastResult() == TransferResult::Done, responder.lastText().c_str());
        QCOMPARE(OnDevice(device).left(ProgramBytes().size()), ProgramBytes());
    }

    void portGoesAwayDuringPcToDevice_data() { roundTripOverPty_data(); }

    // The pseudo-terminal goes away in the middle of PC > Device: the link's failure warning,
    // with the cause, once (not a box for every try), and the dialog's write failure after it.
    void portGoesAwayDuringPcToDevice() {
        QFETCH(int, edition);
        SelectEdition(edition == 0 ? Edition::Telvik : Edition::Mardun);
        // Uses a pair of its own because the test stops it; the shared socat_ has to stay up for
        // the tests that follow.
        testing::SocatPair line;
        QVERIFY(line.Start());
        RememberComPort(6, line.portA());
        gintPortSelection = 6;
        DeviceEmulator device;
        testing::PtyEmulatorServer server(device, line.portB());
        QVERIFY(server.Open());
        // Owns the timer callback below. That callback captures locals by reference, and since
        // this object is destroyed before them when the test returns, a callback still pending
        // then is cancelled.
        QObject context;
        int requests = 0;
        // Requests 1 to 11 return false; the twelfth returns true and ends the line. The closing
        // is put off with a zero timer, so it runs from the event loop after this callback has
        // returned and not in the middle of it.
        server.endpoint().hangUpInstead = [&] {
            if (++requests != 12) return false;
            QTimer::singleShot(0, &context, [&] {
                server.port().close();
                line.Stop();
            });
            return true;
        };
        TestResponder responder;
        MakeProgram(4);
        CheckProgram();
        QVERIFY(gErrorRows.empty());
        transfer_form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.findChild<QPushButton*>("pc_to_leg"), Qt::LeftButton);
        QCOMPARE(int(form.lastResult()), int(TransferResult::WriteFailure));
        // Shows that the line broke during the run; with fewer requests the transfer would have
        // failed earlier and for some other reason.
        QVERIFY(requests >= 12);
        const std::vector<MessageRequest> boxes = responder.shown();
        // The run-mode question, the failure warning with its cause, the write failure.
        QVERIFY2(boxes.size() == 3, Boxes(responder).constData());
        QVERIFY(boxes[0].text.find("Run Mode") != std::string::npos);
        const std::string warning =
            std::string(kSerialFailureText) + "\n\nThe serial port " + line.portA().toStdString() + " ";
        // rfind with position 0 is a test for a prefix. The expected text stops after the port's
        // path, so the wording of the cause that follows is left open.
        QVERIFY2(boxes[1].text.rfind(warning, 0) == 0, boxes[1].text.c_str());
        QCOMPARE(boxes[2].text, std::string("Unable to write data successfully in device. Please try again."));
    }

    // A password-protected device: the password dialog asks, "*" for every digit.
    void passwordDialog() {
        DeviceEmulator device;
        testing::PtyEmulatorServer server(device, socat_.portB());
        QVERIFY(server.Open());
        // The password is held as the number 42, while the dialog wants four digits, so the entry
        // that fits it is 0042.
        device.settings = {42, 0, DeviceSettingsRecord::kFlagPasswordOn, 0, 0, 0, 0, 0};
        TestResponder responder;
        MakeProgram(1);
        CheckProgram();
        transfer_form form;
        form.show();
        bool asked = false;
        WhenModalOf<frmPasswordCheck>([&](frmPasswordCheck* dialog) {
            asked = true;
            auto* box = dialog->findChild<QLineEdit*>("txtPassword");
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            QTest::keyClicks(box, "0a4.2");  // letters and the dot are dropped
            QCOMPARE(box->text(), QString("042"));
            // With three digits the dialog only shows the message and stays open, which lets this
            // same handler go on typing.
            QTest::mouseClick(dialog->findChild<QPushButton*>("Command1"), Qt::LeftButton);
            QCOMPARE(responder.lastText(), std::string("Enter 4 Digit password."));
            box->setFocus();
            // One more digit after 042 makes four, the full length, for the picture; this entry is
            // never submitted.
            QTest::keyClicks(box, "1");
            QCOMPARE(box->text(), QString("0421"));
            Picture(dialog, "frmPasswordCheck");
            // Emptied first, because the typed keys are added to what the box already holds.
            box->clear();
            QTest::keyClicks(box, "0042");
            QTest::mouseClick(dialog->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        QTest::mouseClick(form.findChild<QPushButton*>("pc_to_leg"), Qt::LeftButton);
        QVERIFY(asked);
        QCOMPARE(int(form.lastResult()), int(TransferResult::Done));
        QVERIFY(!responder.anyContains("Invalid password"));
    }

    // The communication-error dialog on the fake link: Scan Modbus ID finds the device.
    void commErrorDialogScan() {
        FakePump pump;
        DeviceEmulator device;
        testing::FakeSerialPort serial(device);
        // Only the fake serial port is installed, with no TCP transport, so the fixture's real
        // transports take no part until they are put back.
        InstallLinkTransports(&serial, nullptr);
        // The device answers to 17 while the link asks for 5. The probe therefore gets no reply
        // and opens the error dialog, and the scan has something to find.
        device.unit = 17;
        gbytModbusId = 5;
        TestResponder responder;
        bool pictured = false;
        WhenModalOf<frmCommunicationErrorMsg>([&](frmCommunicationErrorMsg* dialog) {
            QVERIFY(dialog->findChild<QLabel*>("lblCommunicationError")
                        ->text()
                        .startsWith("The communication with the device was unsuccessful because "));
            QVERIFY(!dialog->findChild<QGroupBox*>("frmeModScan")->isVisible());
            Picture(dialog, "frmCommunicationErrorMsg");
            pictured = true;
            QTest::mouseClick(dialog->findChild<QPushButton*>("btScanModbusID"), Qt::LeftButton);
        });
        // Runs the dialog inside the call: the handler armed above clicks Scan, and the probe
        // returns true once the scan has found the device.
        const bool found = ProbeDevice();
        // Put back before the checks: a failing one returns at once, and the link would then keep
        // a pointer to the local serial object.
        InstallLinkTransports(&serial_, &tcp_);
        QVERIFY(pictured);
        QVERIFY(found);
        QCOMPARE(int(gbytModbusId), 17);
        QCOMPARE(responder.lastText(), std::string("ModBus ID modified\nDevice ModBus ID =17"));
        // TakeProbeOutcome tells the caller what to do next; after a successful scan that is to go
        // on with the work.
        QCOMPARE(int(TakeProbeOutcome()), int(ProbeNext::GoOn));

        // Try Again and Cancel leave their flags for the caller.
        InstallLinkTransports(&serial, nullptr);
        // The scan has set gbytModbusId to 17, so the device must move to another ID for the next
        // probes to fail again.
        device.unit = 99;
        WhenModalOf<frmCommunicationErrorMsg>([](frmCommunicationErrorMsg* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>("btTryAgain"), Qt::LeftButton);
        });
        // The probe returns false for Try Again as well as for Cancel. Only the outcome taken
        // afterwards tells the two apart, so a caller has to read both.
        QVERIFY(!ProbeDevice());
        QCOMPARE(int(TakeProbeOutcome()), int(ProbeNext::TryAgain));
        WhenModalOf<frmCommunicationErrorMsg>([](frmCommunicationErrorMsg* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>("btCancel"), Qt::LeftButton);
        });
        QVERIFY(!ProbeDevice());
        QCOMPARE(int(TakeProbeOutcome()), int(ProbeNext::End));
        InstallLinkTransports(&serial_, &tcp_);
        // No cursor override may be left on any of the three ways out of the dialog, or the
        // pointer would keep its changed shape over the whole application.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The picture of the help page (help/images/ser_setting_form.png, from
    // <build>/screenshots/help/) shows the ports a user sees, never a path of the tests.
    void helpPagePicture() {
        TestResponder responder;
        gintModel = 1;
        gintPortSelection = 3;
        gstrIpAddress = "192.168.1.100";
        glngEthernetPort = 502;
        ser_setting_form::SetPortLister([] {
            return QList<QPair<int, QString>>{{1, "/dev/ttyS0"}, {3, "/dev/ttyUSB0"}};
        });
        const QString path = socat_.portA();
        // Restores the lister on every way out, including the early return of a failed check,
        // because later tests expect port 5 with the socat path.
        auto restore = qScopeGuard([path] {
            ser_setting_form::SetPortLister([path] { return QList<QPair<int, QString>>{{5, path}}; });
        });
        ser_setting_form settings;
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        auto* ports = settings.findChild<QComboBox*>("cmbCommPort");
        // Waits for the selection, which need not be in place at the moment the window appears.
        QTRY_COMPARE(ports->currentText(), QString("3  (/dev/ttyUSB0)"));
        QVERIFY(settings.findChild<QRadioButton*>("optUART")->isChecked());
        const QString scratch = QDir::tempPath();
        for (int i = 0; i < ports->count(); ++i)
            QVERIFY2(!ports->itemText(i).contains(scratch), qPrintable(ports->itemText(i)));
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/screenshots/help";
        QDir().mkpath(dir);
        QVERIFY(settings.grab().save(dir + "/ser_setting_form.png"));
        QVERIFY(responder.shown().empty());
    }

    // The Comm Port Settings dialog's own rules.
    void commPortRules() {
        TestResponder responder;
        gintModel = 1;
        gintPortSelection = 5;
        gstrIpAddress = "192.168.1.100";
        glngEthernetPort = 502;
        ser_setting_form settings;
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QTest::qWait(20);
        // Model 1 hides Read Parameters; roundTripOverTcp uses model 3 and finds the same button
        // visible.
        QVERIFY(!settings.findChild<QPushButton*>("btnReadPara")->isVisible());
        QCOMPARE(settings.findChild<QComboBox*>("cmbCommPort")->currentData().toInt(), 5);
        Picture(&settings, "ser_setting_form-serial");
        auto* o1 = settings.findChild<QLineEdit*>("txtIPAddress");
        auto* o2 = settings.findChild<QLineEdit*>("txtIPAddress1");
        auto* o4 = settings.findChild<QLineEdit*>("txtIPAddress3");
        auto* port = settings.findChild<QLineEdit*>("txtPortNumber");
        QCOMPARE(o1->text(), QString("192"));
        QCOMPARE(o4->text(), QString("100"));
        // Modbus ID outside 1 to 247: the dialog stays.
        auto* id = settings.findChild<QLineEdit*>("txtModbusID");
        // A refused ID leaves the dialog open, so a single dialog serves for the value below the
        // range, the one above it and the empty box.
        for (const char* bad : {"0", "248", ""}) {
            id->setText(bad);
            QTest::mouseClick(settings.findChild<QPushButton*>("Command1"), Qt::LeftButton);
            QCOMPARE(responder.lastText(), std::string("Modbus ID should be within 1 to 247"));
            QVERIFY(settings.isVisible());
        }
        // The octet boxes: three digits move on, Backspace in an empty box moves back.
        settings.findChild<QRadioButton*>("optEthernet")->setChecked(true);
        o1->clear();
        o2->clear();
        o1->setFocus();
        // The colon and the x are dropped, which leaves 192. Its third digit moves the focus to
        // the next box.
        QTest::keyClicks(o1, "1:9x2");
        QCOMPARE(o1->text(), QString("192"));
        QVERIFY(o2->hasFocus());
        // This box was cleared above; Backspace moves back only from an empty box, so the clearing
        // is part of the test.
        QTest::keyClick(o2, Qt::Key_Backspace);
        QVERIFY(o1->hasFocus());
        // Connect checks the address in order.
        struct Case {
            // a and d go into the first and last octet and p into the port box; the middle octets
            // are 0. A row passes the checks of the rows before it and fails at its own: first
            // octet 224, last octet 255, port 0, then port 70000.
            const char *a, *d, *p, *message;
        } cases[] = {
            {"224", "1", "502", "Please enter a valid IP Address between 1 to 223."},
            {"10", "255", "502", "Please enter a valid IP Address between 1 to 254."},
            {"10", "1", "0", "Please enter valid IP Address and/or Port Number"},
            {"10", "1", "70000", "Please enter a valid Port Number between 1 to 65535."},
        };
        for (const Case& c : cases) {
            o1->setText(c.a);
            o2->setText("0");
            settings.findChild<QLineEdit*>("txtIPAddress2")->setText("0");
            o4->setText(c.d);
            port->setText(c.p);
            QTest::mouseClick(settings.findChild<QPushButton*>("cmdConnect"), Qt::LeftButton);
            QCOMPARE(responder.lastText(), std::string(c.message));
        }
        QVERIFY(o1->text().isEmpty() || o1->text() == "10");
        // None of the refused addresses may have led to a connection.
        QVERIFY(!gblnEthernetConnected);
    }

    // The COM port in use is listed in its place with its path, also when the system does not
    // list it, and stays chosen; OK keeps it.
    void commPortListKeepsThePortInUse() {
        QTemporaryDir dir;
        // Remembers a path for port 20 that the lister doesn't report, so the dialog can know it
        // only from the stored settings.
        RememberComPort(20, dir.path() + "/ttyA");
        struct Case {
            // The list is ordered by number: port 20 comes after 5, and port 3 before it. Port 3
            // has no remembered path and gets /dev/ttyS2, one below its number. Port 5 is already
            // in the list and must not appear twice.
            int port;
            QStringList items;
        } cases[] = {
            {20, {QString("5  (%1)").arg(socat_.portA()), QString("20  (%1)").arg(dir.path() + "/ttyA")}},
            {3, {"3  (/dev/ttyS2)", QString("5  (%1)").arg(socat_.portA())}},
            {5, {QString("5  (%1)").arg(socat_.portA())}},
        };
        TestResponder responder;
        for (const Case& c : cases) {
            gintPortSelection = c.port;
            ser_setting_form settings;
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            auto* ports = settings.findChild<QComboBox*>("cmbCommPort");
            QStringList items;
            for (int k = 0; k < ports->count(); ++k) items << ports->itemText(k);
            QCOMPARE(items, c.items);
            QTRY_COMPARE(ports->currentData().toInt(), c.port);
            if (c.port == 20) Picture(&settings, "ser_setting_form-port-not-listed");
            QTest::mouseClick(settings.findChild<QPushButton*>("Command1"), Qt::LeftButton);
            QCOMPARE(settings.result(), int(QDialog::Accepted));
            QCOMPARE(gintPortSelection, c.port);
            // The line ends on both sides make this match a whole line, so 5 is not found in 50,
            // nor Port at the end of a longer key.
            QVERIFY(ConfigText().contains(QString("\r\nPort:= %1\r\n").arg(c.port)));
        }
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
        // The entry for port 20 points into a folder that is deleted when this test ends, so it
        // must not stay in the settings.
        QSettings().remove(QStringLiteral("ComPorts/COM20"));
    }

    // OK keeps the IDs the program itself uses: 1 to 247 and 254 (a device never set, the
    // shipped Config.ini's ID); every other value gets the range message and the dialog
    // stays. Write Parameters gives a device only 1 to 247.
    void okKeepsTheModbusIdsTheProgramUses() {
        TestResponder responder;
        struct Case {
            const char* text;
            bool accepted;
        } cases[] = {{"1", true},    {"247", true},  {"254", true},  {"0", false}, {"248", false},
                     {"253", false}, {"255", false}, {"999", false}, {"", false}};
        for (const Case& c : cases) {
            // Set back for each row, so an accepted value can't be left over from the row before
            // and a refused one can be seen to change nothing.
            gbytModbusId = 1;
            responder.clear();
            // A new dialog for each row, because an accepted OK closes it.
            ser_setting_form settings;
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            settings.findChild<QLineEdit*>("txtModbusID")->setText(c.text);
            QTest::mouseClick(settings.findChild<QPushButton*>("Command1"), Qt::LeftButton);
            if (c.accepted) {
                QVERIFY2(responder.shown().empty(), c.text);
                QCOMPARE(settings.result(), int(QDialog::Accepted));
                QCOMPARE(int(gbytModbusId), QString(c.text).toInt());
                QVERIFY(ConfigText().contains(QString("\r\nModbusID:= %1\r\n").arg(c.text)));
            } else {
                // 999 is among these values because cut down to a byte it would become 231, an ID
                // within the range; the number has to be checked before it is narrowed.
                QCOMPARE(responder.lastText(), std::string("Modbus ID should be within 1 to 247"));
                QVERIFY2(settings.isVisible(), c.text);
                QCOMPARE(int(gbytModbusId), 1);
            }
        }
        // The device itself is never given 254.
        gintModel = 3;
        responder.clear();
        ser_setting_form settings;
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        settings.findChild<QLineEdit*>("txtModbusID")->setText("254");
        // OK took 254 in the table above, but Write Parameters refuses it. No emulator listens in
        // this test, so the ID has to be checked before the device is asked for anything.
        QTest::mouseClick(settings.findChild<QPushButton*>("btnWritePara"), Qt::LeftButton);
        QCOMPARE(responder.lastText(), std::string("Modbus ID should be within 1 to 247"));
    }

    // OK gives the serial control the chosen settings at once. Read Parameters talks at 9600
    // baud, no parity, one stop bit, and leaves the settings it read (in memory) on the
    // control, also after Cancel.
    void commPortSettingsReachTheSerialControl() {
        DeviceEmulator device;
        testing::PtyEmulatorServer server(device, socat_.portB());
        QVERIFY(server.Open());
        TestResponder responder;
        gintModel = 3;
        {
            ser_setting_form settings;
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            // The boxes are set by index: 2 stands for 2400 baud, 2 for ODD and 1 for two stop
            // bits, as the comparison after OK shows.
            settings.findChild<QComboBox*>("CmbBaud")->setCurrentIndex(2);
            settings.findChild<QComboBox*>("cmbParity")->setCurrentIndex(2);
            settings.findChild<QComboBox*>("cmbStop")->setCurrentIndex(1);
            QTest::mouseClick(settings.findChild<QPushButton*>("Command1"), Qt::LeftButton);
            QCOMPARE(settings.result(), int(QDialog::Accepted));
        }
        // The parentheses around the value are needed: the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        QCOMPARE(serial_.Settings(), (SerialLine{2400, SerialParity::Odd, 8, 2}));
        QVERIFY(ConfigText().contains("\r\nStrBaudRate:= 2400\r\n"));
        QVERIFY(ConfigText().contains("\r\nStrParity:= ODD\r\n"));
        device.comm = {1, 1, 0, 0};  // 4800 baud, no parity, one stop bit
        {
            ser_setting_form settings;
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            QTest::qWait(20);
            // At this point the control still holds 2400 baud, odd parity and two stop bits from
            // the first dialog, so the read can succeed only if it changes the line first.
            QTest::mouseClick(settings.findChild<QPushButton*>("btnReadPara"), Qt::LeftButton);
            QCOMPARE(responder.lastText(), std::string("Device data has been read successfully."));
            QCOMPARE(settings.findChild<QComboBox*>("CmbBaud")->currentText(), QString("4800"));
            QCOMPARE(settings.findChild<QComboBox*>("cmbParity")->currentText(), QString("NONE"));
            QTest::mouseClick(settings.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
        }
        // The control and Config.ini are meant to differ here: the control has the 4800 baud read
        // from the device, while the file keeps the 2400 of the last OK.
        QCOMPARE(serial_.Settings(), (SerialLine{4800, SerialParity::None, 8, 1}));
        QVERIFY2(ConfigText().contains("\r\nStrBaudRate:= 2400\r\n"), "Cancel writes nothing");
    }

private:
    // Reads the file anew on each call, so a test sees what the last OK wrote. The line ends are
    // kept, since the tests search for \r\n, and a file that can't be opened gives an empty text.
    QString ConfigText() const {
        std::ifstream in(ConfigIniPath());
        return QString::fromStdString(std::string((std::istreambuf_iterator<char>(in)), {}));
    }

    // The device's ladder and block data areas, in the program image's order.
    static QByteArray OnDevice(const DeviceEmulator& device) {
        QByteArray bytes(reinterpret_cast<const char*>(device.ladder.data()), int(device.ladder.size()));
        // The order, ladder first and then block data, must match the program image. Callers cut
        // the result to the image's length before comparing, so what the device holds beyond it is
        // ignored.
        bytes.append(reinterpret_cast<const char*>(device.blockData.data()), int(device.blockData.size()));
        return bytes;
    }

    // PC > Device then Device > PC through the Transfer dialog; `pictures` names the
    // screenshots taken while the two runs go on.
    void RoundTrip(DeviceEmulator& device, TestResponder& responder, const QString& pictures) {
        MakeProgram(3);
        CheckProgram();  // as the editor does after every edit
        // Prints the rows before the check below, which would only say that the list isn't empty.
        for (const ErrorRow& row : gErrorRows)
            qWarning("%s %s %s", row.severity.c_str(), row.line.c_str(), row.description.c_str());
        QVERIFY(gErrorRows.empty());
        const QByteArray written = ProgramBytes();
        transfer_form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* write = form.findChild<QPushButton*>("pc_to_leg");
        auto* read = form.findChild<QPushButton*>("leg_to_pc");
        auto* stop = form.findChild<QPushButton*>("cmd_stop");
        auto* status = form.findChild<QLabel*>("Label1");
        // While a run goes on only Stop is usable; the picture is taken when the bar has moved.
        bool sawRun = false, pictured = false;
        auto* bar = form.findChild<QProgressBar*>("prgBar");
        // mouseClick returns only after the whole run, so the dialog's state during the run can be
        // seen only from a timer that fires while the transfer lets events through.
        QTimer during;
        during.setInterval(50);
        const auto watch = [&](const QString& name) {
            // All three conditions must hold at the same tick: Stop visible, and both the write
            // button and Command2 disabled.
            if (stop->isVisible() && !write->isEnabled() && !form.findChild<QPushButton*>("Command2")->isEnabled())
                sawRun = true;
            // The division is between integers: with a maximum of 100 the limit is 33, so the bar
            // has to show at least 34.
            if (!pictured && bar->isVisible() && bar->value() > bar->maximum() / 3) {
                pictured = true;
                // The flag above is set even when no picture is wanted, so the check that the bar
                // moved works for the TCP runs too.
                if (!pictures.isEmpty()) Picture(&form, name + pictures);
            }
        };
        QObject::connect(&during, &QTimer::timeout, [&] { watch("transfer_form-pc-to-device-"); });
        during.start();
        QTest::mouseClick(write, Qt::LeftButton);
        QVERIFY2(form.lastResult() == TransferResult::Done, responder.lastText().c_str());
        QVERIFY(sawRun);
        QVERIFY(!stop->isVisible());
        QVERIFY(write->isEnabled() && read->isEnabled());
        QCOMPARE(status->text(), QString("Data has been written successfully in device."));
        QCOMPARE(OnDevice(device).left(written.size()), written);
        QCOMPARE(int(device.mode), 1);  // the user's Yes to run mode

        // Overwrites the program in memory with another seed, so the read has something to
        // restore.
        MakeProgram(8);
        // Cleared so that the check after the read shows the read itself marking the program as
        // modified.
        gblnModified = false;
        // Makes sure the two programs differ; otherwise the comparison after the read would pass
        // even if nothing had been read.
        QVERIFY(ProgramBytes() != written);
        QVERIFY(pictured);
        during.stop();
        // Without this the first callback would stay connected beside the second and could take
        // the picture of the read under the name of the write.
        QObject::disconnect(&during, nullptr, nullptr, nullptr);
        pictured = sawRun = false;
        QObject::connect(&during, &QTimer::timeout, [&] { watch("transfer_form-device-to-pc-"); });
        during.start();
        QTest::mouseClick(read, Qt::LeftButton);
        QVERIFY2(form.lastResult() == TransferResult::Done, responder.lastText().c_str());
        // Both flags were reset above, so they speak for the read alone.
        QVERIFY(sawRun && pictured);
        // The whole image must come back byte for byte, not only the parts that the seed changes.
        QCOMPARE(ProgramBytes(), written);
        QVERIFY(gblnModified);
        QCOMPARE(status->text(), QString("Device data has been read successfully."));
        QCOMPARE(responder.lastText(), std::string("The program has been read successfully."));
        if (!pictures.isEmpty()) Picture(&form, "transfer_form-done-" + pictures);
    }

    // These are members because the link keeps pointers to the pump and the transports from
    // initTestCase until cleanupTestCase takes them out again, across all tests in between.
    QtEventPump pump_;
    // The pump that was in place before, handed back at the end.
    EventPump* previousPump_ = nullptr;
    QtSerialTransport serial_;
    QtTcpTransport tcp_;
    // The link opens end A of the pair as its COM port, and the emulator's server opens end B.
    testing::SocatPair socat_;
    // Serves as the program folder for the whole run; QTemporaryDir deletes it with its contents
    // when this object is destroyed.
    QTemporaryDir folder_;
};

// Creates the application object that the widgets need and runs the tests. The .moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TransferDialogTest)
#include "transfer_qtest.moc"
