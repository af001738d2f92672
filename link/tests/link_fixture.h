// The link under test: a fake clock, a test responder, the device emulator behind a fake
// serial port and a fake TCP client, and the link's globals in their start-up state.
#pragma once

#include "model/tests/edition_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/modbus_link.h"
#include "link/testing/device_emulator.h"
#include "link/testing/fake_transport.h"
#include "platform/message_box.h"
#include "platform/pump.h"

namespace lumora::testing {

struct LinkHarness {
    FakePump pump;
    TestResponder responder;
    DeviceEmulator device;
    FakeSerialPort serial{device};
    FakeTcpClient tcp{device};
    bool noiseSent = false;

    LinkHarness() {
        InstallLinkTransports(&serial, &tcp);
        InstallUsbCableFinder(nullptr);
        ResetLinkState();  // 9600 baud, no parity, 8 data bits, 1 stop bit
        gLinkHooks = LinkHooks{};
        gintPortSelection = 3;
        gbytModbusId = 1;
    }
    ~LinkHarness() {
        InstallLinkTransports(nullptr, nullptr);
        ResetLinkState();
    }
    void OpenSerial() { ASSERT_TRUE(OpenSerialPort()); }
    void UseEthernet() {
        gblnEthernet = true;
        gintPortSelection = kPortEthernet;
        gstrIpAddress = "192.168.1.10";
        glngEthernetPort = 502;
        ASSERT_TRUE(Connect());
    }
    // Frames written, without their two CRC bytes, CRC checked.
    std::vector<uint8_t> Sent(size_t index) const {
        const auto& frames = serial.line.written.empty() ? tcp.line.written : serial.line.written;
        EXPECT_LT(index, frames.size());
        if (index >= frames.size()) return {};
        std::vector<uint8_t> frame = frames[index];
        EXPECT_EQ(CheckReplyCrc(frame), 0) << "frame " << index;
        frame.resize(frame.size() - 2);
        return frame;
    }
    size_t SentCount() const { return serial.line.written.size() + tcp.line.written.size(); }
    double ElapsedMs(int64_t since) { return static_cast<double>(pump.MonotonicMicros() - since) / 1000.0; }
};

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectEdition(Edition::Telvik);
        h = std::make_unique<LinkHarness>();
    }
    void TearDown() override { h.reset(); }
    std::unique_ptr<LinkHarness> h;
};

class LinkEditionTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        h = std::make_unique<LinkHarness>();
    }
    void TearDown() override {
        h.reset();
        EditionTest::TearDown();
    }
    std::unique_ptr<LinkHarness> h;
};

}  // namespace lumora::testing
