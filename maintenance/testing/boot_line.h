// Fake transports whose far end is a BootloaderEmulator: the update window's serial port and
// the link's TCP client, over the link's fake line (link/testing/fake_transport.h). Each write
// is one request; the reply arrives answerMicros later on the installed pump's clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/testing/fake_transport.h"
#include "maintenance/testing/bootloader_emulator.h"
#include "platform/transport.h"

namespace lumora::testing {

// The bootloader (or the application before it) at the far end of a fake line.
FarEnd BootFarEnd(BootloaderEmulator& device);

inline constexpr int64_t kBootAnswerMicros = 3000;

class FakeFirmwarePort : public FakeSerialPort {
public:
    explicit FakeFirmwarePort(BootloaderEmulator& device) : FakeSerialPort(BootFarEnd(device)) {
        line.answerMicros = kBootAnswerMicros;
    }
};

// A connection that is up at once and stays up until a test changes `state`.
class FakeBootTcp : public TcpTransport {
public:
    explicit FakeBootTcp(BootloaderEmulator& device) : line(BootFarEnd(device)) {
        line.answerMicros = kBootAnswerMicros;
    }
    EmulatedLine line;
    int state = kTcpConnected;
    // The device closes the connection when this write comes in (counted from 1; 0: never),
    // without taking it.
    int closeAtWrite = 0;
    int writes = 0;
    bool Open(std::string&) override {
        state = kTcpConnected;
        return true;
    }
    void Close() override {
        state = kTcpClosed;
        line.Flush();
    }
    bool IsOpen() const override { return state == kTcpConnected; }
    bool Write(const uint8_t* data, size_t size, std::string& error) override;
    size_t BytesAvailable() override { return state == kTcpConnected ? line.Available() : 0; }
    std::vector<uint8_t> ReadAll() override { return line.TakeAll(); }
    void ConnectTo(const std::string&, int) override { state = kTcpConnected; }
    int State() const override { return state; }
};

}  // namespace lumora::testing
