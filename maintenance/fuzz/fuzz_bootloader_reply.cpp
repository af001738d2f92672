// Whatever the device or the network sends back: the update's requests take the fuzzer's
// bytes as their replies (split into several frames) and must neither crash, copy outside
// their buffers nor wait without end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/firmware_checks.h"
#include "maintenance/firmware_file.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/transport.h"

namespace {

using namespace lumora;

// A serial port whose every write is answered by the next reply of the script.
class ScriptedPort : public SerialTransport {
public:
    std::deque<std::vector<uint8_t>> replies;
    std::vector<uint8_t> received;
    int64_t readyAt = 0;
    std::vector<uint8_t> pending;
    bool Open(std::string&) override {
        open_ = true;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool Write(const uint8_t*, size_t, std::string&) override {
        pending.clear();
        if (!replies.empty()) {
            pending = replies.front();
            replies.pop_front();
        }
        readyAt = Pump().MonotonicMicros() + 1000;
        return true;
    }
    size_t BytesAvailable() override {
        if (!pending.empty() && Pump().MonotonicMicros() >= readyAt) {
            received.insert(received.end(), pending.begin(), pending.end());
            pending.clear();
        }
        return received.size();
    }
    std::vector<uint8_t> ReadAll() override {
        BytesAvailable();
        std::vector<uint8_t> out;
        out.swap(received);
        return out;
    }
    void SetPortNumber(int) override {}
    void SetSettings(const SerialLine&) override {}
    SerialLine Settings() const override { return {}; }

private:
    bool open_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    FakePump pump;
    TestResponder responder;
    ScriptedPort port;
    const uint8_t selector = data[0];
    SelectEdition(selector & 0x80 ? Edition::Mardun : Edition::Telvik);
    // The rest: replies, each a length byte and that many bytes (a length of 0xFF: 300 bytes of
    // what follows, to reach past the longest frame).
    size_t at = 1;
    while (at < size && port.replies.size() < 8) {
        size_t n = data[at++];
        if (n == 0xFF) n = 300;
        n = std::min(n, size - at);
        port.replies.emplace_back(data + at, data + at + n);
        at += n;
    }
    InstallFirmwareSerial(&port);
    ResetBootloaderLink();
    gblnEthernet = false;
    gblnFirmwareStop = false;
    gintPortSelection = 1;
    gbytModbusId = 1;
    gbytBootloaderKind = (selector & 0x40) ? 2 : 1;
    gbytFirmwareCompat = {1, 0, 0, 0};
    gstrFirmwareFileVersion = "06.01.001";
    SetTimeoutWarning(selector & 0x20);
    OpenFirmwarePort();
    std::array<uint8_t, kBootBufferSize> buffer{};
    const int64_t start = pump.MonotonicMicros();
    switch (selector & 0x07) {
        case 0:
            BCL_SendReadDeviceInfoQry();
            break;
        case 1:
            BCL_ReadBlocks(0x07, buffer, BootBlockSize(), 0x400);
            break;
        case 2:
            BCL_ReadBlock(0x2C, buffer, 128, 0, 200);
            break;
        case 3:
            BCL_Device_Compatibility_CheckFirmware();
            break;
        case 4:
            BCL_Device_Compatibility_CheckBoot(gbytFirmwareCompat.data());
            break;
        case 5:
            BCL_GetDeviceType();
            break;
        case 6:
            BLC_Device_Compatibility();
            break;
        case 7:
            BCL_WriteBlocks(0x04, buffer, BootBlockSize() * 2, 0x400);
            break;
    }
    // No request may wait longer than its tries allow.
    if (pump.MonotonicMicros() - start > int64_t{60} * 1'000'000) __builtin_trap();
    CloseFirmwarePort();
    InstallFirmwareSerial(nullptr);
    SelectEdition(Edition::Telvik);
    return 0;
}
