/*
 * Holds the block dialogs' shared selection and open flags, and records an undo step for a save
 * that really changed block data. A BlockEdit copies gProgram when it is made, the dialog then
 * writes to gProgram, and Commit compares the two through BlockDataDiffers. The order matters,
 * because a BlockEdit made after the write would find no difference.
 */
#include "blocks/block_state.h"

#include "model/program_model.h"
#include "model/undo.h"

#include <cstring>
#include <utility>

namespace lumora {

int16_t gintCurTimer = 0;
int16_t gintCurCounter = 0;
int16_t gintCurCompare = 0;
int16_t gintCurAnalog = 0;
int16_t gintCurClock = 0;
int16_t gintCurHourMeter = 0;
int16_t gintCurSoftText = 0;

bool gblnTimerFormOpen = false;
bool gblnCounterFormOpen = false;
bool gblnCompareFormOpen = false;
bool gblnAnalogFormOpen = false;
bool gblnClockFormOpen = false;
bool gblnHourMeterFormOpen = false;
bool gblnParametersOpen = false;

namespace {

// Both arrays share the deduced length N, so arrays of different sizes do not compile.
template <typename T, std::size_t N>
bool SameStrings(const T (&a)[N], const T (&b)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

bool BlockDataDiffers(const ProgramModel& a, const ProgramModel& b) {
// The fields must be true arrays inside the model, because sizeof on a pointer would compare just
// the pointer's bytes.
#define LUMORA_SAME_BYTES(field) (std::memcmp(a.field, b.field, sizeof(a.field)) == 0)
    const bool tables = LUMORA_SAME_BYTES(gbytTimerParams) && LUMORA_SAME_BYTES(gbytCounterParams) &&
                        LUMORA_SAME_BYTES(gbytTimeSwitchParams) && LUMORA_SAME_BYTES(gbytAnalogParams) &&
                        LUMORA_SAME_BYTES(gbytCompareParams) && LUMORA_SAME_BYTES(gbytHourMeterParams) &&
                        LUMORA_SAME_BYTES(gbytAnalogScaling) && LUMORA_SAME_BYTES(gbytSoftText);
#undef LUMORA_SAME_BYTES
    // A table difference settles the answer, so the comments are compared only when the tables are
    // equal.
    if (!tables) return true;
    return !(SameStrings(a.gstrTimerComments, b.gstrTimerComments) &&
             SameStrings(a.gstrCounterComments, b.gstrCounterComments) &&
             SameStrings(a.gstrAnalogComments, b.gstrAnalogComments) &&
             SameStrings(a.gstrCompareComments, b.gstrCompareComments) &&
             SameStrings(a.gstrHourMeterComments, b.gstrHourMeterComments) &&
             SameStrings(a.gstrClockComments, b.gstrClockComments) &&
             SameStrings(a.gstrSoftTextComments, b.gstrSoftTextComments));
}

BlockEdit::BlockEdit() : before_(new ProgramModel(gProgram)) {}

// Frees the copy whether or not Commit was called. Without Commit the changes stay in gProgram
// with no undo step.
BlockEdit::~BlockEdit() { delete before_; }

bool BlockEdit::Commit() {
    // A second call does nothing and returns false, so one edit cannot record two undo steps.
    if (committed_) return false;
    committed_ = true;
    if (!BlockDataDiffers(*before_, gProgram)) return false;
    // The snapshot must hold the program as it was before the save.
    std::swap(gProgram, *before_);
    TakeUndoStep();
    std::swap(gProgram, *before_);
    gblnModified = true;
    return true;
}

void ResetBlockState() {
    gintCurTimer = gintCurCounter = gintCurCompare = gintCurAnalog = gintCurClock = gintCurHourMeter = 0;
    gintCurSoftText = 0;
    gblnTimerFormOpen = gblnCounterFormOpen = gblnCompareFormOpen = gblnAnalogFormOpen = false;
    gblnClockFormOpen = gblnHourMeterFormOpen = gblnParametersOpen = false;
}

}  // namespace lumora
