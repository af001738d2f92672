// The device link's platform floor: the event pump on the Qt event loop, the serial port and
// the TCP client on POSIX descriptors watched by the event loop (QSocketNotifier), the serial
// ports and USB cables as sysfs lists them, and the table that maps the system's COM numbers
// to device paths.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "platform/pump.h"
#include "platform/transport.h"

struct addrinfo;

namespace lumora {

// Pending events run while a wait goes on; the clock is a QElapsedTimer. Every wait sleeps in
// the event loop on the pump's one timer, armed for the wait's deadline, so a wait creates no
// objects. A wait for events (the link's wait for bytes) keeps its deadline to the microsecond:
// the last part of a millisecond, below the timer's resolution, is slept.
class QtEventPump : public EventPump {
public:
    QtEventPump();
    void ProcessPendingEvents() override;
    int64_t MonotonicMicros() override;
    void WaitMicros(int64_t micros) override;
    void SleepMicros(int64_t micros) override;
    void WaitForEventsMicros(int64_t micros) override;

private:
    // Runs the events that come in until the first of them has run or the deadline has come
    // (exact: not after it; else not before it, within the timer's millisecond).
    void WaitOnce(int64_t deadline, bool exact);
    QElapsedTimer clock_;
    QTimer wake_;
};

// COM numbers and device paths. The table lives in the user's settings (group "ComPorts",
// keys "COM<n>") and is filled when the user picks a port; an unmapped COM n is /dev/ttyS(n-1).
QString DevicePathForCom(int com);
void RememberComPort(int com, const QString& path);
// The COM number of a device path: its entry in the table; with assign, a new entry (the
// lowest number whose default path does not exist) when it has none. -1 when none is found.
int ComNumberForPath(const QString& path, bool assign);
// The serial ports the system lists, each with its COM number (numbers are assigned to ports
// the table does not hold yet), in ascending COM order.
QList<QPair<int, QString>> ListComPorts();

// One serial port of the system: its device file and, for a port on a USB device (a
// USB-serial bridge), that device's vendor and product id and serial number.
struct SerialPortEntry {
    QString path;
    bool usb = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    QString serialNumber;
};
// The serial ports under a sysfs tree (sysRoot is /sys on the running system): every tty of
// class/tty that has a device, except a ttyS placeholder whose port type is 0 (no UART found),
// in name order, with its device file under devRoot.
QList<SerialPortEntry> SerialPortsInSysfs(const QString& sysRoot, const QString& devRoot);
// True when the serial port at path opens and no other opener holds it (the port is closed
// again at once).
bool SerialPortCanOpen(const QString& path);

// What decides whether this user may open a device file: its permission bits, owner and group,
// and the groups of the user, both those of this process and those the account has in the
// system's group database (a group joined since the login counts only from the next login).
struct PortPermissions {
    mode_t mode = 0;  // the permission bits of the device file
    uid_t ownerId = 0;
    gid_t groupId = 0;
    std::string groupName;             // empty when the group has no name
    uid_t userId = 0;                  // the effective user of this process
    std::vector<gid_t> processGroups;  // the effective group and the supplementary groups
    std::vector<gid_t> accountGroups;  // the account's groups, its login group included
};
// The permissions of the device file at path as this process sees them.
PortPermissions PermissionsOfPort(const QString& path);
// What the user reads when the port at path refused an open with "permission denied": the
// group that owns the port by name, and why its membership does not let the user in (not a
// member, a membership not yet active in this login, or a port that gives its group no access).
std::string PermissionDeniedText(const QString& path, const PortPermissions& port);

// The serial port on a tty descriptor: raw, the line settings applied when it opens, no flow
// control, held exclusively while open (TIOCEXCL and an flock, no lock files). Received bytes
// are read into the transport's buffer as they arrive, which wakes the event loop the link
// waits in; at most kReceiveKeepBytes are kept. A hang-up or an I/O error (a USB cable pulled
// out) closes the port, and the port is gone (GoneCause) until it opens again.
class QtSerialTransport : public SerialTransport {
public:
    QtSerialTransport();
    ~QtSerialTransport() override;
    QtSerialTransport(const QtSerialTransport&) = delete;
    QtSerialTransport& operator=(const QtSerialTransport&) = delete;
    bool Open(std::string& error) override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    bool Write(const uint8_t* data, size_t size, std::string& error) override;
    size_t BytesAvailable() override;
    std::vector<uint8_t> ReadAll() override;
    void SetPortNumber(int com) override { com_ = com; }
    void SetSettings(const SerialLine& settings) override { settings_ = settings; }
    SerialLine Settings() const override { return settings_; }
    std::string GoneCause() const override { return goneCause_; }

    // The device and the line settings of the port's last open.
    struct OpenedPort {
        QString portName;
        SerialLine line;
    };
    const OpenedPort& port() const { return opened_; }

private:
    // Reads what has arrived into the buffer; end of file or an error closes the port.
    void TakeBytes();
    int fd_ = -1;
    int com_ = 1;
    SerialLine settings_;
    OpenedPort opened_;
    std::string goneCause_;
    std::vector<uint8_t> received_;
    QSocketNotifier readable_;
};

// The TCP client on a non-blocking socket (TCP_NODELAY). A connection under way is watched for
// writability, then its SO_ERROR read; received bytes are read into the transport's buffer as
// they arrive, at most kReceiveKeepBytes of them kept. A failed connect raises the link's error
// numbers; a connection the device closes or resets ends quietly in kTcpClosedByPeer.
class QtTcpTransport : public TcpTransport {
public:
    QtTcpTransport();
    ~QtTcpTransport() override;
    QtTcpTransport(const QtTcpTransport&) = delete;
    QtTcpTransport& operator=(const QtTcpTransport&) = delete;
    bool Open(std::string& error) override;
    void Close() override;
    bool IsOpen() const override;
    bool Write(const uint8_t* data, size_t size, std::string& error) override;
    size_t BytesAvailable() override;
    std::vector<uint8_t> ReadAll() override;
    void ConnectTo(const std::string& host, int port) override;
    int State() const override;

    // The socket error number the link reports for a system error (errno) of a connect or a
    // read.
    static int ErrorNumber(int systemError);
    // The number the link reports for a host name that is not found.
    static constexpr int kHostNotFound = 11001;

private:
    // Starts connecting to the next address of the host; false, with the last error, when none
    // is left.
    bool ConnectNext(int& error);
    void ConnectFinished();
    void TakeBytes();
    // Closes the socket and raises the error, from the event loop (never inside a call of the
    // link's, which the error's handler would re-enter).
    void Fail(int number);
    void FailSoon(int number);
    int fd_ = -1;
    bool connecting_ = false;
    bool failed_ = false;
    bool closedByPeer_ = false;
    int pendingError_ = 0;
    std::string host_;
    uint16_t port_ = 502;
    addrinfo* found_ = nullptr;       // the host's addresses
    const addrinfo* next_ = nullptr;  // the next one to try
    std::vector<uint8_t> received_;
    QSocketNotifier readable_;
    QSocketNotifier writable_;
    QTimer failSoon_;
};

// The USB programming cables: CP210x USB-serial bridges, found by vendor and product id among
// the serial ports of a sysfs tree (the system's own unless a test gives another).
class QtUsbCableFinder : public UsbCableFinder {
public:
    static constexpr uint16_t kVendorId = 0x10C4;
    static constexpr uint16_t kProductId = 0xEA60;
    explicit QtUsbCableFinder(QString sysRoot = QStringLiteral("/sys"), QString devRoot = QStringLiteral("/dev"))
        : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)) {}
    int CountDevices() override;
    bool Identity(int index, UsbCableIdentity& identity) override;
    int LookUpPortNumber(const UsbCableIdentity& identity) override;

private:
    QList<SerialPortEntry> Cables() const;
    QString sysRoot_;
    QString devRoot_;
};

}  // namespace lumora
