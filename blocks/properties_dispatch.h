// The properties of a ladder cell: which block kind its element code names, which block, and
// which dialog shows it. The dialogs register an opener per kind; a kind without an opener
// (its dialog is not built) only runs the program check and rewrites the comment captions,
// like any element that has no dialog.
#pragma once

#include <cstdint>

namespace lumora {

enum class BlockKind : int { Timer, Counter, Analog, TimeSwitch, SoftText, Compare, HourMeter, Count };

// One row of the dispatch table.
struct BlockDispatchRow {
    BlockKind kind;
    int16_t openCode;    // normally open element code
    int16_t closedCode;  // normally closed element code
    int16_t* current;    // the current-block global of the kind
    bool* openFlag;      // the dialog's open flag; nullptr: never closed first (soft text)
    int16_t paletteCategory;
    int blockCount;  // blocks of the kind in this edition (0: the kind is absent)
};

// The row of an element code (normally open or closed); nullptr for a code without a dialog.
const BlockDispatchRow* DispatchRowOfCode(int16_t code);

// Opens the kind's dialog on its current block. modal: the call returns when it has closed.
// closeFirst: the dialog is open (while running) and is unloaded before it is shown again.
using BlockDialogOpener = void (*)(bool modal);
using BlockDialogCloser = void (*)();
void SetBlockDialogOpener(BlockKind kind, BlockDialogOpener open, BlockDialogCloser close);
bool HasBlockDialogOpener(BlockKind kind);

// What a properties request found: the row and block index, or nothing (a code without a
// dialog, a cell outside the grid, a number outside the kind's blocks).
struct CellBlock {
    const BlockDispatchRow* row = nullptr;
    int index = -1;
};
CellBlock BlockOfCell(int cell);

// OpenElementProperties on a cell (gintCurrentCell[0]): sets the kind's current block, shows
// its dialog (modal while editing, then refills the palette's comment boxes of that kind when
// the palette shows it; modeless while running, after unloading an open one), then runs the
// program check and rewrites the comment captions.
void OpenElementPropertiesOfCell(int cell);

// Opens the dialog of a kind on block `index` as the Parameters window's double click does:
// modal while editing; while running modeless, after unloading one that is open. Nothing for a
// kind without an opener or an index outside its blocks.
void OpenBlockDialogOf(BlockKind kind, int index);

}  // namespace lumora
