// Times the whole program image (ladder, block data and the settings record) written to and
// read back from the device emulator over a pseudo-terminal pair, at 9600 and 115200 baud, and
// sets the time against the bound the link prescribes: the wire time of every byte sent and
// received at that rate (10 bits a byte, 8N1) plus the end-of-frame gap after each reply.
// A pseudo-terminal moves bytes at once whatever the rate, so the wire part of the bound is
// computed, not observed: the ratio to the gaps alone shows the link's own overhead.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_areas.h"
#include "link/modbus_link.h"
#include "link/qtests/emulator_servers.h"
#include "model/program_image.h"
#include "platform/message_box.h"
#include "platform/qt/qt_link.h"

using namespace lumora;

int main(int argc, char** argv) {
    // The COM number table goes to settings of a scratch folder, never the user's.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_link_pty"));
    int repetitions = 3;
    for (int k = 1; k < argc; ++k) {
        if (argv[k][0] >= '1' && argv[k][0] <= '9') repetitions = atoi(argv[k]);
    }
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
    TestResponder responder;

    std::printf("%-8s %-7s %9s %9s %9s %9s %8s %8s\n", "baud", "edition", "measured", "wire", "gaps", "bound",
                "m/bound", "m/gaps");
    for (Edition edition : {Edition::Telvik, Edition::Mardun}) {
        SelectEdition(edition);
        for (const char* baud : {"9600", "115200"}) {
            gCommSettings.line.baudRate = static_cast<uint32_t>(std::atoi(baud));
            ApplySerialSettings();
            std::vector<double> measured;
            double wireMs = 0, gapsMs = 0;
            for (int r = 0; r < repetitions; ++r) {
                testing::DeviceEmulator device;
                testing::PtyEmulatorServer server(device, socat.portB());
                if (!server.Open() || !OpenSerialPort()) return 1;
                ProgramImage image, back;
                for (int i = 0; i < ProgramImage::size(); ++i) image[i] = static_cast<uint8_t>(i * 31);
                DeviceSettingsRecord record, recordBack;
                record.Password = 1234;
                QElapsedTimer clock;
                clock.start();
                bool ok = WriteLadderArea(image) && (IsMardun() || WriteBlockDataArea(image)) &&
                          WriteSettingsArea(record) && ReadLadderArea(back) &&
                          (IsMardun() || ReadBlockDataArea(back)) && ReadSettingsArea(recordBack);
                const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                CloseSerialPort();
                ok = ok && std::equal(image.data(), image.data() + ProgramImage::size(), back.data());
                if (!ok || !responder.shown().empty()) {
                    std::fprintf(stderr, "transfer failed: %s\n", responder.lastText().c_str());
                    return 1;
                }
                measured.push_back(ms);
                const auto& e = server.endpoint();
                const double bits = static_cast<double>(e.requestBytes + e.replyBytes) * 10.0;
                wireMs = bits / std::atof(baud) * 1000.0;
                gapsMs = static_cast<double>(e.requestsAnswered) *
                         FrameGapInterval(80, static_cast<uint32_t>(std::atoi(baud)));
            }
            std::sort(measured.begin(), measured.end());
            const double median = measured[measured.size() / 2];
            const double bound = wireMs + gapsMs;
            std::printf("%-8s %-7s %8.0fms %8.0fms %8.0fms %8.0fms %8.3f %8.3f\n", baud,
                        edition == Edition::Telvik ? "Telvik" : "Mardun", median, wireMs, gapsMs, bound, median / bound,
                        median / gapsMs);
        }
    }
    InstallLinkTransports(nullptr, nullptr);
    return 0;
}
