// A hostile device: the input is cut into reply frames that a scripted serial port hands out,
// one per request, while the link runs its reply parsers (paged area read, identification,
// information, compatibility, communication settings, analog and input reads). Nothing may
// read or write outside its buffers, and every operation must end.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "editions/series.h"
#include "link/device_areas.h"
#include "link/device_identity.h"
#include "link/device_requests.h"
#include "link/modbus_link.h"
#include "model/program_image.h"
#include "platform/message_box.h"
#include "platform/pump.h"

namespace {

using namespace lumora;

class ScriptedSerial : public SerialTransport {
public:
    std::deque<std::vector<uint8_t>> replies;
    bool Open(std::string&) override { return open_ = true; }
    void Close() override {
        open_ = false;
        buffer_.clear();
    }
    bool IsOpen() const override { return open_; }
    bool Write(const uint8_t*, size_t, std::string&) override {
        if (!replies.empty()) {
            buffer_ = replies.front();
            replies.pop_front();
        } else {
            buffer_ = {0};  // a byte of noise ends the try sooner than the time-out would
        }
        return true;
    }
    size_t BytesAvailable() override { return buffer_.size(); }
    std::vector<uint8_t> ReadAll() override {
        std::vector<uint8_t> out;
        out.swap(buffer_);
        return out;
    }
    void SetPortNumber(int) override {}
    void SetSettings(const SerialLine&) override {}
    SerialLine Settings() const override { return {}; }

private:
    bool open_ = false;
    std::vector<uint8_t> buffer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FakePump pump;
    static TestResponder responder;
    static ScriptedSerial serial;
    if (size < 2) return 0;
    responder.clear();
    InstallLinkTransports(&serial, nullptr);
    SelectEdition((data[0] & 0x80) ? Edition::Mardun : Edition::Telvik);
    const int operation = data[0] & 0x0F;
    const bool sealCrc = (data[1] & 1) != 0;
    serial.replies.clear();
    // Frames: a length byte, then that many bytes; with sealCrc each frame gets a valid CRC.
    for (size_t at = 2; at < size;) {
        const size_t length = data[at++];
        std::vector<uint8_t> frame(data + at, data + std::min(size, at + length));
        at += length;
        if (sealCrc && frame.size() >= 2) {
            frame.push_back(0);
            frame.push_back(0);
            AppendModbusCrc(frame);
        }
        serial.replies.push_back(std::move(frame));
    }
    ResetLinkState();
    gblnEthernet = false;
    gintPortSelection = 1;
    gbytModbusId = 1;
    gblnProbeMode = (data[1] & 2) != 0;
    gblnFastScan = false;
    gblnDeviceFound = false;
    OpenSerialPort();
    ProgramImage image;
    DeviceSettingsRecord record;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> analog(8);
    switch (operation) {
        case 0:
            ReadDeviceArea(2, bytes);
            break;
        case 1:
            ReadLadderArea(image);
            break;
        case 2:
            ReadBlockDataArea(image);
            break;
        case 3:
            ReadSettingsArea(record);
            break;
        case 4:
            IdentifyDeviceModel();
            break;
        case 5:
            CheckDeviceModel();
            break;
        case 6:
            ReadDeviceInfoCode();
            break;
        case 7:
            ReadDeviceVersion();
            break;
        case 8:
            CheckFirmwareCompatibility(7);
            break;
        case 9:
            ReadCommSettings();
            break;
        case 10:
            ReadAnalogRegisters(analog);
            break;
        case 11:
            ReadDiscreteInputs(0, 40, 5, bytes);
            break;
        case 12:
            ReadDeviceBlock(6);
            break;
        case 13:
            ReadClockRegisters();
            break;
        case 14:
            WriteDeviceArea(2, std::vector<uint8_t>(3000, 1), 3000);
            break;
        default:
            ReadDeviceStatus();
            break;
    }
    CloseSerialPort();
    return 0;
}
