// Times the Transfer dialog's whole runs, PC > Device and Device > PC, through the flow code
// over a pseudo-terminal pair against the device emulator, in both editions, and sets the
// median against what the run must wait by its own rules: the end-of-frame gap after every
// reply and the stop command's 400 ms pause. A pseudo-terminal moves bytes at once whatever the
// rate, so the wire time a cable would add (10 bits a byte at the baud rate) is shown beside it,
// computed, not observed.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_gates.h"
#include "link/modbus_link.h"
#include "link/qtests/emulator_servers.h"
#include "link/transfer_flow.h"
#include "model/file_lock.h"
#include "model/testing/program_builder.h"
#include "model/program_image.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "platform/qt/qt_link.h"

using namespace lumora;

namespace {

struct QuietView : TransferView {
    void SetStatus(const std::string&) override {}
    void SetBarValue(int) override {}
    void SetBarVisible(bool) override {}
    void EnableControls(bool) override {}
    void SetBusy(bool) override {}
};

void MakeProgram() {
    NewProgramTables(gProgram);
    for (int r = 0; r < 40; ++r)
        lumora::testing::PutRung(r, kKindInputI, 1 + r % 6, kCoilContactor, kKindRelayM, 1 + r);
}

// The waits the run's own rules prescribe for the requests the device answered.
double PrescribedMs(const testing::DeviceEmulator& device, int stops, const char* baud) {
    double gaps = 0;
    for (const auto& r : device.requests) {
        const bool compatibilityQuery = IsTelvik() && r.size() > 3 && r[1] == 100 && r[3] == 14;
        gaps += FrameGapInterval(compatibilityQuery ? 50 : 80, static_cast<uint32_t>(std::atoi(baud)));
    }
    return gaps + stops * 400.0;
}

double WireMs(const testing::EmulatorEndpoint& e, const char* baud) {
    return static_cast<double>(e.requestBytes + e.replyBytes) * 10.0 / std::atof(baud) * 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_transfer_pty"));
    int repetitions = 5;
    for (int k = 1; k < argc; ++k)
        if (argv[k][0] >= '1' && argv[k][0] <= '9') repetitions = std::atoi(argv[k]);
    QtEventPump pump;
    SetPump(&pump);
    QtSerialTransport serial;
    InstallLinkTransports(&serial, nullptr);
    testing::SocatPair socat;
    if (!socat.Start()) {
        std::fprintf(stderr, "socat could not make a pseudo-terminal pair\n");
        return 1;
    }
    RememberComPort(5, socat.portA());
    gintPortSelection = 5;
    gbytModbusId = 1;
    gblnBigEndian = false;
    gstrProgramFolder = home.path().toStdString();
    TestResponder responder;  // Yes to leaving run mode and to run mode after the download
    struct Compiled final : ProgramCompileService {
        bool CompileProgram() override { return true; }
        std::vector<std::string> ErrorListKinds() override { return {}; }
    } compiled;
    SlotInstallation<ProgramCompileService> compiledInstalled(ProgramCompileSlot(), &compiled);

    std::printf("%-8s %-7s %-12s %10s %10s %10s %8s\n", "baud", "edition", "run", "median", "waits", "wire", "m/waits");
    for (Edition edition : {Edition::Telvik, Edition::Mardun}) {
        SelectEdition(edition);
        for (const char* baud : {"9600", "115200"}) {
            gCommSettings.line.baudRate = static_cast<uint32_t>(std::atoi(baud));
            ApplySerialSettings();
            std::vector<double> writeMs, readMs;
            double writeBound = 0, readBound = 0, writeWire = 0, readWire = 0;
            for (int r = 0; r < repetitions; ++r) {
                QuietView view;
                for (int direction = 0; direction < 2; ++direction) {
                    testing::DeviceEmulator device;
                    device.ladder.assign(device.ladder.size(), 0);
                    testing::PtyEmulatorServer server(device, socat.portB());
                    if (!server.Open()) return 1;
                    ResetProgram();
                    gintModel = 1;
                    MakeProgram();
                    if (direction == 1) {
                        ProgramImage image;
                        FillProgramImage(gProgram, image, 0);
                        std::copy(image.data(), image.data() + device.ladder.size(), device.ladder.begin());
                        std::copy(image.data() + device.ladder.size(), image.data() + ProgramImage::size(),
                                  device.blockData.begin());
                        gblnModified = false;
                    }
                    responder.clear();
                    QElapsedTimer clock;
                    clock.start();
                    const TransferResult result =
                        direction == 0 ? WriteProgramToDevice(view) : ReadProgramFromDevice(view);
                    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                    if (result != TransferResult::Done) {
                        std::fprintf(stderr, "transfer failed: %s\n", responder.lastText().c_str());
                        return 1;
                    }
                    // PC > Device stops the device twice (before and after the write).
                    const double bound = PrescribedMs(device, direction == 0 ? 2 : 1, baud);
                    (direction == 0 ? writeMs : readMs).push_back(ms);
                    (direction == 0 ? writeBound : readBound) = bound;
                    (direction == 0 ? writeWire : readWire) = WireMs(server.endpoint(), baud);
                }
            }
            for (int direction = 0; direction < 2; ++direction) {
                auto& v = direction == 0 ? writeMs : readMs;
                std::sort(v.begin(), v.end());
                const double median = v[v.size() / 2];
                const double bound = direction == 0 ? writeBound : readBound;
                std::printf("%-8s %-7s %-12s %8.0fms %8.0fms %8.0fms %8.3f\n", baud,
                            edition == Edition::Telvik ? "Telvik" : "Mardun",
                            direction == 0 ? "PC > Device" : "Device > PC", median, bound,
                            direction == 0 ? writeWire : readWire, median / bound);
            }
        }
    }
    InstallLinkTransports(nullptr, nullptr);
    return 0;
}
