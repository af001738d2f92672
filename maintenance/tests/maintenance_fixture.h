// The firmware update under test: a fake clock, a test responder, the bootloader emulator
// behind the update window's fake serial port and a fake TCP client, the link's fake serial
// port (for the port trial of Start) and the link settings of a 9600,N,8,1 serial link.
#pragma once

#include "model/tests/edition_fixture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_identity.h"
#include "link/modbus_link.h"
#include "link/testing/device_emulator.h"
#include "link/testing/fake_transport.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/firmware_file.h"
#include "maintenance/firmware_update.h"
#include "maintenance/testing/boot_line.h"
#include "maintenance/testing/bootloader_emulator.h"
#include "model/file_lock.h"
#include "platform/message_box.h"
#include "platform/pump.h"

namespace lumora::testing {

struct FirmwareHarness {
    FakePump pump;
    TestResponder responder;
    BootloaderEmulator device;
    FakeFirmwarePort comm1{device};
    FakeBootTcp tcp{device};
    DeviceEmulator linkDevice;
    FakeSerialPort linkSerial{linkDevice};
    std::filesystem::path folder;

    FirmwareHarness() {
        // A folder of its own for every harness: test processes run side by side.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-maint-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder: " + pattern);
        folder = pattern;
        gstrProgramFolder = folder.string();
        InstallLinkTransports(&linkSerial, nullptr);
        InstallTcpTransport(&tcp);
        InstallFirmwareSerial(&comm1);
        ResetLinkState();  // 9600 baud, no parity, 8 data bits, 1 stop bit
        ResetMaintenanceState();
        gintPortSelection = 3;
        gbytModbusId = 1;
    }
    ~FirmwareHarness() {
        CloseFirmwarePort();
        InstallFirmwareSerial(nullptr);
        InstallLinkTransports(nullptr, nullptr);
        ResetLinkState();
        ResetBootloaderLink();
        gblnEthernet = false;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void UseEthernet() {
        gblnEthernet = true;
        gintPortSelection = kPortEthernet;
    }
    // A firmware file in the scratch folder, read as the update window reads a pick.
    std::string Pick(const std::vector<uint8_t>& bytes, const std::string& name = "fw.vrek") {
        const std::string path = (folder / name).string();
        WriteFile(path, bytes);
        ReadFirmwareVersion(path);
        ReadFirmwareDateTime(path);
        EXPECT_TRUE(CheckFirmwareFileSupported(path));
        EXPECT_TRUE(ExtractFirmwareImage(path));
        return path;
    }
    int64_t NowMs() { return pump.MonotonicMicros() / 1000; }
};

class FirmwareTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectEdition(Edition::Telvik);
        h = std::make_unique<FirmwareHarness>();
    }
    void TearDown() override { h.reset(); }
    std::unique_ptr<FirmwareHarness> h;
};

class FirmwareEditionTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        h = std::make_unique<FirmwareHarness>();
    }
    void TearDown() override {
        h.reset();
        EditionTest::TearDown();
    }
    std::unique_ptr<FirmwareHarness> h;
};

}  // namespace lumora::testing
