// The device link's platform floor on Qt: the event pump, the serial port (QSerialPort), the
// TCP client (QTcpSocket), the USB cable discovery (QSerialPortInfo) and the table that maps
// the system's COM numbers to device paths.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSerialPort>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include "platform/pump.h"
#include "platform/transport.h"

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

class QtSerialTransport : public SerialTransport {
public:
    QtSerialTransport();
    bool Open(std::string& error) override;
    void Close() override;
    bool IsOpen() const override;
    bool Write(const uint8_t* data, size_t size, std::string& error) override;
    size_t BytesAvailable() override;
    std::vector<uint8_t> ReadAll() override;
    void SetPortNumber(int com) override { com_ = com; }
    void SetSettings(const SerialLine& settings) override { settings_ = settings; }
    SerialLine Settings() const override { return settings_; }
    QSerialPort& port() { return port_; }

private:
    QSerialPort port_;
    int com_ = 1;
    SerialLine settings_;
};

class QtTcpTransport : public TcpTransport {
public:
    QtTcpTransport();
    bool Open(std::string& error) override;
    void Close() override;
    bool IsOpen() const override;
    bool Write(const uint8_t* data, size_t size, std::string& error) override;
    size_t BytesAvailable() override;
    std::vector<uint8_t> ReadAll() override;
    void ConnectTo(const std::string& host, int port) override;
    int State() const override;

    // The socket error numbers the link reports.
    static int ErrorNumber(QAbstractSocket::SocketError error);

private:
    QTcpSocket socket_;
    QString host_;
    quint16 port_ = 502;
    bool failed_ = false;
};

// The USB programming cables: CP210x USB-serial bridges, found by vendor and product id.
class QtUsbCableFinder : public UsbCableFinder {
public:
    static constexpr uint16_t kVendorId = 0x10C4;
    static constexpr uint16_t kProductId = 0xEA60;
    int CountDevices() override;
    bool Identity(int index, UsbCableIdentity& identity) override;
    int LookUpPortNumber(const UsbCableIdentity& identity) override;
};

}  // namespace lumora
