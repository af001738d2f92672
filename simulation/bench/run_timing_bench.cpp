// Times the simulation runs as the program drives them, on the Qt event loop with the real
// ladder window, Simulate IO panel, device screen and pump:
//   With PC: a full program of 250 rungs (every timer and counter used) runs for 10 s while the
//   panel's inputs change; passes per second, display steps and cell repaints per second, and
//   the processor time the process used (user + system) against the wall time.
//   With Device: the same kind of program against the device emulator on a pseudo-terminal pair
//   at 9600 and 115200 baud; passes per second and the ratio of a pass's time to the waits the
//   link prescribes for it (the wire time of its bytes at that rate, 10 bits a byte, plus the
//   end-of-frame gap after each reply). A pseudo-terminal moves bytes at once, so the wire part
//   is computed, not observed.
// Arguments: the seconds of each run (default 10 With PC, 5 With Device) and the edition
// (telvik, the default, or mardun).
#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "editor/view_refresh.h"
#include "link/comm_settings.h"
#include "link/modbus_frame.h"
#include "link/modbus_link.h"
#include "link/qtests/emulator_servers.h"
#include "model/program_model.h"
#include "model/testing/program_builder.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "platform/qt/qt_link.h"
#include "shell/forms/frm_main.h"
#include "simulation/checker.h"
#include "simulation/forms/register.h"
#include "simulation/io_panel_state.h"
#include "simulation/sim_run.h"
#include "softtext/forms/register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

using namespace lumora;
using namespace lumora::testing;

namespace {

// 125 networks of two rungs each: three contacts in series on each rung, the two rungs in
// parallel, one coil. The coils: every timer's trigger and reset, every counter's count, reset
// and direction, 32 relays, 4 outputs, the rest relays set and reset.
void FullProgram() {
    ResetProgram();
    NewProgram();
    gintModel = 0;  // a model whose I7 and I8 are digital inputs
    struct CoilOf {
        int16_t function, kind;
        int number;
    };
    std::vector<CoilOf> coils;
    for (int n = 1; n <= 16; ++n) coils.push_back({kCoilTrigger, kKindTimerT, n});
    for (int n = 1; n <= 16; ++n) coils.push_back({kCoilReset, kKindTimerT, n});
    for (int n = 1; n <= 16; ++n) coils.push_back({kCoilCount, kKindCounterC, n});
    for (int n = 1; n <= 16; ++n) coils.push_back({kCoilReset, kKindCounterC, n});
    for (int n = 1; n <= 16; ++n) coils.push_back({kCoilDirection, kKindCounterC, n});
    for (int n = 1; n <= 4; ++n) coils.push_back({kCoilContactor, kKindOutputQ, n});
    for (int n = 1; n <= 32; ++n) coils.push_back({kCoilContactor, kKindRelayM, n});
    for (int n = 33; coils.size() + 2 <= 125; ++n) {
        coils.push_back({kCoilSet, kKindRelayM, n});
        coils.push_back({kCoilReset, kKindRelayM, n});
    }
    if (coils.size() < 125) coils.push_back({kCoilContactor, kKindRelayM, 64});
    const int16_t contacts[] = {kKindInputI, kKindTimerT, kKindCounterC, kKindRelayM, kKindInputI + kInvertedOffset};
    const int counts[] = {8, 16, 16, 32, 8};  // relays with a coil of their own
    for (int net = 0; net < 125; ++net) {
        for (int half = 0; half < 2; ++half) {
            const int r = 2 * net + half;
            for (int s = 0; s < 3; ++s) {
                const int which = (r + s) % 5;
                PutContact(r, s, contacts[which], 1 + (r * 3 + s) % counts[which]);
                if (s < 2) Cell(r, 3 * s + 2) = kJoiningLink;
            }
        }
        const int top = 2 * net;
        Cell(top, 8) = static_cast<int16_t>(kEmptyCell + kWireLeft + kWireRight + kWireDown);
        Cell(top + 1, 8) = static_cast<int16_t>(kEmptyCell + kWireLeft + kWireUp);
        PutCoil(top, coils[static_cast<size_t>(net)].function, coils[static_cast<size_t>(net)].kind,
                coils[static_cast<size_t>(net)].number);
    }
    for (int n = 0; n < 16; ++n) {
        uint8_t* t = gbytTimerParams[n];
        t[1] = 0;
        t[2] = static_cast<uint8_t>(n % 3);  // on-delay, off-delay, single pulse
        t[3] = 0, t[4] = 0, t[5] = static_cast<uint8_t>(1 + n % 5), t[6] = 0;
        uint8_t* c = gbytCounterParams[n];
        c[5] = 5;              // preset 5
        c[10] = 1, c[15] = 1;  // one pulse a unit
    }
    RefreshLadderView(-1);
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct RunFigures {
    double wallSeconds = 0, cpuSeconds = 0;
    int64_t passes = 0, displays = 0, cellRepaints = 0;
    // Between the first and the last display step: the loop alone, without the preparation
    // before it and the end after it.
    double loopSeconds = 0;
    int64_t loopPasses = 0, loopRequests = 0;
};

// Runs `start` (which returns when the run ended) with the panel's inputs changing every
// 100 ms (or held still) and Stop after `seconds`.
RunFigures TimedRun(double seconds, int16_t (*start)(), std::function<int64_t()> requests = {},
                    bool inputsChange = true) {
    int64_t repaints = 0;
    HookConnection count = gEditorHooks.paintCell.Add(HookOrder::Last, [&](int, int) { ++repaints; });
    QTimer inputs;
    int step = 0;
    QObject::connect(&inputs, &QTimer::timeout, [&] {
        if (!gblnRunMode) return;
        ++step;
        for (int i = 0; i < 8; ++i) SetPanelCheck(i, ((step >> (i % 4)) + i) & 1);
    });
    if (inputsChange) inputs.start(100);
    QTimer::singleShot(static_cast<int>(seconds * 1000), [] {
        gintCommAbort[0] = -1;
        gblnRunMode = false;
    });
    QElapsedTimer wall;
    double firstDisplay = -1, lastDisplay = -1;
    int64_t firstPass = 0, lastPass = 0, firstRequests = 0, lastRequests = 0;
    HookConnection displays = gRunDisplayRefresh.Add(HookOrder::Last, [&] {
        const double now = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        if (firstDisplay < 0) {
            firstDisplay = now;
            firstPass = gRunCounts.passes;
            firstRequests = requests ? requests() : 0;
        }
        lastDisplay = now;
        lastPass = gRunCounts.passes;
        lastRequests = requests ? requests() : 0;
    });
    const double cpu0 = CpuSeconds();
    wall.start();
    start();
    RunFigures f;
    f.loopSeconds = lastDisplay - firstDisplay;
    f.loopPasses = lastPass - firstPass;
    f.loopRequests = lastRequests - firstRequests;
    f.wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    f.cpuSeconds = CpuSeconds() - cpu0;
    f.passes = gRunCounts.passes;
    f.displays = gRunCounts.displays;
    f.cellRepaints = repaints;
    return f;
}

// The share of one core the process takes while its windows stand idle on the event loop for
// `seconds`, the reference a run's share is set against.
double IdleCoreShare(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    loop.exec();
    return (CpuSeconds() - cpu0) / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_sim_run"));
    const double pcSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double deviceSeconds = argc > 2 ? std::atof(argv[2]) : 5.0;

    QtEventPump pump;
    SetPump(&pump);
    TestResponder responder;
    const bool mardun = argc > 3 && std::string(argv[3]) == "mardun";
    SelectEdition(mardun ? Edition::Mardun : Edition::Telvik);
    std::printf("Lumora(%s)\n", mardun ? "Mardun" : "Telvik");
    RegisterEditorWindows();
    RegisterSimulationWindows();
    RegisterSoftTextWindows();
    ResetProgram();
    auto* main = new frmMain;
    main->resize(1280, 900);
    main->show();
    auto* ladder = new Form1;
    ladder->Load();
    ladder->resize(1000, 560);
    ladder->show();
    FullProgram();
    CheckProgram();
    if (ErrorListHasErrors()) {
        for (const auto& row : gErrorRows)
            std::fprintf(stderr, "%s %s %s\n", row.severity.c_str(), row.line.c_str(), row.description.c_str());
        return 1;
    }

    const double idle = IdleCoreShare(pcSeconds);
    // Nothing changing: the inputs held, so that the windows have nothing new to show.
    for (int i = 0; i < 32; ++i) SetPanelCheck(i, false);
    const RunFigures still = TimedRun(pcSeconds, &SimulateWithPC, {}, false);
    const RunFigures pc = TimedRun(pcSeconds, &SimulateWithPC);
    if (!responder.shown().empty()) {
        std::fprintf(stderr, "the run showed: %s\n", responder.lastText().c_str());
        return 1;
    }
    const double stillShare = still.cpuSeconds / still.wallSeconds;
    std::printf("With PC, 250 rungs, nothing changing, %.1f s: %.1f passes/s\n", still.wallSeconds,
                still.passes / still.wallSeconds);
    std::printf("  CPU %.1f %% of one core; the same windows idle: %.1f %%; the run above idle: %.1f %% of one core\n",
                100.0 * stillShare, 100.0 * idle, 100.0 * (stillShare - idle));
    std::printf("With PC, 250 rungs, inputs changing every 100 ms, %.1f s\n", pc.wallSeconds);
    std::printf("  passes/s %8.1f   (mean pass interval %.2f ms)\n", pc.passes / pc.wallSeconds,
                1000.0 * pc.wallSeconds / static_cast<double>(pc.passes));
    std::printf("  display steps/s %6.1f   cell repaints/s %.1f\n", pc.displays / pc.wallSeconds,
                pc.cellRepaints / pc.wallSeconds);
    const double share = pc.cpuSeconds / pc.wallSeconds;
    std::printf("  CPU %.2f s of %.2f s = %.1f %% of one core\n", pc.cpuSeconds, pc.wallSeconds, 100.0 * share);
    std::printf("  the same windows idle for %.1f s: %.1f %% of one core; the run above idle: %.1f %% of one core\n",
                pcSeconds, 100.0 * idle, 100.0 * (share - idle));

    // With Device over a pseudo-terminal pair.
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
    gblnEthernet = false;
    std::printf("With Device over a pty, %.1f s a rate\n", deviceSeconds);
    std::printf("  %-7s %9s %12s %12s %9s\n", "baud", "passes/s", "pass (ms)", "waits (ms)", "ratio");
    for (const char* baud : {"9600", "115200"}) {
        gCommSettings.line.baudRate = static_cast<uint32_t>(std::atoi(baud));
        ApplySerialSettings();
        testing::DeviceEmulator device;
        testing::PtyEmulatorServer server(device, socat.portB());
        if (!server.Open()) return 1;
        const RunFigures d =
            TimedRun(deviceSeconds, &SimulateWithDevice, [&server] { return server.endpoint().requestsAnswered; });
        const auto& e = server.endpoint();
        if (d.passes == 0) {
            std::fprintf(stderr, "the device run made no pass: %s\n", responder.lastText().c_str());
            return 1;
        }
        // The requests of the loop's passes alone (status, inputs, analog values, outputs).
        const double perPass =
            static_cast<double>(d.loopRequests) / static_cast<double>(std::max<int64_t>(d.loopPasses, 1));
        const double bytesPerRequest =
            static_cast<double>(e.requestBytes + e.replyBytes) / static_cast<double>(e.requestsAnswered);
        const double waitsMs = perPass * (bytesPerRequest * 10.0 / std::atof(baud) * 1000.0 +
                                          FrameGapInterval(80, static_cast<uint32_t>(std::atoi(baud))));
        if (d.loopPasses < 2) {
            std::fprintf(stderr, "too few passes at %s baud; give more seconds\n", baud);
            return 1;
        }
        const double passMs = 1000.0 * d.loopSeconds / static_cast<double>(d.loopPasses);
        std::printf("  %-7s %9.2f %12.1f %12.1f %9.3f   (%.1f requests a pass)\n", baud, 1000.0 / passMs, passMs,
                    waitsMs, passMs / waitsMs, perPass);
    }
    InstallLinkTransports(nullptr, nullptr);
    delete ladder;
    delete main;
    return responder.shown().empty() ? 0 : 1;
}
