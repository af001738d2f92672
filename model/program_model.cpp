/*
 * Holds the current program and brings it into its empty, new or start-up state. The table steps
 * take any ProgramModel by reference; ResetProgram and NewProgram run them on gProgram and call
 * their hook last, so that the hook sees finished tables. NewProgram also sets live simulation
 * state, which the table steps leave alone. ResetModelState assigns the globals directly and calls
 * no hook. CommentsOfKind maps a normally closed code back to its open form before it picks an
 * array.
 */
#include "model/program_model.h"

#include "editions/series.h"
#include "model/device_models.h"
#include "model/file_lock.h"
#include "model/program_image.h"
#include "model/project_file.h"
#include "model/undo.h"
#include "platform/folders.h"
#include "model/element_kinds.h"
#include "model/run_state.h"

#include <algorithm>
#include <cstring>

namespace lumora {

// Starts zeroed, so ladder cells hold 0 and not kEmptyCell until one of the table steps has run.
ProgramModel gProgram{};
bool gblnModified = false;
ProgramModelHooks gProgramModelHooks;

int16_t gintOperandImage[kOperandImageSize];
TimerRunStateTable TimerRunState;
CounterRunStateTable CounterRunState;
HourMeterRunStateTable HourMeterRunState;

namespace {

// Takes the table by reference so that sizeof covers the whole two-dimensional array; a pointer
// parameter would clear only a few bytes.
template <typename Table>
void Fill(Table& table, uint8_t value) {
    std::memset(&table, value, sizeof(table));
}

void ClearComments(ProgramModel& m) {
    auto clear = [](auto& array) {
        for (auto& s : array) s.clear();
    };
    clear(m.gstrInputComments);
    clear(m.gstrInputCommentsA);
    clear(m.gstrInputCommentsB);
    clear(m.gstrInputCommentsC);
    clear(m.gstrOutputComments);
    clear(m.gstrOutputCommentsA);
    clear(m.gstrOutputCommentsB);
    clear(m.gstrOutputCommentsC);
    clear(m.gstrMarkerComments);
    clear(m.gstrTimerComments);
    clear(m.gstrCounterComments);
    clear(m.gstrAnalogComments);
    clear(m.gstrCompareComments);
    clear(m.gstrHourMeterComments);
    clear(m.gstrClockComments);
    clear(m.gstrKeyComments);
    clear(m.gstrSoftTextComments);
    clear(m.gstrRungComments);
    clear(m.gstrProjectInfo);
}

// Needs an element-wise fill: the cells are 16 bits wide, and a memset with 128 would store 0x8080
// instead of 128.
void EmptyLadder(ProgramModel& m) { std::fill(std::begin(m.gintLadderCells), std::end(m.gintLadderCells), kEmptyCell); }

}  // namespace

// Letter kinds lie 26 apart, so 99 gives 73 (input I). The time switch pair lies only 10 apart
// (156 to 146) and needs its own test. An open code comes back unchanged, so calling this twice
// does no harm.
int16_t NormallyOpenKind(int16_t kind) {
    if (kind == kKindTimeSwitchNC) return kKindTimeSwitch;
    if (kind >= 'A' + kInvertedOffset && kind <= 'Z' + kInvertedOffset)
        return static_cast<int16_t>(kind - kInvertedOffset);
    return kind;
}

int ElementCountOfKind(int16_t kind) {
    const ElementKind* k = FindElementKind(kind);
    return k ? k->count : 0;
}

// The result points into m and is valid only as long as m is. The lengths repeat the array sizes
// of ProgramModel and must change with them.
CommentArray CommentsOfKind(ProgramModel& m, int16_t kind) {
    switch (NormallyOpenKind(kind)) {
        case kKindInputI:
            return {m.gstrInputComments, 8};
        case kKindInputJ:
            return {m.gstrInputCommentsA, 8};
        case kKindInputK:
            return {m.gstrInputCommentsB, 8};
        case kKindInputL:
            return {m.gstrInputCommentsC, 8};
        case kKindOutputQ:
            return {m.gstrOutputComments, 4};
        case kKindOutputU:
            return {m.gstrOutputCommentsA, 4};
        case kKindOutputV:
            return {m.gstrOutputCommentsB, 4};
        case kKindOutputW:
            return {m.gstrOutputCommentsC, 4};
        case kKindRelayM:
            return {m.gstrMarkerComments, 64};
        case kKindTimerT:
            return {m.gstrTimerComments, 16};
        case kKindCounterC:
            return {m.gstrCounterComments, 16};
        case kKindAnalogA:
            return {m.gstrAnalogComments, 12};
        case kKindCompareP:
            return {m.gstrCompareComments, 16};
        case kKindHourMeterH:
            // Without hour meters in the edition the array still exists in the model but is
            // reported as absent.
            return Series().hasHourMeters ? CommentArray{m.gstrHourMeterComments, 4} : CommentArray{nullptr, 0};
        case kKindTimeSwitch:
            return {m.gstrClockComments, 16};
        case kKindKeyZ:
            return {m.gstrKeyComments, 4};
        case kKindTextX:
            return {m.gstrSoftTextComments, 16};
        default:
            return {nullptr, 0};
    }
}

// Unlike NewProgramTables, this also resets model, modules, name and path, and its parameter
// defaults do not depend on the edition.
void ResetProgramTables(ProgramModel& m) {
    m.gintModel = 1;
    std::fill(std::begin(m.gintExtModules), std::end(m.gintExtModules), int16_t{0});
    m.gstrProgramName = std::string(Series().untitledName);
    m.gstrProgramPath.clear();
    EmptyLadder(m);
    Fill(m.gbytTimeSwitchParams, 0);
    Fill(m.gbytTimerParams, 0);
    Fill(m.gbytCounterParams, 0);
    for (auto& a : m.gbytAnalogParams) {
        std::fill(std::begin(a), std::end(a), uint8_t{0});
        a[2] = 128;  // reference low byte
        a[3] = 128;  // first operand V1, second operand the reference value
    }
    for (auto& p : m.gbytCompareParams) {
        std::fill(std::begin(p), std::end(p), uint8_t{0});
        // The upper four bits of column 0 hold the operator, so 128 is operator 8 with no flag bit
        // set.
        p[0] = 128;  // no operator chosen
    }
    Fill(m.gbytHourMeterParams, 0);
    Fill(m.gbytSoftText, 0);
    Fill(m.gbytAnalogScaling, 0);
    ClearComments(m);
}

void NewProgramTables(ProgramModel& m) {
    const bool telvik = IsTelvik();
    EmptyLadder(m);
    Fill(m.gbytTimeSwitchParams, 0);
    Fill(m.gbytTimerParams, 0);
    Fill(m.gbytCounterParams, 0);
    if (telvik)
        for (auto& c : m.gbytCounterParams) c[10] = c[15] = 1;  // 1 pulse, 1 display unit
    for (auto& a : m.gbytAnalogParams) {
        std::fill(std::begin(a), std::end(a), uint8_t{0});
        a[3] = 128;
        if (!telvik) a[2] = 128;  // the Mardun reference low byte starts at 128
    }
    for (auto& p : m.gbytCompareParams) {
        std::fill(std::begin(p), std::end(p), uint8_t{0});
        p[0] = 128;
    }
    Fill(m.gbytSoftText, 0);
    Fill(m.gbytSoftTextUsed, 0);
    for (auto& h : m.gbytHourMeterParams) {
        h[0] = 0;
        // Column 0, the flags, starts clear in both editions; only the five columns after it
        // differ.
        for (int d = 1; d <= 5; ++d) h[d] = telvik ? 9 : 0;
    }
    Fill(m.gbytAnalogScaling, 0);
    if (telvik)
        for (auto& s : m.gbytAnalogScaling) s[3] = 1;  // maximum 1000, minimum 0, no decimals
    ClearComments(m);
}

void ResetProgram() {
    ResetProgramTables(gProgram);
    if (gProgramModelHooks.applyDeviceModel) gProgramModelHooks.applyDeviceModel();
}

void NewProgram() {
    if (IsTelvik()) {
        // The auxiliary relays start released.
        for (int i = 0; i < 64; ++i) {
            // Each relay has two entries 64 apart, which take opposite values: the first relay
            // gets 0 at kOperandBaseM and 1 at kOperandBaseM + 64.
            gintOperandImage[kOperandBaseM + i] = 0;
            gintOperandImage[kOperandBaseM + 64 + i] = 1;
        }
    }
    NewProgramTables(gProgram);
    CounterRunState = CounterRunStateTable{};
    HourMeterRunState = HourMeterRunStateTable{};
    if (gProgramModelHooks.afterNewProgram) gProgramModelHooks.afterNewProgram();
}

void ResetModelState() {
    // Assigning keeps the object in place, so the module-level references into gProgram stay
    // valid.
    gProgram = ProgramModel{};
    gblnModified = false;
    gblnRunMode = false;
    std::fill(std::begin(gintOperandImage), std::end(gintOperandImage), int16_t{0});
    TimerRunState = TimerRunStateTable{};
    CounterRunState = CounterRunStateTable{};
    HourMeterRunState = HourMeterRunStateTable{};
    gDeviceModelState = DeviceModelState{};
    gstrProgramFolder.assign(1, '.');
    gblnBigEndian = true;
    gstrAppVersion.clear();
    gstrDefFilePath.clear();
    gstrCompanyName = kMakerName;
    gstrUndoBaseDir.clear();
    gstrUndoDir.clear();
    gstrRedoDir.clear();
    gstrProgramTitle.clear();
    gintUndoFolderNumber = 0;
}

}  // namespace lumora
