/*
 * Finds the block behind a ladder cell and opens the dialog registered for its kind. A fixed table
 * ties each kind to its contact codes, the global with its current index, its open flag and its
 * block count, while a second array holds the dialog functions. SetBlockDialogOpener must have
 * been called for a kind before its dialog can open. The opener is not given the index: it is
 * stored in the kind's global first, and the opener gets just a bool that is true outside run
 * mode.
 */
#include "blocks/properties_dispatch.h"

#include "blocks/block_state.h"
#include "editions/series.h"
#include "editor/captions.h"
#include "editor/palette.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/run_state.h"

namespace lumora {

namespace {

// Both pointers are null until registration, and a dialog may be registered without a closer, so
// each is tested before use.
struct Opener {
    BlockDialogOpener open = nullptr;
    BlockDialogCloser close = nullptr;
};
// Indexed by BlockKind, so Count must stay above each kind in use.
Opener gOpeners[static_cast<int>(BlockKind::Count)];

// Soft texts have no open flag, so the pointer has to be tested before it is read.
BlockDispatchRow gRows[] = {
    {BlockKind::Timer, kKindTimerT, kKindTimerT + kInvertedOffset, &gintCurTimer, &gblnTimerFormOpen, 1, 16},
    {BlockKind::Counter, kKindCounterC, kKindCounterC + kInvertedOffset, &gintCurCounter, &gblnCounterFormOpen, 2, 16},
    {BlockKind::Analog, kKindAnalogA, kKindAnalogA + kInvertedOffset, &gintCurAnalog, &gblnAnalogFormOpen, 4, 12},
    {BlockKind::TimeSwitch, kKindTimeSwitch, kKindTimeSwitchNC, &gintCurClock, &gblnClockFormOpen, 5, 16},
    {BlockKind::SoftText, kKindTextX, kKindTextX + kInvertedOffset, &gintCurSoftText, nullptr, 9, 16},
    {BlockKind::Compare, kKindCompareP, kKindCompareP + kInvertedOffset, &gintCurCompare, &gblnCompareFormOpen, 10, 16},
    {BlockKind::HourMeter, kKindHourMeterH, kKindHourMeterH + kInvertedOffset, &gintCurHourMeter,
     &gblnHourMeterFormOpen, 11, 4},
};

}  // namespace

// The open and closed codes lead to the same row. The pointer stays valid because the table is
// static.
const BlockDispatchRow* DispatchRowOfCode(int16_t code) {
    for (const BlockDispatchRow& row : gRows) {
        if (code != row.openCode && code != row.closedCode) continue;
        // The Mardun build has no hour meters: the H row is absent there.
        if (row.kind == BlockKind::HourMeter && !Series().hasHourMeters) return nullptr;
        return &row;
    }
    return nullptr;
}

void SetBlockDialogOpener(BlockKind kind, BlockDialogOpener open, BlockDialogCloser close) {
    gOpeners[static_cast<int>(kind)] = {open, close};
}

bool HasBlockDialogOpener(BlockKind kind) { return gOpeners[static_cast<int>(kind)].open != nullptr; }

CellBlock BlockOfCell(int cell) {
    CellBlock found;
    // The number is in the cell after the kind, so that one must lie within the ladder too.
    if (cell < 0 || cell + 1 >= kLadderCellCount) return found;
    const BlockDispatchRow* row = DispatchRowOfCode(gintLadderCells[cell]);
    if (!row) return found;
    const int index = ElementIndexOf(gintLadderCells[cell + 1]);
    // A number from a damaged file that names no block of the kind opens nothing.
    if (index < 0 || index >= row->blockCount) return found;
    found.row = row;
    found.index = index;
    return found;
}

void OpenElementPropertiesOfCell(int cell) {
    const CellBlock block = BlockOfCell(cell);
    if (block.row) {
        const Opener& opener = gOpeners[static_cast<int>(block.row->kind)];
        if (opener.open) {
            if (gblnRunMode) {
                // A dialog still open in run mode is closed before the current index changes, so
                // that it closes with the index it was opened for.
                if (block.row->openFlag && *block.row->openFlag && opener.close) opener.close();
                *block.row->current = static_cast<int16_t>(block.index);
                opener.open(false);
            } else {
                *block.row->current = static_cast<int16_t>(block.index);
                opener.open(true);
                // The comment boxes are refilled after the opener returns, and only if the palette
                // shows this kind's category.
                if (gintPaletteCategory == block.row->paletteCategory) RefillPaletteCommentBoxes();
            }
        }
    }
    // These two run even if the cell holds no block or no dialog opened.
    RunProgramCheck();
    ShowCommentCaptions();
}

void OpenBlockDialogOf(BlockKind kind, int index) {
    for (const BlockDispatchRow& row : gRows) {
        if (row.kind != kind) continue;
        const Opener& opener = gOpeners[static_cast<int>(kind)];
        // An unregistered kind or an index out of range ends the call before the current index is
        // touched.
        if (!opener.open || index < 0 || index >= row.blockCount) return;
        if (gblnRunMode && row.openFlag && *row.openFlag && opener.close) opener.close();
        *row.current = static_cast<int16_t>(index);
        opener.open(!gblnRunMode);
        return;
    }
}

}  // namespace lumora
