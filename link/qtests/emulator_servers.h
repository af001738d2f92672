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
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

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
    // Ends socat: both ports go away (their links are removed, an open port hangs up).
    void Stop();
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

// A peer that never stops sending: from a thread of its own, into the one connection it accepts
// on a loopback TCP port, or into a file it opens (the far end of a pseudo-terminal pair). It
// sends until it has sent its bytes or its time is up, then stops and closes by itself.
class Flooder {
public:
    Flooder(int64_t bytes, int milliseconds) : bytes_(bytes), milliseconds_(milliseconds) {}
    ~Flooder();
    Flooder(const Flooder&) = delete;
    Flooder& operator=(const Flooder&) = delete;
    // Listens on 127.0.0.1 and floods the first connection it accepts.
    bool ListenTcp();
    quint16 port() const { return port_; }
    // Floods the file at path (opened for writing, not blocking).
    bool FloodFile(const QString& path);
    int64_t sent() const { return sent_.load(); }
    bool finished() const { return finished_.load(); }

private:
    void Run(int fd, bool socket);
    int64_t bytes_;
    int milliseconds_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<int64_t> sent_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace lumora::testing
