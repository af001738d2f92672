// Transports for the tests: a serial port and a TCP client whose far end is the link's
// DeviceEmulator or another device of a test's own (the bootloader's, for instance). Replies
// come in at times of the installed pump's clock, so a FakePump runs every time-out in
// microseconds of real time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/testing/device_emulator.h"
#include "platform/transport.h"

namespace lumora::testing {

// What answers at the far end of a line: the length of the request that starts with the bytes
// written so far (0 while it cannot be told; left empty, every write is one whole request), and
// the reply to a whole request.
struct FarEnd {
    std::function<size_t(const uint8_t*, size_t)> requestLength;
    std::function<EmulatorReply(const std::vector<uint8_t>&)> answer;
};
FarEnd FarEndOf(DeviceEmulator& device);

// The line shared by the fakes: frames what is written and schedules the far end's replies.
class EmulatedLine {
public:
    explicit EmulatedLine(DeviceEmulator& device) : EmulatedLine(FarEndOf(device)) {}
    explicit EmulatedLine(FarEnd farEnd) : farEnd_(std::move(farEnd)) {}
    // Time the device takes to answer a request (µs).
    int64_t answerMicros = 2000;
    void Written(const uint8_t* data, size_t size);
    // Bytes that arrive now (line noise, a stale reply).
    void Inject(const std::vector<uint8_t>& bytes, int64_t afterMicros = 0);
    size_t Available();
    std::vector<uint8_t> TakeAll();
    void Flush();                               // drops what is buffered and what is on its way
    std::vector<std::vector<uint8_t>> written;  // every frame written, in order

private:
    struct Delivery {
        int64_t at;
        std::vector<uint8_t> bytes;
    };
    void Deliver();
    FarEnd farEnd_;
    std::vector<uint8_t> pending_;  // request bytes not yet framed
    std::deque<Delivery> deliveries_;
    std::vector<uint8_t> received_;
};

class FakeSerialPort : public SerialTransport {
public:
    explicit FakeSerialPort(DeviceEmulator& device) : line(device) {}
    explicit FakeSerialPort(FarEnd farEnd) : line(std::move(farEnd)) {}
    EmulatedLine line;
    bool openFails = false;  // the port is in use
    bool writeFails = false;
    // The port's device went away: the open port is closed, and every open fails, with this
    // cause, until gone is cleared (a device plugged in again).
    void Vanish(const std::string& cause);
    std::string gone;
    int opens = 0;
    std::vector<int> openedPorts;

    bool Open(std::string& error) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    bool Write(const uint8_t* data, size_t size, std::string& error) override;
    size_t BytesAvailable() override { return open_ ? line.Available() : 0; }
    std::vector<uint8_t> ReadAll() override { return open_ ? line.TakeAll() : std::vector<uint8_t>{}; }
    void SetPortNumber(int com) override { port_ = com; }
    void SetSettings(const SerialLine& settings) override { settings_ = settings; }
    SerialLine Settings() const override { return settings_; }
    std::string GoneCause() const override { return gone; }

private:
    bool open_ = false;
    int port_ = 0;
    SerialLine settings_;
};

class FakeTcpClient : public TcpTransport {
public:
    explicit FakeTcpClient(DeviceEmulator& device) : line(device) {}
    EmulatedLine line;
    enum class ConnectOutcome { Succeed, Refuse, Never };
    ConnectOutcome outcome = ConnectOutcome::Succeed;
    int64_t connectMicros = 1000;
    // The device closes the connection at this pump time (0: never): kTcpClosedByPeer, no error.
    int64_t dropAt = 0;
    std::string host;
    int port = 0;

    bool Open(std::string& error) override;
    void Close() override;
    bool IsOpen() const override { return State() == kTcpConnected; }
    bool Write(const uint8_t* data, size_t size, std::string& error) override;
    size_t BytesAvailable() override;
    std::vector<uint8_t> ReadAll() override;
    void ConnectTo(const std::string& host, int port) override;
    int State() const override;

private:
    void Tick() const;
    mutable int state_ = kTcpClosed;
    mutable int64_t connectAt_ = 0;
};

}  // namespace lumora::testing
