// Random soft-text messages and block tables (as a damaged project file or device image could
// hold them) through the editor's view, its store, the editing keys and the device screen's
// drawing of each message: no crash, no read or write outside a table, every caption one
// character at most.
#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "simulation/run_tables.h"
#include "softtext/device_screen.h"
#include "softtext/editor_model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace lumora;

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return at < size ? data[at++] : 0; }
};

void CheckEditor(const SoftTextEditor& e) {
    for (const auto& cell : e.Label1)
        if (cell.size() > 1) std::abort();
    if (e.column < 0 || e.column > 11 || e.line < 0 || e.line > 2) std::abort();
    for (const auto& o : e.Label2)
        if (o.visible && (o.cell < 0 || o.cell + o.width > 36)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestResponder* responder = new TestResponder;
    [[maybe_unused]] static FakePump* pump = new FakePump;  // the timers run on a clock of their own
    responder->clear();
    Reader in{data, size};
    SelectEdition(in.Next() & 1 ? Edition::Mardun : Edition::Telvik);
    for (auto& message : gbytSoftText)
        for (auto& b : message) b = in.Next();
    for (auto& row : gbytTimerParams) row[0] = in.Next(), row[1] = in.Next(), row[2] = in.Next();
    for (auto& row : gbytCounterParams) row[0] = in.Next();
    for (auto& row : gbytHourMeterParams) row[0] = in.Next();
    for (auto& row : gbytAnalogScaling) row[0] = in.Next();
    for (auto& m : gintExtModules) m = in.Next() & 1;
    gblnRunMode = false;

    SoftTextEditor editor;
    for (int m = 0; m < kSoftTextCount; ++m) {
        editor = SoftTextEditor{};
        editor.ShowSoftTextMessage(m);
        CheckEditor(editor);
        // A few edits driven by the input, then the store.
        for (int k = 0; k < 6; ++k) {
            const uint8_t op = in.Next();
            switch (op % 6) {
                case 0:
                    editor.TypeCharacter(in.Next());
                    break;
                case 1:
                    editor.KeyDown(37 + in.Next() % 4, false);
                    break;
                case 2:
                    editor.ClickOverlay(in.Next() % 6);
                    break;
                case 3:
                    editor.DeleteEmbeddedData();
                    break;
                case 4:
                    editor.ClickCell(in.Next() % 36);
                    break;
                default:
                    editor.KeyDown(in.Next() & 1 ? 8 : 46, false);
                    break;
            }
            CheckEditor(editor);
        }
        editor.Store();
    }

    // Each message drawn alone on the device screen.
    gblnRunMode = true;
    gDeviceScreen.Load();
    for (int m = 0; m < kSoftTextCount; ++m) {
        for (int i = 0; i < kSoftTextCount; ++i) CoilTables.XD[i] = CoilTables.XR[i] = kNoLine;
        CoilTables.XD[m] = 0;
        gintNetworkResults.Or3[0] = 1;
        gDeviceScreen.EvaluateSoftTextScreen(true);
        for (const auto& caption : gDeviceScreen.Label1)
            if (caption.size() > 4) std::abort();
    }
    gblnRunMode = false;
    return 0;
}
