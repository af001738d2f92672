// The link over its real transports: the serial port on a pseudo-terminal pair and the TCP
// client on a loopback port, with the device emulator on the far end in this process.
#include <QCoreApplication>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_areas.h"
#include "link/device_identity.h"
#include "link/device_requests.h"
#include "link/modbus_link.h"
#include "link/qtests/emulator_servers.h"
#include "model/program_image.h"
#include "platform/message_box.h"
#include "platform/qt/qt_link.h"
#include "model/file_lock.h"
#include "shell/config_ini.h"

using namespace lumora;
using lumora::testing::DeviceEmulator;
using lumora::testing::Fault;

namespace {

void Pattern(ProgramImage& image, int seed) {
    for (int i = 0; i < ProgramImage::size(); ++i) image[i] = static_cast<uint8_t>((i * 13 + seed) & 0xFF);
}

// Writes the image and a settings record, reads both back; true when identical.
bool RoundTrip(DeviceEmulator& device, int seed) {
    ProgramImage image, back;
    Pattern(image, seed);
    DeviceSettingsRecord record, recordBack;
    record.Password = 4321;
    record.Flags = 2;
    record.ExtModules = 5;
    if (!WriteLadderArea(image)) return false;
    if (IsTelvik() && !WriteBlockDataArea(image)) return false;
    if (!WriteSettingsArea(record)) return false;
    if (!ReadLadderArea(back)) return false;
    if (IsTelvik() && !ReadBlockDataArea(back)) return false;
    if (!ReadSettingsArea(recordBack)) return false;
    const bool deviceHolds = std::equal(device.ladder.begin(), device.ladder.end(), image.data());
    return deviceHolds && std::equal(image.data(), image.data() + ProgramImage::size(), back.data()) &&
           recordBack.Password == 4321 && recordBack.ExtModules == 5 && recordBack.Flags == 2;
}

}  // namespace

class LinkTransportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("Lumora tests"));
        QCoreApplication::setApplicationName(QStringLiteral("link_transport_qtest"));
        previousPump_ = SetPump(&pump_);
        InstallLinkTransports(&serial_, &tcp_);
        QVERIFY2(socat_.Start(), "socat could not make a pseudo-terminal pair");
        QSettings().remove(QStringLiteral("ComPorts"));  // the table of an earlier run
        RememberComPort(5, socat_.portA());
        QVERIFY(folder_.isValid());
        gstrProgramFolder = folder_.path().toStdString();
    }

    void cleanupTestCase() {
        InstallLinkTransports(nullptr, nullptr);
        SetPump(previousPump_);
    }

    void init() {
        ResetLinkState();  // 9600 baud, no parity, 8 data bits, 1 stop bit
        gintPortSelection = 5;
        gbytModbusId = 1;
    }

    void cleanup() {
        CloseSerialPort();
        tcp_.Close();
        gblnEthernet = false;
        SelectEdition(Edition::Telvik);
    }

    void comNumbersMapToPaths() {
        QCOMPARE(DevicePathForCom(5), socat_.portA());
        QCOMPARE(DevicePathForCom(12), QStringLiteral("/dev/ttyS11"));
        QCOMPARE(ComNumberForPath(socat_.portA(), false), 5);
        // A device path the table does not know gets a number of its own, and keeps it.
        const QString cable = QStringLiteral("/dev/ttyUSB-test-cable");
        QCOMPARE(ComNumberForPath(cable, false), -1);
        const int com = ComNumberForPath(cable, true);
        QVERIFY(com > 0 && com != 5);
        QCOMPARE(DevicePathForCom(com), cable);
        QCOMPARE(ComNumberForPath(cable, true), com);
        QCOMPARE(ComNumberForPath(QStringLiteral("/dev/ttyS11"), false), 12);
    }

    void imageOverPty_data() {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<int>("edition");
        QTest::newRow("9600 Telvik") << "9600" << 0;
        QTest::newRow("115200 Telvik") << "115200" << 0;
        QTest::newRow("9600 Mardun") << "9600" << 1;
        QTest::newRow("115200 Mardun") << "115200" << 1;
    }

    void imageOverPty() {
        QFETCH(QString, baud);
        QFETCH(int, edition);
        SelectEdition(edition == 0 ? Edition::Telvik : Edition::Mardun);
        // Set before open: a pseudo-terminal refuses parity once open. The settings reach the
        // serial control as the program's settings always do, when Config.ini is written.
        gCommSettings.line.baudRate = baud.toUInt();
        gCommSettings.line.parity = SerialParity::Even;
        QVERIFY(WriteConfigIni());
        QCOMPARE(serial_.Settings(), (SerialLine{baud.toUInt(), SerialParity::Even, 8, 1}));
        DeviceEmulator device;
        testing::PtyEmulatorServer server(device, socat_.portB());
        QVERIFY(server.Open());
        TestResponder responder;
        QVERIFY(OpenSerialPort());
        QCOMPARE(serial_.port().line.baudRate, baud.toUInt());
        QCOMPARE(serial_.port().line.parity, SerialParity::Even);
        QVERIFY(RoundTrip(device, 5));
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
    }

    void imageOverTcp() {
        DeviceEmulator device;
        testing::TcpEmulatorServer server(device);
        QVERIFY(server.Listen());
        TestResponder responder;
        ConnectLoopback(server.port());
        QVERIFY(RoundTrip(device, 9));
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
    }

    void faultsOverPty() {
        gCommSettings.line.baudRate = 115200;
        QVERIFY(WriteConfigIni());
        DeviceEmulator device;
        testing::PtyEmulatorServer server(device, socat_.portB());
        QVERIFY(server.Open());
        TestResponder responder;
        QVERIFY(OpenSerialPort());
        std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
        // A damaged CRC, an exception and a wrong function on every try: the invalid-reply box.
        for (Fault fault : {Fault::BadCrc, Fault::Exception, Fault::WrongFunction}) {
            device.ClearFaults();
            device.AddFault({fault, -1});
            responder.clear();
            QVERIFY(!ModbusTransaction(request, reply, 80));
            QCOMPARE(responder.lastText(), std::string(kInvalidReplyText));
        }
        device.ClearFaults();
        // Another unit once, a single byte once, a reply cut in two within the gap: all end well.
        device.AddFault({Fault::OtherUnit, 1});
        device.AddFault({Fault::SingleByte, 1});
        device.AddFault({.fault = Fault::Split, .count = 1, .splitGapMicros = 20'000, .splitAt = 4});
        responder.clear();
        for (int k = 0; k < 2; ++k) QVERIFY(ModbusTransaction(request, reply, 80));
        QVERIFY(ModbusTransaction(request, reply, 80));
        QCOMPARE(reply.size(), size_t{11});
        QVERIFY(responder.shown().empty());
        // The compatibility answer in the 0xE4 form: the next try carries the device's bytes.
        device.AddFault({.fault = Fault::FunctionE4, .count = 1, .e4Bytes = {1, 2, 1, 0}});
        device.compatibility = {1, 2, 1, 0};
        gbytModelSeries = 0;
        QCOMPARE(int(CheckFirmwareCompatibility(0)), 0);
        QCOMPARE(int(device.requests.back()[7]), 2);
        QVERIFY(responder.shown().empty());
        // A late reply misses its try; the next one gets through.
        device.AddFault({.fault = Fault::Late, .count = 1, .delayMicros = 3'300'000});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(ModbusTransaction(request, reply, 80));
        QVERIFY(clock.elapsed() >= 3000);
        QVERIFY(responder.shown().empty());
    }

    void silenceOverTcpGivesTheEthernetWarning() {
        DeviceEmulator device;
        testing::TcpEmulatorServer server(device);
        QVERIFY(server.Listen());
        TestResponder responder;
        ConnectLoopback(server.port());
        device.AddFault({Fault::Silence, -1});
        std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!ModbusTransaction(request, reply, 80));
        QVERIFY(clock.elapsed() >= 9000 && clock.elapsed() < 10000);
        QCOMPARE(responder.lastText(), std::string(kEthernetFailureText));
        QVERIFY(gblnCommError);
    }

    void segmentsAndDropsOverTcp() {
        DeviceEmulator device;
        testing::TcpEmulatorServer server(device);
        QVERIFY(server.Listen());
        TestResponder responder;
        ConnectLoopback(server.port());
        std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
        device.AddFault({.fault = Fault::Split, .count = 1, .splitGapMicros = 30'000, .splitAt = 3});
        QVERIFY(ModbusTransaction(request, reply, 80));
        QCOMPARE(reply.size(), size_t{11});
        QCOMPARE(device.requests.size(), size_t{1});
        // The device closes the connection while a reply is awaited: the failure warning with
        // its cause, at once, and no connection error box.
        device.AddFault({Fault::Silence, 1});
        QTimer::singleShot(300, &server_context_, [&server] { server.DropClient(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!ModbusTransaction(request, reply, 80));
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(responder.shown().size(), size_t{1});
        QCOMPARE(responder.lastText(), std::string(kEthernetFailureText) + "\n\nThe device closed the connection.");
        // The next transaction connects again.
        responder.clear();
        QVERIFY(ModbusTransaction(request, reply, 80));
        QCOMPARE(reply.size(), size_t{11});
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
        QVERIFY(gblnEthernetConnected);
    }

    // The device closes the connection while the link is idle: nothing is shown, and the next
    // transaction connects again to the same address and port.
    void closeWhileIdleReconnects() {
        DeviceEmulator device;
        testing::TcpEmulatorServer server(device);
        QVERIFY(server.Listen());
        TestResponder responder;
        ConnectLoopback(server.port());
        QTRY_COMPARE(server.connections(), 1);
        server.DropClient();
        QTRY_VERIFY(tcp_.State() != kTcpConnected);
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
        QCOMPARE(tcp_.State(), int(kTcpClosedByPeer));
        std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
        QVERIFY(ModbusTransaction(request, reply, 80));
        QCOMPARE(server.connections(), 2);
        QVERIFY(RoundTrip(device, 11));
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
    }

    void connectRefused() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        TestResponder responder;
        gstrIpAddress = "127.0.0.1";
        glngEthernetPort = port;
        QVERIFY(!Connect());
        QCOMPARE(responder.lastText(), std::string("Invalid Port Number. Please enter a valid Port Number."));
    }

    // A peer that sends without pause over the connection: the transport keeps no more than its
    // bound while the flood goes on, other events keep their turn, an exchange during the flood
    // ends after its three tries in the one failure warning, which names the overrun, and once
    // the flood is over the link talks with a device again.
    void floodOverTcp() {
        testing::Flooder flooder(int64_t{8} << 30, 4000);
        QVERIFY(flooder.ListenTcp());
        TestResponder responder;
        ConnectLoopback(flooder.port());
        size_t kept = 0;
        QTRY_VERIFY_WITH_TIMEOUT((kept = std::max(kept, tcp_.BytesAvailable()), flooder.sent() > (16 << 20)), 3000);
        QVERIFY2(kept <= kReceiveKeepBytes, qPrintable(QString::number(kept)));
        QObject context;
        bool turned = false;
        QTimer::singleShot(0, &context, [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
        QVERIFY(!ModbusTransaction(request, reply, 80));
        QVERIFY2(!flooder.finished(), "the flood ended before the exchange did");
        QCOMPARE(responder.shown().size(), size_t{1});
        QCOMPARE(responder.lastText(),
                 std::string(kEthernetFailureText) + "\n\nThe reply is longer than a Modbus frame.");
        QVERIFY(gblnCommError);
        QTRY_VERIFY_WITH_TIMEOUT((kept = std::max(kept, tcp_.BytesAvailable()), flooder.finished()), 10000);
        QVERIFY2(kept <= kReceiveKeepBytes, qPrintable(QString::number(kept)));

        DeviceEmulator device;
        testing::TcpEmulatorServer server(device);
        QVERIFY(server.Listen());
        responder.clear();
        ConnectLoopback(server.port());
        QVERIFY(RoundTrip(device, 4));
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
    }

    // The same over a serial line that never falls silent.
    void floodOverPty() {
        testing::SocatPair line;
        QVERIFY(line.Start());
        RememberComPort(6, line.portA());
        gintPortSelection = 6;
        testing::Flooder flooder(int64_t{8} << 30, 6000);
        QVERIFY(flooder.FloodFile(line.portB()));
        TestResponder responder;
        QVERIFY(OpenSerialPort());
        size_t kept = 0;
        const int64_t before = flooder.sent();
        QTRY_VERIFY_WITH_TIMEOUT((kept = std::max(kept, serial_.BytesAvailable()), flooder.sent() > before + (1 << 18)),
                                 5000);
        QVERIFY2(kept <= kReceiveKeepBytes, qPrintable(QString::number(kept)));
        std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
        QVERIFY(!ModbusTransaction(request, reply, 80));
        QVERIFY2(!flooder.finished(), "the flood ended before the exchange did");
        QCOMPARE(responder.shown().size(), size_t{1});
        QCOMPARE(responder.lastText(),
                 std::string(kSerialFailureText) + "\n\nThe reply is longer than a Modbus frame.");
        QVERIFY(OpenSerialPort());
        QTRY_VERIFY_WITH_TIMEOUT((kept = std::max(kept, serial_.BytesAvailable()), flooder.finished()), 10000);
        QVERIFY2(kept <= kReceiveKeepBytes, qPrintable(QString::number(kept)));
        CloseSerialPort();

        DeviceEmulator device;
        testing::PtyEmulatorServer server(device, socat_.portB());
        QVERIFY(server.Open());
        responder.clear();
        gintPortSelection = 5;
        QVERIFY(OpenSerialPort());
        QVERIFY(ModbusTransaction(request, reply, 80));
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
    }

    void portGoesAwayDuringAnExchange_data() {
        QTest::addColumn<int>("edition");
        QTest::newRow("Telvik") << 0;
        QTest::newRow("Mardun") << 1;
    }

    // The far end of the pseudo-terminal goes away while a reply is awaited: the tries stop at
    // that first failure, and one failure warning tells the cause.
    void portGoesAwayDuringAnExchange() {
        QFETCH(int, edition);
        SelectEdition(edition == 0 ? Edition::Telvik : Edition::Mardun);
        testing::SocatPair line;
        QVERIFY(line.Start());
        RememberComPort(6, line.portA());
        gintPortSelection = 6;
        DeviceEmulator device;
        device.AddFault({Fault::Silence, -1});
        testing::PtyEmulatorServer server(device, line.portB());
        QVERIFY(server.Open());
        TestResponder responder;
        QVERIFY(OpenSerialPort());
        QObject context;
        QTimer::singleShot(400, &context, [&] {
            server.port().close();
            line.Stop();
        });
        std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!ModbusTransaction(request, reply, 80));
        QVERIFY2(clock.elapsed() < kReplyTimeoutMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(responder.shown().size(), size_t{1});
        const std::string warning =
            std::string(kSerialFailureText) + "\n\nThe serial port " + line.portA().toStdString() + " ";
        QVERIFY2(responder.lastText().rfind(warning, 0) == 0, responder.lastText().c_str());
        QVERIFY(gblnCommError);
        QVERIFY(!SerialPortIsOpen());
    }

    // The device closed the connection while the link was idle and refuses the new one: the
    // connection error is the one box.
    void failedReconnectGivesOneBox() {
        QTcpServer device;
        QVERIFY(device.listen(QHostAddress::LocalHost, 0));
        TestResponder responder;
        ConnectLoopback(device.serverPort());
        QTRY_VERIFY(device.hasPendingConnections());
        std::unique_ptr<QTcpSocket> accepted(device.nextPendingConnection());
        device.close();
        accepted->close();
        QTRY_COMPARE(tcp_.State(), int(kTcpClosedByPeer));
        QVERIFY2(responder.shown().empty(), responder.lastText().c_str());
        std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
        QVERIFY(!ModbusTransaction(request, reply, 80));
        QCOMPARE(responder.shown().size(), size_t{1});
        QCOMPARE(responder.lastText(), std::string("Invalid Port Number. Please enter a valid Port Number."));
        QVERIFY(gblnCommError);
        QVERIFY(!gblnEthernetConnected);
    }

private:
    void ConnectLoopback(quint16 port) {
        gblnEthernet = true;
        gintPortSelection = kPortEthernet;
        gstrIpAddress = "127.0.0.1";
        glngEthernetPort = port;
        QVERIFY(Connect());
    }

    QtEventPump pump_;
    EventPump* previousPump_ = nullptr;
    QTemporaryDir folder_;  // the program folder: Config.ini
    QtSerialTransport serial_;
    QtTcpTransport tcp_;
    testing::SocatPair socat_;
    QObject server_context_;
};

QTEST_GUILESS_MAIN(LinkTransportTest)
#include "link_transport_qtest.moc"
