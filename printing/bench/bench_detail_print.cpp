// Program In Detail of a full 250-rung program to a PDF file, in the running program: the whole
// command from the print dialog's PDF choice through the layout change, the Print Pages
// dialog's OK, the 25 captured sheets and the file written, to the editing layout again.
// Its fixed waits (500 ms before the first sheet, two 5 ms ticks per sheet) are part of it.
#include "cellmenu/forms/cell_menu_window.h"
#include "editor/forms/register.h"
#include "editor/view_refresh.h"
#include "platform/commands.h"
#include "printing/forms/printer_adapter.h"
#include "printing/forms/register.h"
#include "printing/forms/tests/print_fixture.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simulation/forms/register.h"

#include <QFileInfo>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace lumora;
using namespace lumora::testing;

namespace {

ShellRun* gRun = nullptr;

void BM_ProgramInDetailToPdf(benchmark::State& state) {
    const QString pdf = Q(gRun->Path("detail.pdf"));
    ScriptedPrintDialog dialog(pdf);
    for (auto _ : state) {
        WhenModal(
            "print_pages_form", [](QWidget* d) { d->findChild<QPushButton*>("Command3")->click(); }, nullptr, 20000);
        RunCommand(Command::mnuFilePrintDetail);
    }
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(pdf).size());
    if (!gRun->responder.shown().empty()) state.SkipWithError(gRun->responder.lastText().c_str());
}
BENCHMARK(BM_ProgramInDetailToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterEditorWindows();
    RegisterCellMenuWindows();
    RegisterSimulationWindows();
    RegisterPrintingWindows();
    SetPrintModuleFolder(LUMORA_PRINT_MODULE_DIR);
    ShellRun run;
    run.WriteConfig(1, 0);
    if (run.Start() != 0) return 1;
    run.main->resize(1280, 900);
    run.main->ArrangeChildWindows();
    FillFullProgram(false);
    RefreshLadderView(-1);
    gRun = &run;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gRun = nullptr;
    return 0;
}
