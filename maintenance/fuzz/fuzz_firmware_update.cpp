// The whole update from a picked firmware file to the last block, with a file and a sequence
// of bootloader replies from the fuzzer together: the bootloader emulator answers every
// request, and the script passes, silences, garbles, cuts, replaces or lengthens its replies,
// or presses Stop. The update must neither crash nor read outside its buffers, must erase
// nothing for a file that is unsound or changed since it was picked, and may report success
// only when the device holds every block of the file.
//
// Input: a selector byte, the picked file, the file at Start (when the selector says it
// changed), then the reply script.
//   selector bit 7 Mardun, bit 6 the application runs (else the device sits in its
//   bootloader), bit 5 a kind-2 device, bit 4 Ethernet, bit 3 the file changes before Start,
//   bit 2 the check bytes of the kind-2 records are made right after the patches, bit 1 No to
//   the first question, bit 0 the device echoes other compatibility bytes.
//   a file: kind (bit 0: kind 2), 22 header bytes, a 16-bit count (records of kind 2, or the
//   image size in 64-byte steps of kind 1), the number of bytes cut from the end, the number
//   of patches, and that many patches (24-bit offset, value).
//   the script: pairs (operation, argument), one for each request in turn; after the script
//   every reply passes.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/modbus_link.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/firmware_file.h"
#include "maintenance/firmware_series.h"
#include "maintenance/firmware_update.h"
#include "maintenance/testing/boot_line.h"
#include "maintenance/testing/bootloader_emulator.h"
#include "model/file_lock.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/transport.h"

namespace {

using namespace lumora;
using namespace lumora::testing;

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t Number(int bytes) {
        uint32_t n = 0;
        for (int k = 0; k < bytes; ++k) n |= static_cast<uint32_t>(Byte()) << (8 * k);
        return n;
    }
    std::vector<uint8_t> Bytes(size_t n) {
        std::vector<uint8_t> out;
        while (n-- > 0 && !empty()) out.push_back(Byte());
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The reply script: what happens to the emulator's answer of each request in turn.
class ReplyScript {
public:
    explicit ReplyScript(Input& in) : in_(in) {}
    // The bytes that reach the program for this reply (empty: none).
    std::vector<uint8_t> Apply(std::vector<uint8_t> reply) {
        if (passing_ > 0) {
            --passing_;
            return reply;
        }
        if (in_.empty()) return reply;
        const uint8_t op = in_.Byte() % 8;
        const uint8_t arg = in_.Byte();
        switch (op) {
            case 0:
                return reply;
            case 1:
                passing_ = 4 * static_cast<int>(arg);
                return reply;
            case 2:
                return {};
            case 3:
                if (!reply.empty()) reply[arg % reply.size()] ^= 0x55;
                return reply;
            case 4:
                if (!reply.empty()) reply.resize(arg % reply.size());
                return reply;
            case 5:
                return in_.Bytes(arg);
            case 6:
                reply.insert(reply.end(), arg, 0xAA);
                return reply;
            default:
                StopFirmwareUpdate();
                return reply;
        }
    }

private:
    Input& in_;
    int passing_ = 0;
};

// Both of the update's transports: each write is one request to the emulator, whose answer
// the script may change before it arrives.
class ScriptedLine {
public:
    ScriptedLine(BootloaderEmulator& device, ReplyScript& script)
        : device_(device), script_(script), line_(BootFarEnd(device)) {}
    void Written(const uint8_t* data, size_t size) {
        std::vector<uint8_t> reply = script_.Apply(device_.Handle(std::vector<uint8_t>(data, data + size)));
        if (!reply.empty()) line_.Inject(reply, 3000);
    }
    EmulatedLine& line() { return line_; }

private:
    BootloaderEmulator& device_;
    ReplyScript& script_;
    EmulatedLine line_;
};

class ScriptedPort : public SerialTransport {
public:
    explicit ScriptedPort(ScriptedLine& line) : line_(line) {}
    bool Open(std::string&) override {
        open_ = true;
        return true;
    }
    void Close() override {
        open_ = false;
        line_.line().Flush();
    }
    bool IsOpen() const override { return open_; }
    bool Write(const uint8_t* data, size_t size, std::string& error) override {
        if (!open_) {
            error = "Port is not open";
            return false;
        }
        line_.Written(data, size);
        return true;
    }
    size_t BytesAvailable() override { return open_ ? line_.line().Available() : 0; }
    std::vector<uint8_t> ReadAll() override { return open_ ? line_.line().TakeAll() : std::vector<uint8_t>{}; }
    void SetPortNumber(int) override {}
    void SetSettings(const SerialLine& settings) override { settings_ = settings; }
    SerialLine Settings() const override { return settings_; }

private:
    ScriptedLine& line_;
    bool open_ = false;
    SerialLine settings_;
};

class ScriptedTcp : public TcpTransport {
public:
    explicit ScriptedTcp(ScriptedLine& line) : line_(line) {}
    bool Open(std::string&) override { return true; }
    void Close() override { line_.line().Flush(); }
    bool IsOpen() const override { return true; }
    bool Write(const uint8_t* data, size_t size, std::string&) override {
        line_.Written(data, size);
        return true;
    }
    size_t BytesAvailable() override { return line_.line().Available(); }
    std::vector<uint8_t> ReadAll() override { return line_.line().TakeAll(); }
    void ConnectTo(const std::string&, int) override {}
    int State() const override { return kTcpConnected; }

private:
    ScriptedLine& line_;
};

void MakeChecksRight(std::vector<uint8_t>& file) {
    for (size_t at = kKind2HeaderSize; at + kKind2DataSize + 4 <= file.size(); at += kKind2RecordSize) {
        uint32_t sum = 5;
        for (size_t k = 0; k < kKind2DataSize; ++k) sum += file[at + k];
        const auto check = ExtractByteFromLong(sum);
        for (size_t k = 0; k < 4; ++k) file[at + kKind2DataSize + k] = check[k];
    }
}

std::vector<uint8_t> ReadFile(Input& in, bool repairChecks) {
    const bool kind2 = in.Byte() & 1;
    std::array<uint8_t, 4> compat{};
    std::vector<uint8_t> header = in.Bytes(kFirmwareHeaderSize);
    header.resize(kFirmwareHeaderSize, 0);
    const uint32_t count = in.Number(2) % 1024;
    std::vector<uint8_t> file =
        kind2 ? MakeKind2File("", compat, static_cast<int>(count)) : MakeKind1File("", compat, count * 64);
    std::copy(header.begin(), header.end(), file.begin());
    const size_t cut = in.Byte();
    file.resize(file.size() - std::min(cut, file.size()));
    for (int patches = in.Byte() % 16; patches > 0 && !file.empty(); --patches) {
        const uint32_t offset = in.Number(3);
        file[offset % file.size()] = in.Byte();
    }
    if (kind2 && repairChecks) MakeChecksRight(file);
    return file;
}

struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-fuzz-flash-XXXXXX").string();
        if (!mkdtemp(pattern.data())) __builtin_trap();
        folder = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The device holds what a sound update of this file writes.
bool DeviceHoldsKind2File(const BootloaderEmulator& device, const std::vector<uint8_t>& file) {
    size_t record = 0;
    for (const Kind2Region& region : FirmwareSeriesSettings().kind2Regions) {
        if (!TakesPart(region.extendedOnly, gbytFirmwareCompat[0])) continue;
        const auto it = device.memory.find(region.writeCommand);
        if (it == device.memory.end()) return false;
        for (size_t block = 0; block < region.blocks; ++block, ++record) {
            const size_t at = kKind2HeaderSize + record * kKind2RecordSize;
            if (at + kKind2DataSize > file.size()) return false;
            if (!std::equal(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + kKind2DataSize),
                            it->second.begin() + static_cast<long>(block * kKind2DataSize)))
                return false;
        }
    }
    return true;
}

bool DeviceHoldsImage(const BootloaderEmulator& device, const std::vector<uint8_t>& image) {
    const auto it = device.memory.find(0x04);
    if (it == device.memory.end()) return false;
    const size_t end = Kind1LastBlockAddress() + static_cast<size_t>(FirmwareSeriesSettings().kind1BlockSize);
    for (size_t a = FirmwareSeriesSettings().kind1FirstAddress; a < std::min(end, image.size()); ++a)
        if (it->second[a] != image[a]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static Scratch scratch;
    Input in(data, size);
    const uint8_t selector = in.Byte();
    SelectEdition(selector & 0x80 ? Edition::Mardun : Edition::Telvik);
    FakePump pump;
    TestResponder responder;
    if (selector & 0x02) responder.Answer(MsgAnswer::No);
    BootloaderEmulator device;
    ReplyScript script(in);
    ScriptedLine line(device, script);
    ScriptedPort comm1(line);
    ScriptedTcp tcp(line);

    gstrProgramFolder = scratch.folder.string();
    InstallTcpTransport(&tcp);
    InstallFirmwareSerial(&comm1);
    ResetLinkState();
    ResetBootloaderLink();
    gblnEthernet = selector & 0x10;
    gintPortSelection = gblnEthernet ? kPortEthernet : 3;
    gbytModbusId = 1;
    gblnFirmwareStop = false;
    gintCommAbort[0] = 0;
    gstrFirmwareFileVersion.clear();
    gbytFirmwareCompat = {};
    gbytBootloaderKind = 0;

    // The pick, as the update window makes it.
    const std::string path = (scratch.folder / "fw.vrek").string();
    const std::vector<uint8_t> picked = ReadFile(in, selector & 0x04);
    WriteFile(path, picked);
    const bool accepted = !ReadFirmwareVersion(path).empty() && !ReadFirmwareDateTime(path).empty() &&
                          CheckFirmwareFileSupported(path) && ExtractFirmwareImage(path);
    std::vector<uint8_t> atStart = picked;
    if (selector & 0x08) {
        atStart = ReadFile(in, selector & 0x04);
        WriteFile(path, atStart);
    }
    if (accepted) {
        std::vector<uint8_t> image;
        std::string error;
        ReadWholeFile(FirmwareImagePath(), image, error);
        device.applicationAnswers = selector & 0x40;
        device.inBootloader = !device.applicationAnswers;
        device.kind = selector & 0x20 ? 2 : 1;
        device.info[1] = selector & 0x20 ? 1 : 0;
        device.deviceCompat = gbytFirmwareCompat;
        if (selector & 0x01) device.deviceCompat[3] ^= 1;

        const bool sound = atStart == picked && CheckFirmwareRecords(atStart);
        if (gblnEthernet || OpenFirmwarePort()) {
            const bool result = UpdateFirmware(true, path);
            if (!gblnEthernet) CloseFirmwarePort();
            if (gbytBootloaderKind == 2) {
                // Nothing is erased for a file that is unsound or not the one picked. (A device
                // already in its bootloader takes the application's entry request, which starts
                // with the unit 1, for its command 0x01: that is no kind-2 erase step.)
                const bool erased =
                    std::any_of(device.erased.begin(), device.erased.end(), [](uint8_t c) { return c != 0x01; });
                if (!sound && (erased || device.blockWrites != 0)) __builtin_trap();
                if (result && !(sound && DeviceHoldsKind2File(device, atStart))) __builtin_trap();
            } else if (result && !DeviceHoldsImage(device, image)) {
                __builtin_trap();
            }
        }
    }
    InstallFirmwareSerial(nullptr);
    InstallTcpTransport(nullptr);
    ResetBootloaderLink();
    ResetLinkState();
    gblnEthernet = false;
    SelectEdition(Edition::Telvik);
    return 0;
}
