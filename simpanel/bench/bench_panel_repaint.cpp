// The Device Simulator window on an LCD model: what one tick costs, a firmware pass with its
// display step and the repaint of the display on the device picture; and the processor time
// of the open window over two seconds of its own timers (10 ms ticks of a pass a millisecond in
// the Telvik edition, 50 ms in the Mardun edition) beside an idle event loop of the same run.
// Run headless (QT_QPA_PLATFORM=offscreen).
#include "editions/series.h"
#include "model/file_lock.h"
#include "model/program_model.h"
#include "simpanel/forms/frm_dev_simulation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdlib>

using namespace lumora;

namespace {

double ProcessorSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

frmDevSimulation* OpenLcdModel(Edition edition, const QTemporaryDir& dir) {
    SelectEdition(edition);
    ResetProgram();
    gProgram.gintModel = 0;
    gstrProgramFolder = dir.path().toStdString();
    gstrProgramPath.clear();
    frmDevSimulation::SetLibraryFolder(QFileInfo(SIMKEL_LIBRARY_PATH).absolutePath());
    frmDevSimulation::gintSettleMs = 0;
    frmDevSimulation::mnuOptionDevSim_Click();
    return frmDevSimulation::Instance();
}

void CloseWindow(frmDevSimulation* w) {
    w->close();
    QCoreApplication::processEvents();
}

// One tick: a firmware pass (its display slice drawn into the surface) and the repaint of the
// display area of picPelion.
void BM_LcdTickWithRepaint(benchmark::State& state) {
    QTemporaryDir dir;
    frmDevSimulation* w = OpenLcdModel(Edition::Telvik, dir);
    if (!w) {
        state.SkipWithError("the window did not open");
        return;
    }
    w->tmrInfinit->stop();
    w->Timer1->stop();
    // The picture's own paint, into an image of its size (the window's backing store would
    // skip an unexposed offscreen window).
    QImage frame(w->picPelion->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        w->tmrInfinit_Timer();
        w->picPelion->render(&frame);
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    CloseWindow(w);
}
BENCHMARK(BM_LcdTickWithRepaint)->Unit(benchmark::kMicrosecond);

// A tick without a repaint, as most of the Telvik edition's 10 ms ticks are (the display is
// repainted on every fourth).
void BM_LcdPass(benchmark::State& state) {
    QTemporaryDir dir;
    frmDevSimulation* w = OpenLcdModel(Edition::Telvik, dir);
    if (!w) {
        state.SkipWithError("the window did not open");
        return;
    }
    w->tmrInfinit->stop();
    w->Timer1->stop();
    for (auto _ : state) w->tmrInfinit_Timer();
    CloseWindow(w);
}
BENCHMARK(BM_LcdPass)->Unit(benchmark::kMicrosecond);

// Two seconds of an idle event loop in the same run (no window, no timer): the process's own
// share of a core, which the window's share is given against.
double IdleCorePercent() {
    const double cpu0 = ProcessorSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (ProcessorSeconds() - cpu0) / (wall.elapsed() / 1000.0);
}

// The open window left to its own timers for two seconds: processor time as a share of one
// core (and less the idle program's share measured just before), and the repaints of picPelion
// per second.
void LiveWindow(benchmark::State& state, Edition edition) {
    for (auto _ : state) {
        const double idle = IdleCorePercent();
        QTemporaryDir dir;
        frmDevSimulation* w = OpenLcdModel(edition, dir);
        if (!w) {
            state.SkipWithError("the window did not open");
            return;
        }
        int paints = 0;
        struct Counter : QObject {
            int* n;
            explicit Counter(int* count) : n(count) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) ++*n;
                return false;
            }
        } counter(&paints);
        w->picPelion->installEventFilter(&counter);
        const double cpu0 = ProcessorSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = wall.elapsed() / 1000.0;
        const double cpu = ProcessorSeconds() - cpu0;
        w->picPelion->removeEventFilter(&counter);
        state.counters["core_percent"] = 100.0 * cpu / seconds;
        state.counters["idle_percent"] = idle;
        state.counters["above_idle_percent"] = 100.0 * cpu / seconds - idle;
        state.counters["repaints_per_s"] = paints / seconds;
        CloseWindow(w);
    }
}
void BM_LiveWindowTelvik(benchmark::State& state) { LiveWindow(state, Edition::Telvik); }
void BM_LiveWindowMardun(benchmark::State& state) { LiveWindow(state, Edition::Mardun); }
BENCHMARK(BM_LiveWindowTelvik)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveWindowMardun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
