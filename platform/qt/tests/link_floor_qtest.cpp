// The link's serial port and TCP client on their descriptors, and the serial ports and USB
// cables as a sysfs tree lists them: a fake tree, a pseudo-terminal whose master side shows
// what the port set, and a loopback TCP server.
#include "platform/qt/qt_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace lumora;

namespace {

// A pseudo-terminal: the transport opens the slave; the master sees its settings (a master's
// tcgetattr reads the slave's) and its bytes.
struct Pty {
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty() { CloseMaster(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    void CloseMaster() {
        if (master >= 0) ::close(master);
        master = -1;
    }
    int master = -1;
    QString slave;
};

// Waits in the pump as the link does until the condition holds or the time has passed.
bool WaitFor(QtEventPump& pump, const std::function<bool()>& done, int64_t micros) {
    const int64_t deadline = pump.MonotonicMicros() + micros;
    while (!done()) {
        if (pump.MonotonicMicros() >= deadline) return false;
        pump.WaitForEventsMicros(deadline - pump.MonotonicMicros());
    }
    return true;
}

void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text + "\n");
}

void Link(const QString& target, const QString& link) {
    QDir().mkpath(QFileInfo(link).path());
    QVERIFY(QFile::link(QDir(QFileInfo(link).path()).relativeFilePath(target), link));
}

// A tty in the fake tree: its class entry links to the tty's folder, whose "device" links to
// the device (absent for a virtual terminal).
void AddTty(const QString& sys, const QString& name, const QString& ttyParent, const QString& device) {
    const QString tty = sys + "/devices/" + ttyParent + "/tty/" + name;
    WriteFile(tty + "/dev", "4:64");
    if (!device.isEmpty()) Link(sys + "/devices/" + device, tty + "/device");
    Link(tty, sys + "/class/tty/" + name);
}

// How a tty stands towards a new opener: -1 when the open is refused as busy, else whether the
// device is marked exclusive (root, which the mark does not stop, reads it).
int ExclusiveMark(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == EBUSY ? -1 : -2;
    int exclusive = -3;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) != 0) exclusive = -4;
    ::close(fd);
    return exclusive;
}

struct ErrorLog {
    std::vector<int> numbers;
    static void Record(int number, void* context) { static_cast<ErrorLog*>(context)->numbers.push_back(number); }
};

}  // namespace

class LinkFloorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("Lumora tests"));
        QCoreApplication::setApplicationName(QStringLiteral("platform_qt_link_floor_qtest"));
        QSettings().remove(QStringLiteral("ComPorts"));
    }

    void cleanupTestCase() { QSettings().remove(QStringLiteral("ComPorts")); }

    // A CP210x cable and another USB bridge on their USB devices, a real 8250 port, a ttyS
    // placeholder without a UART and a virtual terminal.
    void serialPortsAndCablesFromSysfs() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sys = dir.path() + "/sys";
        const QString usb = "pci0000:00/0000:00:14.0/usb1/1-2";
        WriteFile(sys + "/devices/" + usb + "/idVendor", "10c4");
        WriteFile(sys + "/devices/" + usb + "/idProduct", "ea60");
        WriteFile(sys + "/devices/" + usb + "/serial", "0001A2B3");
        AddTty(sys, "ttyUSB0", usb + "/1-2:1.0/ttyUSB0", usb + "/1-2:1.0/ttyUSB0");
        const QString arduino = "pci0000:00/0000:00:14.0/usb1/1-3";
        WriteFile(sys + "/devices/" + arduino + "/idVendor", "2341");
        WriteFile(sys + "/devices/" + arduino + "/idProduct", "0043");
        AddTty(sys, "ttyACM0", arduino + "/1-3:1.0", arduino + "/1-3:1.0");
        AddTty(sys, "ttyS0", "pnp0/00:01", "pnp0/00:01");
        WriteFile(sys + "/devices/pnp0/00:01/tty/ttyS0/type", "4");
        AddTty(sys, "ttyS1", "platform/serial8250", "platform/serial8250");
        WriteFile(sys + "/devices/platform/serial8250/tty/ttyS1/type", "0");
        AddTty(sys, "tty0", "virtual/tty", "");

        const QList<SerialPortEntry> ports = SerialPortsInSysfs(sys, "/dev");
        QCOMPARE(ports.size(), 3);
        QCOMPARE(ports[0].path, QStringLiteral("/dev/ttyACM0"));
        QVERIFY(ports[0].usb);
        QCOMPARE(ports[0].vendorId, uint16_t{0x2341});
        QCOMPARE(ports[0].productId, uint16_t{0x0043});
        QVERIFY(ports[0].serialNumber.isEmpty());
        QCOMPARE(ports[1].path, QStringLiteral("/dev/ttyS0"));
        QVERIFY(!ports[1].usb);
        QCOMPARE(ports[2].path, QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(ports[2].usb);
        QCOMPARE(ports[2].vendorId, QtUsbCableFinder::kVendorId);
        QCOMPARE(ports[2].productId, QtUsbCableFinder::kProductId);
        QCOMPARE(ports[2].serialNumber, QStringLiteral("0001A2B3"));

        // The cable finder sees the one CP210x, with its identity and a COM number of its own.
        QtUsbCableFinder finder(sys, "/dev");
        QCOMPARE(finder.CountDevices(), 1);
        UsbCableIdentity identity;
        QVERIFY(finder.Identity(0, identity));
        UsbCableIdentity none;
        QVERIFY(!finder.Identity(1, none));
        QCOMPARE(identity.vendorId, QtUsbCableFinder::kVendorId);
        QCOMPARE(identity.productId, QtUsbCableFinder::kProductId);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(identity.serial.data()), qsizetype(identity.serial.size())),
                 QByteArray("0001A2B3"));
        const int com = finder.LookUpPortNumber(identity);
        QVERIFY(com > 0);
        QCOMPARE(DevicePathForCom(com), QStringLiteral("/dev/ttyUSB0"));
        identity.serial = {'9'};
        QCOMPARE(finder.LookUpPortNumber(identity), -1);
        QCOMPARE(QtUsbCableFinder(dir.path() + "/none", "/dev").CountDevices(), 0);
    }

    // Raw, the baud rate and stop bits asked for, receiver on, modem lines and flow control
    // off. A pseudo-terminal keeps 8 data bits and no parity whatever is asked: the open still
    // succeeds with the rest of the line.
    void theLineReachesTheDevice_data() {
        QTest::addColumn<uint>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<uint>("speed");
        QTest::newRow("9600 none 8 1") << 9600u << 0 << 8 << 1 << uint(B9600);
        QTest::newRow("4800 even 8 2") << 4800u << 1 << 8 << 2 << uint(B4800);
        QTest::newRow("1200 odd 7 1") << 1200u << 2 << 7 << 1 << uint(B1200);
        QTest::newRow("115200 even 7 2") << 115200u << 1 << 7 << 2 << uint(B115200);
    }

    void theLineReachesTheDevice() {
        QFETCH(uint, baud);
        QFETCH(int, parity);
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        QFETCH(uint, speed);
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        RememberComPort(21, pty.slave);
        const SerialLine line{baud, SerialParity(parity), uint8_t(dataBits), uint8_t(stopBits)};
        QtSerialTransport serial;
        serial.SetPortNumber(21);
        serial.SetSettings(line);
        std::string error;
        QVERIFY2(serial.Open(error), error.c_str());
        QCOMPARE(serial.port().portName, pty.slave);
        QCOMPARE(serial.port().line, line);
        termios tio{};
        QCOMPARE(::tcgetattr(pty.master, &tio), 0);
        QCOMPARE(uint(::cfgetospeed(&tio)), speed);
        QCOMPARE(uint(::cfgetispeed(&tio)), speed);
        QCOMPARE(bool(tio.c_cflag & CSTOPB), stopBits == 2);
        QVERIFY((tio.c_cflag & (CLOCAL | CREAD)) == (CLOCAL | CREAD));
        QVERIFY(!(tio.c_cflag & CRTSCTS));
        QVERIFY(!(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP)));
        QVERIFY(!(tio.c_lflag & (ICANON | ECHO | ISIG)));
        QVERIFY(!(tio.c_oflag & OPOST));
        QCOMPARE(int(tio.c_cc[VMIN]), 1);
        serial.Close();
        QVERIFY(!serial.IsOpen());
        // A rate the line cannot run at is refused before the port opens.
        serial.SetSettings(SerialLine{12345, SerialParity::None, 8, 1});
        QVERIFY(!serial.Open(error));
        QVERIFY2(error.find("12345 baud") != std::string::npos, error.c_str());
        QVERIFY(!serial.IsOpen());
    }

    // Bytes coming in wake the link's wait at once; the transport's bytes reach the device; a
    // device that goes away (the far end hangs up) closes the port.
    void bytesWakeTheWaitAndAHangUpClosesThePort() {
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        RememberComPort(22, pty.slave);
        QtEventPump pump;
        QtSerialTransport serial;
        serial.SetPortNumber(22);
        std::string error;
        QVERIFY2(serial.Open(error), error.c_str());
        const uint8_t request[] = {1, 100, 0, 6, 0, 0, 0, 0};
        QVERIFY2(serial.Write(request, sizeof request, error), error.c_str());
        uint8_t got[16] = {};
        pollfd ready{pty.master, POLLIN, 0};
        QCOMPARE(::poll(&ready, 1, 5000), 1);
        QCOMPARE(::read(pty.master, got, sizeof got), ssize_t(sizeof request));
        QVERIFY(std::equal(request, request + sizeof request, got));

        const int64_t start = pump.MonotonicMicros();
        QCOMPARE(::write(pty.master, "\x01\x64\x06", 3), ssize_t{3});
        // One wait of the link's: woken by the bytes, far before its 5 s deadline.
        // (Other events may end a wait first: wait again, each time until 5 s after the start.)
        while (serial.BytesAvailable() < 3 && pump.MonotonicMicros() - start < 5'000'000)
            pump.WaitForEventsMicros(start + 5'000'000 - pump.MonotonicMicros());
        QCOMPARE(serial.BytesAvailable(), size_t{3});
        QVERIFY2(pump.MonotonicMicros() - start < 1'000'000, "the wait ran on to its deadline");
        QCOMPARE(serial.ReadAll(), (std::vector<uint8_t>{1, 100, 6}));
        QCOMPARE(serial.BytesAvailable(), size_t{0});

        pty.CloseMaster();
        QVERIFY(WaitFor(
            pump, [&] { return !serial.IsOpen(); }, 5'000'000));
        QCOMPARE(serial.BytesAvailable(), size_t{0});
        QVERIFY(!serial.Write(request, sizeof request, error));
        // The port is gone, with its path in the cause, until an open succeeds again.
        const std::string gone = serial.GoneCause();
        QVERIFY2(gone.rfind("The serial port " + pty.slave.toStdString() + " was disconnected (", 0) == 0,
                 gone.c_str());
        serial.Close();
        QCOMPARE(serial.GoneCause(), gone);
        Pty next;
        QVERIFY(!next.slave.isEmpty());
        RememberComPort(22, next.slave);
        QVERIFY2(serial.Open(error), error.c_str());
        QVERIFY(serial.GoneCause().empty());
        serial.Close();
        RememberComPort(22, QDir::tempPath() + "/lumora-no-such-tty");
        QVERIFY(!serial.Open(error));
        QCOMPARE(serial.GoneCause(), error);
    }

    // The cause of a port that refuses the user names the group that really owns it, and tells
    // a port that gives its group no access and a membership this login does not have yet.
    void permissionCauseNamesTheRealGroup_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("owner");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<QList<int>>("processGroups");
        QTest::addColumn<QList<int>>("accountGroups");
        QTest::addColumn<QString>("cause");
        constexpr int kUser = 1000, kDialout = 20, kUucp = 14;
        QTest::newRow("root:root 0600, a dialout member")
            << 0600 << 0 << 0 << "root" << QList<int>{kUser, kDialout} << QList<int>{kUser, kDialout}
            << "The port gives its group (root) no read and write access (mode 0600): joining the group does not "
               "help; the port's permissions must let the group read and write it.";
        QTest::newRow("group may only read")
            << 0640 << 0 << kDialout << "dialout" << QList<int>{kUser} << QList<int>{kUser}
            << "The port gives its group (dialout) no read and write access (mode 0640): joining the group does "
               "not help; the port's permissions must let the group read and write it.";
        QTest::newRow("not a member")
            << 0660 << 0 << kUucp << "uucp" << QList<int>{kUser, kDialout} << QList<int>{kUser, kDialout}
            << "The user must be a member of the group that owns the port (uucp); the membership counts from the "
               "next login.";
        QTest::newRow("joined since the login")
            << 0660 << 0 << kDialout << "dialout" << QList<int>{kUser} << QList<int>{kUser, kDialout}
            << "The user is a member of the group that owns the port (dialout), but the membership is not active "
               "in this login: it counts from the next login.";
        QTest::newRow("an active member refused all the same")
            << 0660 << 0 << kDialout << "dialout" << QList<int>{kUser, kDialout} << QList<int>{kUser, kDialout}
            << "The user is a member of the group that owns the port (dialout) and the membership is active; the "
               "system refuses the access for another reason.";
        QTest::newRow("a group without a name")
            << 0660 << 0 << 4242 << "" << QList<int>{kUser} << QList<int>{kUser}
            << "The user must be a member of the group that owns the port (number 4242); the membership counts "
               "from the next login.";
        QTest::newRow("the owner may not write")
            << 0460 << kUser << kDialout << "dialout" << QList<int>{kUser, kDialout} << QList<int>{kUser, kDialout}
            << "The port does not let its owner, this user, read and write it (mode 0460).";
    }

    void permissionCauseNamesTheRealGroup() {
        QFETCH(int, mode);
        QFETCH(int, owner);
        QFETCH(int, group);
        QFETCH(QString, groupName);
        QFETCH(QList<int>, processGroups);
        QFETCH(QList<int>, accountGroups);
        QFETCH(QString, cause);
        PortPermissions port;
        port.mode = static_cast<mode_t>(mode);
        port.ownerId = static_cast<uid_t>(owner);
        port.groupId = static_cast<gid_t>(group);
        port.groupName = groupName.toStdString();
        port.userId = 1000;
        for (int id : processGroups) port.processGroups.push_back(static_cast<gid_t>(id));
        for (int id : accountGroups) port.accountGroups.push_back(static_cast<gid_t>(id));
        const std::string text = PermissionDeniedText(QStringLiteral("/dev/ttyUSB0"), port);
        QCOMPARE(QString::fromStdString(text),
                 "The serial port /dev/ttyUSB0 cannot be opened: permission denied. " + cause);
    }

    // What the system tells of a real device file: its mode and group as stat gives them, and
    // this process's groups among the account's.
    void permissionsOfARealPort() {
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(pty.slave).constData(), &status), 0);
        const PortPermissions port = PermissionsOfPort(pty.slave);
        QCOMPARE(port.mode, status.st_mode & 07777);
        QCOMPARE(port.groupId, status.st_gid);
        QCOMPARE(port.ownerId, status.st_uid);
        QCOMPARE(port.userId, ::geteuid());
        QVERIFY(!port.processGroups.empty());
        QCOMPARE(port.processGroups.front(), ::getegid());
    }

    // A port held by one transport is refused to a second one and left out of the free ports;
    // it is free again once closed, for every user: a pseudo-terminal keeps a device's
    // exclusive mark past the close while its master is open, so the close takes it off (and
    // the refused second opener leaves the holder's mark alone). A missing device and a file
    // that is no tty say so.
    void aHeldPortIsRefused() {
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        RememberComPort(23, pty.slave);
        QVERIFY(SerialPortCanOpen(pty.slave));
        QtSerialTransport first, second;
        first.SetPortNumber(23);
        second.SetPortNumber(23);
        std::string error;
        QVERIFY2(first.Open(error), error.c_str());
        // Marked: refused to an ordinary user, read as set by root.
        const int held = ExclusiveMark(pty.slave);
        QVERIFY2(held == -1 || held == 1, qPrintable(QString::number(held)));
        QVERIFY(!second.Open(error));
        QVERIFY2(error.find("is busy") != std::string::npos, error.c_str());
        QVERIFY(!second.IsOpen());
        QCOMPARE(ExclusiveMark(pty.slave), held);
        QVERIFY(!SerialPortCanOpen(pty.slave));
        first.Close();
        QCOMPARE(ExclusiveMark(pty.slave), 0);
        QVERIFY(SerialPortCanOpen(pty.slave));
        QVERIFY2(second.Open(error), error.c_str());
        second.Close();
        // The program's own sequence: the readiness trial, then the operation's open.
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(first.Open(error), error.c_str());
            first.Close();
        }
        QCOMPARE(ExclusiveMark(pty.slave), 0);

        QTemporaryDir dir;
        RememberComPort(24, dir.path() + "/ttyGone");
        second.SetPortNumber(24);
        QVERIFY(!second.Open(error));
        QVERIFY2(error.find("does not exist") != std::string::npos, error.c_str());
        QVERIFY(!SerialPortCanOpen(dir.path() + "/ttyGone"));
        WriteFile(dir.path() + "/plain", "not a port");
        RememberComPort(24, dir.path() + "/plain");
        QVERIFY(!second.Open(error));
        QVERIFY2(error.find("is not a serial port") != std::string::npos, error.c_str());
        QVERIFY(!SerialPortCanOpen(dir.path() + "/plain"));
    }

    // Refused, connected (bytes both ways, by name as by number), closed or reset by the far
    // end, no host: the states and error numbers the link reports, each error raised from the event
    // loop after the connect has started.
    void tcpStatesAndErrors() {
        QtEventPump pump;
        QtTcpTransport tcp;
        ErrorLog log;
        tcp.onError = &ErrorLog::Record;
        tcp.onErrorContext = &log;
        QCOMPARE(tcp.State(), int(kTcpClosed));

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 refusedPort = closed.serverPort();
        closed.close();
        tcp.ConnectTo("127.0.0.1", refusedPort);
        QCOMPARE(tcp.State(), int(kTcpConnecting));
        QVERIFY(log.numbers.empty());
        QVERIFY(WaitFor(
            pump, [&] { return tcp.State() != kTcpConnecting; }, 5'000'000));
        QCOMPARE(tcp.State(), int(kTcpError));
        QCOMPARE(log.numbers, std::vector<int>{kTcpErrorRefused});
        QVERIFY(!tcp.IsOpen());

        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        for (const char* host : {"127.0.0.1", "localhost"}) {
            log.numbers.clear();
            tcp.ConnectTo(host, server.serverPort());
            QVERIFY(WaitFor(
                pump, [&] { return tcp.State() != kTcpConnecting; }, 5'000'000));
            QCOMPARE(tcp.State(), int(kTcpConnected));
            QVERIFY(tcp.IsOpen());
            QVERIFY(WaitFor(
                pump, [&] { return server.hasPendingConnections(); }, 5'000'000));
            QTcpSocket* peer = server.nextPendingConnection();
            std::string error;
            const uint8_t request[] = {1, 3, 0, 0};
            QVERIFY2(tcp.Write(request, sizeof request, error), error.c_str());
            QVERIFY(WaitFor(
                pump, [&] { return peer->bytesAvailable() == 4; }, 5'000'000));
            QCOMPARE(peer->readAll(), QByteArray("\x01\x03\x00\x00", 4));
            peer->write("\x01\x03\x02", 3);
            QVERIFY(WaitFor(
                pump, [&] { return tcp.BytesAvailable() == 3; }, 5'000'000));
            QCOMPARE(tcp.ReadAll(), (std::vector<uint8_t>{1, 3, 2}));
            // The far end closes (by number) or resets (by name) the connection: closed by the
            // device, which is no error of the link's.
            if (std::string(host) == "localhost") {
                const linger reset{1, 0};
                QVERIFY(::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset) == 0);
            }
            peer->close();
            QVERIFY(WaitFor(
                pump, [&] { return tcp.State() != kTcpConnected; }, 5'000'000));
            QCOMPARE(tcp.State(), int(kTcpClosedByPeer));
            QVERIFY(log.numbers.empty());
            QVERIFY(!tcp.Write(request, sizeof request, error));
            QCOMPARE(tcp.State(), int(kTcpClosedByPeer));
            delete peer;
        }

        // Open() connects again to the last host and port; Close() ends it without an error.
        log.numbers.clear();
        std::string error;
        QVERIFY(tcp.Open(error));
        QVERIFY(WaitFor(
            pump, [&] { return tcp.State() != kTcpConnecting; }, 5'000'000));
        QCOMPARE(tcp.State(), int(kTcpConnected));
        tcp.Close();
        QCOMPARE(tcp.State(), int(kTcpClosed));
        pump.WaitMicros(20'000);
        QVERIFY(log.numbers.empty());

        tcp.ConnectTo("", 502);
        QCOMPARE(tcp.State(), int(kTcpConnecting));
        QVERIFY(log.numbers.empty());
        QVERIFY(WaitFor(
            pump, [&] { return tcp.State() != kTcpConnecting; }, 5'000'000));
        QCOMPARE(tcp.State(), int(kTcpError));
        QCOMPARE(log.numbers, std::vector<int>{QtTcpTransport::kHostNotFound});
    }
};

QTEST_GUILESS_MAIN(LinkFloorTest)
#include "link_floor_qtest.moc"
