// The maintenance dialogs under test: a fake clock, a test responder, the device emulator
// behind the link's fake serial port and TCP client, the bootloader emulator behind the update
// window's fake serial port, and a password dialog that answers from the script.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_areas.h"
#include "link/device_gates.h"
#include "link/device_probe.h"
#include "link/modbus_link.h"
#include "link/testing/device_emulator.h"
#include "link/testing/fake_transport.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/testing/boot_line.h"
#include "maintenance/testing/bootloader_emulator.h"
#include "model/file_lock.h"
#include "model/program_image.h"
#include "model/program_model.h"
#include "platform/file_dialog.h"
#include "platform/hook.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/service_slot.h"
#include "shell/app_state.h"

namespace lumora::testing {

struct DialogHarness {
    FakePump pump;
    TestResponder responder;
    DeviceEmulator device;
    FakeSerialPort serial{device};
    FakeTcpClient tcp{device};
    BootloaderEmulator boot;
    FakeFirmwarePort comm1{boot};
    FakeBootTcp bootTcp{boot};
    std::deque<std::optional<int16_t>> passwords;  // what the password dialog answers
    int passwordAsks = 0;
    // The password dialog: the next of `passwords`, counted in passwordAsks.
    struct PasswordDialog final : DevicePasswordService {
        explicit PasswordDialog(DialogHarness& harness) : h(harness) {}
        DialogHarness& h;
        std::optional<int16_t> AskPassword() override {
            ++h.passwordAsks;
            if (h.passwords.empty()) return std::nullopt;
            auto p = h.passwords.front();
            h.passwords.pop_front();
            return p;
        }
    } passwordDialog{*this};
    SlotInstallation<DevicePasswordService> passwordInstalled{DevicePasswordSlot(), &passwordDialog};

    DialogHarness() {
        InstallLinkTransports(&serial, &tcp);
        InstallUsbCableFinder(nullptr);
        ResetLinkState();  // 9600 baud, no parity, 8 data bits, 1 stop bit
        gintPortSelection = 3;
        gbytModbusId = 1;
        gblnBigEndian = false;
        device.version = IsMardun() ? "05.01.002" : "06.01.002";
        ClearDstSettings();
    }
    ~DialogHarness() {
        InstallLinkTransports(nullptr, nullptr);
        ResetLinkState();
    }
    // The device's settings record: password and flags.
    void ProtectDevice(int16_t password) {
        device.settings[0] = static_cast<uint8_t>(password & 0xFF);
        device.settings[1] = static_cast<uint8_t>(password >> 8);
        device.settings[2] |= 2;
    }
    // Requests of a function (and, for 100 and 101, of a block) the device received.
    int Count(int function, int block = -1) const {
        int n = 0;
        for (const auto& r : device.requests)
            if (r.size() > 3 && r[1] == function && (block < 0 || r[3] == block)) ++n;
        return n;
    }
};

// Writes the widget's picture into the build folder and gives its path.
inline QString SavePicture(QWidget* widget, const QString& name) {
    const QString folder = QString::fromLocal8Bit(qgetenv("LUMORA_BUILD_DIR"));
    const QString path = QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(name);
    widget->grab().save(path);
    return path;
}

}  // namespace lumora::testing
