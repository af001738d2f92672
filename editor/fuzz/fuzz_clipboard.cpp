// Clipboard text from anywhere pasted into a rung and into an element: never a write outside
// the grid, and a text that is refused changes nothing.
#include "editor/program_check_testing.h"
#include "model/undo_testing.h"
#include "editions/series.h"
#include "platform/hook_testing.h"
#include "editor/clipboard_text.h"
#include "editor/editor_state.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "platform/pump.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Answers each message box with Ok at once, so an input that raises one does not leave the run
// waiting for a user.
class Quiet : public lumora::MessageService {
public:
    lumora::MsgAnswer Show(const lumora::MessageRequest&) override { return lumora::MsgAnswer::Ok; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumora;
    static Quiet quiet;
    static FakePump pump;
    // Initialising a static makes this setup run on the first input alone; later inputs find the
    // services in place.
    static bool ready = [] {
        SetMessageService(&quiet);
        SoleUndoStep([] {});
        SoleProgramCheck([] {});
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The parity of the length picks the edition: 5 bytes run as Telvik, 6 as Mardun.
    SelectEdition(size % 2 ? Edition::Telvik : Edition::Mardun);
    ResetProgram();
    ResetEditorState();
    for (int rung : {0, 249}) {
        gintCurrentCell[1] = static_cast<int16_t>(rung * kRungCells);
        gintCurrentCell[0] = gintCurrentCell[1];
        int16_t before[kLadderCellCount];
        std::memcpy(before, gintLadderCells, sizeof before);
        if (PasteFromText(text, false) != PasteOutcome::Written && std::memcmp(before, gintLadderCells, sizeof before))
            __builtin_trap();
        // The second paste aims at the coil: on rung 249 that is cell 249 * 12 + 10 = 2998, whose
        // number cell is the grid's last. The first paste may have written, so the comparison copy
        // is taken again.
        gintSelectedColumn = kSelCoil;
        gintCurrentCell[0] = static_cast<int16_t>(rung * kRungCells + kCoilKindColumn);
        std::memcpy(before, gintLadderCells, sizeof before);
        if (PasteFromText(text, true) != PasteOutcome::Written && std::memcmp(before, gintLadderCells, sizeof before))
            __builtin_trap();
    }
    return 0;
}
