// The block dialogs' shared state: which block each dialog shows, which dialogs are loaded,
// and the one step every dialog save goes through, so that an undo snapshot comes before the
// change and the program counts as modified only when something in it really changed.
#pragma once

#include "platform/hook.h"

#include <cstdint>
#include <string>

namespace lumora {

struct ProgramModel;

// Index (from 0) of the block that each kind's dialog shows; set by the openers before they
// show the dialog and by the dialogs' own block lists.
extern int16_t gintCurTimer;
extern int16_t gintCurCounter;
extern int16_t gintCurCompare;
extern int16_t gintCurAnalog;
extern int16_t gintCurClock;
extern int16_t gintCurHourMeter;
extern int16_t gintCurSoftText;

// True from a dialog's load to its unload (-1 / 0 in the system's terms).
extern bool gblnTimerFormOpen;
extern bool gblnCounterFormOpen;
extern bool gblnCompareFormOpen;
extern bool gblnAnalogFormOpen;
extern bool gblnClockFormOpen;
extern bool gblnHourMeterFormOpen;
extern bool gblnParametersOpen;

// No block chosen and no dialog loaded, as at start-up. For tests.
void ResetBlockState();

// One save of a dialog: made before the save writes; Commit after it. When the program then
// differs from what it was, the program as it stood is put back for one moment so that the
// undo snapshot holds it, the change is put in again and the program is marked modified.
// When nothing changed there is no undo step and the modified flag stays as it was.
class BlockEdit {
public:
    BlockEdit();
    ~BlockEdit();
    BlockEdit(const BlockEdit&) = delete;
    BlockEdit& operator=(const BlockEdit&) = delete;
    // True when the program changed (an undo step was recorded and gblnModified set).
    bool Commit();

private:
    ProgramModel* before_;
    bool committed_ = false;
};

// True when the block tables, the soft-text messages or the block comments of the two differ.
bool BlockDataDiffers(const ProgramModel& a, const ProgramModel& b);

}  // namespace lumora
