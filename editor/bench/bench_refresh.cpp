// RefreshLadderView of a full 250-rung program, with the program check: once with the cell
// views computed as the ladder window computes them, once also painted with QPainter into
// cell-sized images (offscreen), as the window paints them.
#include "model/undo_testing.h"
#include "editor/cell_drawing.h"
#include "platform/hook_testing.h"
#include "editor/editor_state.h"
#include "editor/view_refresh.h"
#include "editions/series.h"
#include "model/program_model.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace lumora;

namespace {

// Fills every rung with three contacts and a coil, so the timed refreshes meet occupied cells and
// not the short path for empty ones. The remainders vary codes and numbers from rung to rung.
void FullProgram() {
    ResetProgram();
    for (int rung = 0; rung < kRungCount; ++rung) {
        int16_t* c = &gintLadderCells[rung * kRungCells];
        c[0] = static_cast<int16_t>(rung % 2 ? 73 : 99);
        // Element 1 has number cell 210, so this cycles through elements 1 to 8: index 9 gives 9 %
        // 8 = 1, cell 211, element 2.
        c[1] = static_cast<int16_t>(210 + rung % 8);
        // The sum is 141, 135 or 133 for a remainder of 0, 1 or 2, so neighbouring rungs have
        // different connections.
        c[2] = static_cast<int16_t>(128 + 1 + 4 + (rung % 3 == 0 ? 8 : 0) + (rung % 3 == 1 ? 2 : 0));
        c[3] = 84;
        c[4] = static_cast<int16_t>(210 + rung % 16);
        c[5] = 133;
        c[6] = static_cast<int16_t>(rung % 4 ? 77 : 156);
        c[7] = static_cast<int16_t>(210 + rung % 16);
        c[8] = 133;
        c[9] = 148;
        c[10] = 77;
        c[11] = static_cast<int16_t>(210 + rung % 64);
        gstrRungComments[rung] = "rung " + std::to_string(rung + 1);
    }
    for (int i = 0; i < 16; ++i) gstrTimerComments[i] = "timer comment " + std::to_string(i);
}

// The paintCell listener of the first benchmark: it computes the view and discards it.
// DoNotOptimize keeps the compiler from dropping work whose result is not read.
void ComputeOnly(int kind, int slot) {
    const CellMetrics m = CurrentCellMetrics();
    const Colour back = CellBackColour(kind, slot);
    if (kind == kSelContact)
        benchmark::DoNotOptimize(ComputeContactCell(slot, back, DrawingScale(), m));
    else if (kind == kSelConnection)
        benchmark::DoNotOptimize(ComputeConnectionCell(slot, back, DrawingScale(), m));
    else
        benchmark::DoNotOptimize(ComputeCoilCell(slot, back, DrawingScale(), m));
}

// The paint target is global because the listener receives only kind and slot. It points at a
// local image of the painted benchmark, so it is usable only while that function runs.
QImage* gCanvas = nullptr;

void Paint(int kind, int slot) {
    const CellMetrics m = CurrentCellMetrics();
    const Colour back = CellBackColour(kind, slot);
    CellPicture pic = kind == kSelContact      ? ComputeContactCell(slot, back, DrawingScale(), m).picture
                      : kind == kSelConnection ? ComputeConnectionCell(slot, back, DrawingScale(), m)
                                               : ComputeCoilCell(slot, back, DrawingScale(), m).picture;
    // A painter is opened and closed for each cell, so that cost is part of the measured time.
    // Labels are computed but not painted.
    QPainter p(gCanvas);
    p.fillRect(QRectF(0, 0, pic.width, pic.height), QColor::fromRgb(pic.back));
    for (const auto& l : pic.lines) {
        p.setPen(QPen(QColor::fromRgb(l.colour), l.dotted ? 1 : 2, l.dotted ? Qt::DotLine : Qt::SolidLine));
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    if (pic.circle) {
        p.setBrush(QColor::fromRgb(pic.circle->fill));
        p.drawEllipse(QPointF(pic.circle->cx, pic.circle->cy), pic.circle->radius, pic.circle->radius);
    }
}

void BM_RefreshLadderView_Computed(benchmark::State& state) {
    FullProgram();
    ResetEditorState();
    // Clearing the hooks drops listeners left by an earlier benchmark, so it has to come before
    // the paint listener is set.
    gEditorHooks = EditorHooks{};
    SoleUndoStep([] {});
    SoleListener(gEditorHooks.paintCell, &ComputeOnly);
    int16_t top = 0;
    for (auto _ : state) {
        gintTopRung = top;
        // The top stays within 0 to 240, the last one with ten rungs below it. After 240 comes 250
        // % 241 = 9, so later rounds start on other rungs.
        top = static_cast<int16_t>((top + 10) % 241);
        RefreshLadderView(-1);
    }
}
BENCHMARK(BM_RefreshLadderView_Computed)->Unit(benchmark::kMicrosecond);

void BM_RefreshLadderView_Painted(benchmark::State& state) {
    FullProgram();
    ResetEditorState();
    gEditorHooks = EditorHooks{};
    SoleUndoStep([] {});
    SoleListener(gEditorHooks.paintCell, &Paint);
    QImage canvas(97, 49, QImage::Format_ARGB32_Premultiplied);
    gCanvas = &canvas;
    int16_t top = 0;
    for (auto _ : state) {
        gintTopRung = top;
        top = static_cast<int16_t>((top + 10) % 241);
        RefreshLadderView(-1);
    }
}
BENCHMARK(BM_RefreshLadderView_Painted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable while the application object is built, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SelectEdition(Edition::Telvik);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
