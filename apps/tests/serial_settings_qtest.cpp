// The serial settings of Config.ini through the whole program, as the two entry points register
// it: both programs start from the shipped Config.ini and from one with other settings, and the
// serial control the program installed opens the port (the near end of a pseudo-terminal pair,
// the device emulator at the far end) with the file's settings; Options > Comm Port OK and a
// Config.ini rewrite give the control new settings at once; File > Update Firmware with the
// shipped file passes the settings check and flashes the bootloader emulator.
#include "apps/register_windows.h"
#include "link/comm_settings.h"
#include "link/device_probe.h"
#include "link/modbus_link.h"
#include "link/qtests/emulator_servers.h"
#include "link/testing/fake_transport.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/firmware_series.h"
#include "maintenance/firmware_update.h"
#include "maintenance/testing/boot_line.h"
#include "maintenance/testing/bootloader_emulator.h"
#include "platform/pump.h"
#include "platform/qt/qt_link.h"
#include "shell/forms/tests/shell_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>

using namespace lumora;
using namespace lumora::testing;

namespace {

constexpr int kCom = 1;  // the shipped file's port

// The shipped file with other serial settings in its own lines.
std::string WithSerial(std::string text, const char* baud, const char* parity, const char* stop) {
    const auto put = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    put("\r\nBaudRate:= 0\r\nStrBaudRate:= 9600\r\n", std::string("\r\n") + baud + "\r\n");
    put("\r\nParity:= 0\r\nStrParity:= NONE\r\n", std::string("\r\n") + parity + "\r\n");
    put("\r\nStopBit:= 0\r\nStrStopBit:= 1\r\n", std::string("\r\n") + stop + "\r\n");
    return text;
}

std::string ShippedText() { return ReadAll(LUMORA_SHIPPED_CONFIG); }

// The file of a user who has run the program before (no first-run dialog, so start-up writes
// no Config.ini) with 4800 baud, even parity and two stop bits.
std::string Config4800Even2() {
    std::string text = ShippedText();
    const size_t at = text.find("LanguageDlg:= 0");
    if (at != std::string::npos) text.replace(at, 15, "LanguageDlg:= 1");
    return WithSerial(text, "BaudRate:= 1\r\nStrBaudRate:= 4800", "Parity:= 1\r\nStrParity:= EVEN",
                      "StopBit:= 1\r\nStrStopBit:= 2");
}

void WriteText(const std::string& path, const std::string& text) {
    QFile f(Q(path));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

// The shipped file holds LanguageDlg 0: the first-run language dialog comes first.
void AnswerTheLanguageDialog() {
    WhenModal("frmSelectLanguage", [](QWidget* d) { d->findChild<QPushButton*>("cmdOK")->click(); });
}

QtSerialTransport* ProgramSerial() { return dynamic_cast<QtSerialTransport*>(InstalledSerialTransport()); }

}  // namespace

class SerialSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;  // the COM table of this test only

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        RegisterSubsystemWindows();
        // The program's own serial control and TCP client on the Qt event loop, as start-up
        // installs them.
        InstallQtLinkServices();
    }

    void startupOpensThePortWithTheFilesSettings_data() {
        QTest::addColumn<bool>("mardun");
        QTest::addColumn<bool>("shipped");
        QTest::addColumn<uint>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        for (bool mardun : {false, true}) {
            const char* edition = mardun ? "Mardun" : "Telvik";
            QTest::newRow(qPrintable(QString("%1 shipped").arg(edition)))
                << mardun << true << 9600u << int(QSerialPort::NoParity) << int(QSerialPort::OneStop);
            QTest::newRow(qPrintable(QString("%1 4800 even 2").arg(edition)))
                << mardun << false << 4800u << int(QSerialPort::EvenParity) << int(QSerialPort::TwoStop);
        }
    }
    // The device clock is read over the pseudo-terminal pair after a start-up from the file;
    // the program's serial control opened the port with the file's settings.
    void startupOpensThePortWithTheFilesSettings() {
        QFETCH(bool, mardun);
        QFETCH(bool, shipped);
        QFETCH(uint, baud);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        SocatPair socat;
        QVERIFY2(socat.Start(), "socat could not make a pseudo-terminal pair");
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        WriteText(run.Path("Config.ini"), shipped ? ShippedText() : Config4800Even2());
        // Another process's last settings must not count.
        gCommSettings.line = SerialLine{1200, SerialParity::Odd, 8, 1};
        ApplySerialSettings();
        if (shipped) AnswerTheLanguageDialog();
        QCOMPARE(run.Start(), 0);
        QtSerialTransport* serial = ProgramSerial();
        QVERIFY(serial);
        const SerialLine expected{baud, SerialParity(parity == QSerialPort::EvenParity ? 1 : 0), 8,
                                  uint8_t(stopBits == QSerialPort::TwoStop ? 2 : 1)};
        QCOMPARE(serial->Settings(), expected);

        RememberComPort(kCom, socat.portA());
        DeviceEmulator device;
        device.unit = mardun ? 247 : 254;  // the file's ID (the Mardun reader lowers 254 to 247)
        device.version = mardun ? "05.01.002" : "06.01.002";
        device.clock = {14, 7, 2026, 9, 8, 7};
        PtyEmulatorServer server(device, socat.portB());
        QVERIFY(server.Open());
        bool read = false;
        WhenModal("frmClockSettings", [&](QWidget* d) {
            d->findChild<QPushButton*>("cmdReadClock")->click();
            read = run.responder.anyContains("Device data has been read successfully.");
            d->close();
        });
        run.Trigger("mnuTransferDeviceClock");
        QVERIFY2(read, run.responder.lastText().c_str());
        QVERIFY(device.requests.size() >= 1);
        // The port was opened with the file's baud rate, parity, 8 data bits and stop bits.
        const QtSerialTransport::OpenedPort& port = serial->port();
        QCOMPARE(port.portName, socat.portA());
        QCOMPARE(port.line, expected);
        QSettings().remove("ComPorts");
    }

    void newSettingsReachThePortAtOnce_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }
    // Options > Comm Port OK, and any later rewrite of Config.ini (here the device probe's
    // other Modbus ID, or the language), give the serial control the settings in memory.
    void newSettingsReachThePortAtOnce() {
        QFETCH(bool, mardun);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        WriteText(run.Path("Config.ini"), Config4800Even2());
        QCOMPARE(run.Start(), 0);
        QtSerialTransport* serial = ProgramSerial();
        QVERIFY(serial);
        QCOMPARE(serial->Settings(), (SerialLine{4800, SerialParity::Even, 8, 2}));

        WhenModal("ser_setting_form", [](QWidget* d) {
            d->findChild<QComboBox*>("CmbBaud")->setCurrentIndex(3);
            d->findChild<QComboBox*>("cmbParity")->setCurrentIndex(2);
            d->findChild<QComboBox*>("cmbStop")->setCurrentIndex(0);
            d->findChild<QPushButton*>("Command1")->click();
        });
        run.Trigger("mnuOptionCommPort");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QCOMPARE(serial->Settings(), (SerialLine{1200, SerialParity::Odd, 8, 1}));
        const std::string written = ReadAll(Q(run.Path("Config.ini")));
        QVERIFY(written.find("\r\nBaudRate:= 3\r\nStrBaudRate:= 1200\r\n") != std::string::npos);
        QVERIFY(written.find("\r\nParity:= 2\r\nStrParity:= ODD\r\n") != std::string::npos);

        // Settings changed in memory (as Read Parameters leaves them) reach the control with
        // the next Config.ini write.
        SetSerialChoice(gCommSettings, 2, 1, 1);
        QVERIFY(WriteConfigIni());
        QCOMPARE(serial->Settings(), (SerialLine{2400, SerialParity::Even, 8, 2}));
        // On Ethernet the write leaves the serial control alone.
        gblnEthernet = true;
        SetSerialChoice(gCommSettings, 0, 0, 0);
        QVERIFY(WriteConfigIni());
        QCOMPARE(serial->Settings(), (SerialLine{2400, SerialParity::Even, 8, 2}));
        gblnEthernet = false;
    }

    // Config.ini chooses a COM number that the COM table maps to a path the system does not
    // list: Options > Comm Port shows it with its path, chosen, and OK keeps it.
    void commPortSettingsKeepAPortTheSystemDoesNotList() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/ttyA";
        RememberComPort(20, path);
        ShellRun run(Edition::Telvik);
        std::string text = Config4800Even2();
        const size_t at = text.find("\r\nPort:= 1\r\n");
        QVERIFY(at != std::string::npos);
        text.replace(at, 13, "\r\nPort:= 20\r\n");
        WriteText(run.Path("Config.ini"), text);
        QCOMPARE(run.Start(), 0);
        QCOMPARE(gintPortSelection, 20);
        QString shown;
        WhenModal("ser_setting_form", [&](QWidget* d) {
            shown = d->findChild<QComboBox*>("cmbCommPort")->currentText();
            QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        run.Trigger("mnuOptionCommPort");
        QCOMPARE(shown, QString("20  (%1)").arg(path));
        QCOMPARE(gintPortSelection, 20);
        QVERIFY(ReadAll(Q(run.Path("Config.ini"))).find("\r\nPort:= 20\r\n") != std::string::npos);
        QSettings().remove("ComPorts");
    }

    // OK with no Config.ini writer installed: the internal error names the slot, the dialog
    // stays open and Config.ini keeps its bytes (the settings are never dropped in silence).
    void okWithoutAConfigIniWriterStopsWithTheInternalError() {
        ShellRun run;
        WriteText(run.Path("Config.ini"), Config4800Even2());
        QCOMPARE(run.Start(), 0);
        const std::string before = ReadAll(Q(run.Path("Config.ini")));
        SlotInstallation<ConfigIniWriterService> none(ConfigIniWriterSlot(), nullptr);
        bool stayed = false;
        WhenModal("ser_setting_form", [&](QWidget* d) {
            d->findChild<QComboBox*>("CmbBaud")->setCurrentIndex(3);
            d->findChild<QPushButton*>("Command1")->click();
            stayed = d->isVisible();
            d->findChild<QPushButton*>("CancelButton")->click();
        });
        run.Trigger("mnuOptionCommPort");
        QVERIFY(stayed);
        QVERIFY2(run.responder.anyContains("Internal error"), run.responder.lastText().c_str());
        QVERIFY(run.responder.anyContains("ConfigIniWriterSlot"));
        QCOMPARE(ReadAll(Q(run.Path("Config.ini"))), before);
    }

    void updateFirmwareWithTheShippedFile_data() {
        QTest::addColumn<bool>("mardun");
        QTest::addColumn<int>("kind");
        for (bool mardun : {false, true})
            for (int kind : {1, 2})
                QTest::newRow(qPrintable(QString("%1 kind %2").arg(mardun ? "Mardun" : "Telvik").arg(kind)))
                    << mardun << kind;
    }
    // File > Update Firmware after a start from the shipped Config.ini: Start passes the link's
    // settings check and the whole file goes into the bootloader emulator.
    void updateFirmwareWithTheShippedFile() {
        QFETCH(bool, mardun);
        QFETCH(int, kind);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        WriteText(run.Path("Config.ini"), ShippedText());
        FakePump pump;
        EventPump* previousPump = SetPump(&pump);
        DeviceEmulator linkDevice;
        FakeSerialPort linkSerial{linkDevice};  // the link's control: the port trial of Start
        SerialTransport* previousSerial = InstalledSerialTransport();
        InstallLinkTransports(&linkSerial, InstalledTcpTransport());
        BootloaderEmulator boot;
        FakeFirmwarePort comm1{boot};  // the update window's own control
        InstallFirmwareSerial(&comm1);
        AnswerTheLanguageDialog();
        QCOMPARE(run.Start(), 0);
        QCOMPARE(gCommSettings.line, SerialLine{});

        const std::array<uint8_t, 4> compat{static_cast<uint8_t>(mardun ? 0 : 7), 1, 0, 3};
        boot.deviceCompat = compat;
        boot.unit = gbytModbusId;  // the file's ID (the Mardun reader lowers 254 to 247)
        boot.info[1] = kind == 2 ? 1 : 0;
        const std::string path = run.Path("new.vrek");
        WriteFile(path, kind == 2 ? MakeKind2File("06.09.001", compat, Kind2RecordCount(compat[0]))
                                  : MakeKind1File("06.09.001", compat, Kind1LastBlockAddress() + 200));
        run.dialogs.Choose(path);
        bool started = false;
        WhenModal("frmUpdateFirmware", [&](QWidget* w) {
            w->findChild<QPushButton*>("BrowseBinFile")->click();
            auto* start = w->findChild<QPushButton*>("WriteHexFileButton");
            started = start->isEnabled();
            if (started) start->click();
            w->close();
        });
        run.Trigger("mnuFileUpdateFirware");
        QVERIFY2(started, run.responder.lastText().c_str());
        QVERIFY(!run.responder.anyContains("Change Comm Port settings"));
        QCOMPARE(run.responder.lastText(), std::string("Successful!"));
        QCOMPARE(int(gbytBootloaderKind), kind);
        QCOMPARE(boot.blockWrites, kind == 2 ? (mardun ? 544 : 768) : int(Kind1BlockCount()));
        QCOMPARE(comm1.Settings(), SerialLine{});
        QVERIFY(!comm1.IsOpen());

        run.Close(true);
        InstallFirmwareSerial(nullptr);
        InstallLinkTransports(previousSerial, InstalledTcpTransport());
        SetPump(previousPump);
    }
};

LUMORA_QTEST_MAIN(SerialSettingsTest)
#include "serial_settings_qtest.moc"
