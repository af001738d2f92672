// The device emulator on real transports for the integration tests and the benchmark: on the
// far end of a pseudo-terminal pair made by socat, and behind a loopback TCP port. Both run
// in this process on the Qt event loop that the link's waits keep turning.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "link/testing/device_emulator.h"

namespace lumora::testing {

// Frames the bytes the link sends and answers each request, delays and splits included.
class EmulatorEndpoint {
public:
    explicit EmulatorEndpoint(DeviceEmulator& device) : device_(device) {}
    // Asked before each whole request is answered: true hangs up instead (the request and what
    // follows it are dropped).
    std::function<bool()> hangUpInstead;
    void Received(const QByteArray& bytes, QObject* context, const std::function<void(const QByteArray&)>& send);
    int64_t requestsAnswered = 0;
    int64_t requestBytes = 0;  // bytes of the framed requests
    int64_t replyBytes = 0;    // bytes sent back

private:
    DeviceEmulator& device_;
    QByteArray pending_;
};

// A pseudo-terminal pair: the link opens portA(), the emulator serves portB().
class SocatPair {
public:
    SocatPair();
    ~SocatPair();
    bool Start();  // false when socat is missing or the links never appear
    QString portA() const { return dir_.path() + "/ttyA"; }
    QString portB() const { return dir_.path() + "/ttyB"; }

private:
    QTemporaryDir dir_;
    QProcess socat_;
};

class PtyEmulatorServer {
public:
    PtyEmulatorServer(DeviceEmulator& device, const QString& path);
    bool Open();
    QSerialPort& port() { return port_; }
    EmulatorEndpoint& endpoint() { return endpoint_; }

private:
    EmulatorEndpoint endpoint_;
    QSerialPort port_;
};

class TcpEmulatorServer {
public:
    explicit TcpEmulatorServer(DeviceEmulator& device);
    bool Listen();
    quint16 port() const { return server_.serverPort(); }
    // Closes the device's side of the connection.
    void DropClient();
    // Connections accepted so far.
    int connections() const { return connections_; }
    // The device closes the connection when this request comes in (counted from 1 over every
    // connection; 0: never), without answering it.
    int closeAtRequest = 0;

private:
    int connections_ = 0;
    int requests_ = 0;
    EmulatorEndpoint endpoint_;
    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
};

}  // namespace lumora::testing
