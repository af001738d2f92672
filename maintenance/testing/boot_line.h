// Fake transports whose far end is a BootloaderEmulator: the update window's serial port and
// the link's TCP client. Each write is one request; the reply arrives answerMicros later on
// the installed pump's clock.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "maintenance/testing/bootloader_emulator.h"
#include "platform/transport.h"

namespace lumora::testing {

class BootLine {
public:
    explicit BootLine(BootloaderEmulator& device) : device_(device) {}
    int64_t answerMicros = 3000;
    void Written(const uint8_t* data, size_t size);
    size_t Available();
    std::vector<uint8_t> TakeAll();
    void Flush();
    // Bytes that arrive at a time from now (a stale or foreign frame).
    void Inject(const std::vector<uint8_t>& bytes, int64_t afterMicros);

private:
    struct Delivery {
        int64_t at;
        std::vector<uint8_t> bytes;
    };
    void Deliver();
    BootloaderEmulator& device_;
    std::deque<Delivery> deliveries_;
    std::vector<uint8_t> received_;
};

class FakeFirmwarePort : public SerialTransport {
public:
    explicit FakeFirmwarePort(BootloaderEmulator& device) : line(device) {}
    BootLine line;
    bool openFails = false;
    int opens = 0;
    bool Open(std::string& error) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    bool Write(const uint8_t* data, size_t size, std::string& error) override;
    size_t BytesAvailable() override { return open_ ? line.Available() : 0; }
    std::vector<uint8_t> ReadAll() override { return open_ ? line.TakeAll() : std::vector<uint8_t>{}; }
    void SetPortNumber(int) override {}
    void SetSettings(const SerialLine& s) override { settings_ = s; }
    SerialLine Settings() const override { return settings_; }

private:
    bool open_ = false;
    SerialLine settings_;
};

class FakeBootTcp : public TcpTransport {
public:
    explicit FakeBootTcp(BootloaderEmulator& device) : line(device) {}
    BootLine line;
    int state = kTcpConnected;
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
