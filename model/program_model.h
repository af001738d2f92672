// The one current ladder program held in memory for the life of the process: the ladder
// grid, the block parameter tables, the soft-text messages, every comment, the nine project
// strings, the device model and modules, the file name and path.
//
// The tables live in one ProgramModel value, gProgram, so that a whole program can be read
// into a scratch copy and taken only when the read succeeded; each table is also reachable
// under its own module-level name (gintLadderCells, gbytTimerParams, ...), which is how the
// editors, dialogs and converters address it: by (rung, column), (block, column),
// (message, cell) or element index.
#pragma once

#include "platform/hook.h"

#include <array>
#include <cstdint>
#include <string>

namespace lumora {

// ---- Grid -------------------------------------------------------------------------------
inline constexpr int kRungCount = 250;
inline constexpr int kRungCells = 12;
inline constexpr int kLadderCellCount = kRungCount * kRungCells;  // 3000

inline constexpr int16_t kEmptyCell = 128;
inline constexpr int16_t kJoiningLink = 133;

// Connection cells: 128 plus these wire bits.
inline constexpr int16_t kWireLeft = 1;
inline constexpr int16_t kWireUp = 2;
inline constexpr int16_t kWireRight = 4;
inline constexpr int16_t kWireDown = 8;

// Columns of a rung.
inline constexpr int kContactKindColumn[3] = {0, 3, 6};
inline constexpr int kContactNumberColumn[3] = {1, 4, 7};
inline constexpr int kConnectionColumn[3] = {2, 5, 8};
inline constexpr int kCoilFunctionColumn = 9;
inline constexpr int kCoilKindColumn = 10;
inline constexpr int kCoilNumberColumn = 11;

inline constexpr int CellIndex(int rung, int column) { return rung * kRungCells + column; }

// ---- Element kinds (normally open; normally closed is + 26) -------------------------------
inline constexpr int16_t kKindInputI = 73;
inline constexpr int16_t kKindInputJ = 74;
inline constexpr int16_t kKindInputK = 75;
inline constexpr int16_t kKindInputL = 76;
inline constexpr int16_t kKindOutputQ = 81;
inline constexpr int16_t kKindOutputU = 85;
inline constexpr int16_t kKindOutputV = 86;
inline constexpr int16_t kKindOutputW = 87;
inline constexpr int16_t kKindRelayM = 77;
inline constexpr int16_t kKindTimerT = 84;
inline constexpr int16_t kKindCounterC = 67;
inline constexpr int16_t kKindCompareP = 80;
inline constexpr int16_t kKindAnalogA = 65;
inline constexpr int16_t kKindHourMeterH = 72;
inline constexpr int16_t kKindTextX = 88;
inline constexpr int16_t kKindKeyZ = 90;
inline constexpr int16_t kKindTimeSwitch = 146;
inline constexpr int16_t kKindTimeSwitchNC = 156;
inline constexpr int16_t kInvertedOffset = 26;

// Coil function codes (column 9).
inline constexpr int16_t kCoilContactor = 148;       // state change; for X the trigger input
inline constexpr int16_t kCoilLevel = 149;           // level change, non-retentive
inline constexpr int16_t kCoilLevelRetentive = 150;  // Telvik only
inline constexpr int16_t kCoilSet = 83;              // "S"
inline constexpr int16_t kCoilSetRetentive = 151;    // Telvik only
inline constexpr int16_t kCoilReset = 82;            // "R"; for T, C, H and X the reset input
inline constexpr int16_t kCoilResetRetentive = 152;  // Telvik only
inline constexpr int16_t kCoilTrigger = 84;          // "T"
inline constexpr int16_t kCoilCount = 67;            // "C"
inline constexpr int16_t kCoilDirection = 68;        // "D"
inline constexpr int16_t kCoilEnable = 69;           // "E", hour meter (Telvik only)
inline constexpr int16_t kCoilResetAll = 65;         // "A", hour meter (Telvik only)

// Element numbers: 210 + (n - 1); the older encoding 49 + (n - 1) is still recognised.
inline constexpr int16_t kNumberBase = 210;
inline constexpr int16_t kOldNumberBase = 49;
inline constexpr int ElementIndexOf(int16_t numberCell) {
    return numberCell < kNumberBase ? numberCell - kOldNumberBase : numberCell - kNumberBase;
}
inline constexpr int16_t NumberCellOf(int elementIndex) { return static_cast<int16_t>(kNumberBase + elementIndex); }

// The normally-open form of a kind code (NC codes map back; others are returned unchanged).
int16_t NormallyOpenKind(int16_t kind);
// Number of elements of a kind in this edition (0 for a code that is no kind here).
int ElementCountOfKind(int16_t kind);

// ---- Table sizes -----------------------------------------------------------------------
inline constexpr int kTimerCount = 16, kTimerColumns = 11;
inline constexpr int kCounterCount = 16, kCounterColumns = 16;  // Mardun uses columns 0..5
inline constexpr int kTimeSwitchCount = 16, kTimeSwitchColumns = 7;
inline constexpr int kAnalogCount = 12, kAnalogColumns = 6;  // Mardun uses columns 0..4
inline constexpr int kCompareCount = 16, kCompareColumns = 7;
inline constexpr int kHourMeterCount = 4, kHourMeterColumns = 6;
inline constexpr int kScalingCount = 8, kScalingColumns = 13;
inline constexpr int kSoftTextCount = 16, kSoftTextCells = 36;
inline constexpr uint8_t kEmbeddedFieldMark = 96;  // "`" begins a four-cell live-value field

// Flag bits of column 0.
inline constexpr uint8_t kFlagUsed = 0x01;
inline constexpr uint8_t kFlagLocked = 0x02;
inline constexpr uint8_t kCompareFlagAbsValue = 0x08;  // compare counter: second operand is the fixed value
inline constexpr uint8_t kCounterFlagRetentive = 0x10;

inline constexpr int kProjectInfoCount = 9;

struct ProgramModel {
    int16_t gintLadderCells[kLadderCellCount];
    uint8_t gbytTimerParams[kTimerCount][kTimerColumns];
    uint8_t gbytCounterParams[kCounterCount][kCounterColumns];
    uint8_t gbytTimeSwitchParams[kTimeSwitchCount][kTimeSwitchColumns];
    uint8_t gbytAnalogParams[kAnalogCount][kAnalogColumns];
    uint8_t gbytCompareParams[kCompareCount][kCompareColumns];
    uint8_t gbytHourMeterParams[kHourMeterCount][kHourMeterColumns];
    uint8_t gbytAnalogScaling[kScalingCount][kScalingColumns];
    uint8_t gbytSoftText[kSoftTextCount][kSoftTextCells];
    uint8_t gbytSoftTextUsed[kSoftTextCount];

    // Comments, UTF-8 in memory (stored as code page 1252 in files), indexed by element number - 1.
    std::string gstrInputComments[8];
    std::string gstrInputCommentsA[8];
    std::string gstrInputCommentsB[8];
    std::string gstrInputCommentsC[8];
    std::string gstrOutputComments[4];
    std::string gstrOutputCommentsA[4];
    std::string gstrOutputCommentsB[4];
    std::string gstrOutputCommentsC[4];
    std::string gstrMarkerComments[64];
    std::string gstrTimerComments[16];
    std::string gstrCounterComments[16];
    std::string gstrAnalogComments[12];
    std::string gstrCompareComments[16];
    std::string gstrHourMeterComments[4];
    std::string gstrClockComments[16];
    std::string gstrKeyComments[4];
    std::string gstrSoftTextComments[16];
    std::string gstrRungComments[kRungCount];  // may hold CR LF line breaks

    // 0 project, 1 author, 2 version, 3 approver, 4 date, 5 shown only, 6..8 stored only.
    std::string gstrProjectInfo[kProjectInfoCount];

    // Device model: Telvik 0 RA-KM10 .. 5 RC-KM10X; Mardun 0 RA-KM9 .. 3 RB-KM9X.
    int16_t gintModel;
    int16_t gintExtModules[3];  // modules A, B, C fitted (1) or not (0)
    std::string gstrProgramPath;
    std::string gstrProgramName;
};

// The one current program.
extern ProgramModel gProgram;
// -1 in files; true when the program changed since it was last read or written.
extern bool gblnModified;

// Module-level names of the tables of gProgram.
inline auto& gintLadderCells = gProgram.gintLadderCells;
inline auto& gbytTimerParams = gProgram.gbytTimerParams;
inline auto& gbytCounterParams = gProgram.gbytCounterParams;
inline auto& gbytTimeSwitchParams = gProgram.gbytTimeSwitchParams;
inline auto& gbytAnalogParams = gProgram.gbytAnalogParams;
inline auto& gbytCompareParams = gProgram.gbytCompareParams;
inline auto& gbytHourMeterParams = gProgram.gbytHourMeterParams;
inline auto& gbytAnalogScaling = gProgram.gbytAnalogScaling;
inline auto& gbytSoftText = gProgram.gbytSoftText;
inline auto& gbytSoftTextUsed = gProgram.gbytSoftTextUsed;
inline auto& gstrInputComments = gProgram.gstrInputComments;
inline auto& gstrInputCommentsA = gProgram.gstrInputCommentsA;
inline auto& gstrInputCommentsB = gProgram.gstrInputCommentsB;
inline auto& gstrInputCommentsC = gProgram.gstrInputCommentsC;
inline auto& gstrOutputComments = gProgram.gstrOutputComments;
inline auto& gstrOutputCommentsA = gProgram.gstrOutputCommentsA;
inline auto& gstrOutputCommentsB = gProgram.gstrOutputCommentsB;
inline auto& gstrOutputCommentsC = gProgram.gstrOutputCommentsC;
inline auto& gstrMarkerComments = gProgram.gstrMarkerComments;
inline auto& gstrTimerComments = gProgram.gstrTimerComments;
inline auto& gstrCounterComments = gProgram.gstrCounterComments;
inline auto& gstrAnalogComments = gProgram.gstrAnalogComments;
inline auto& gstrCompareComments = gProgram.gstrCompareComments;
inline auto& gstrHourMeterComments = gProgram.gstrHourMeterComments;
inline auto& gstrClockComments = gProgram.gstrClockComments;
inline auto& gstrKeyComments = gProgram.gstrKeyComments;
inline auto& gstrSoftTextComments = gProgram.gstrSoftTextComments;
inline auto& gstrRungComments = gProgram.gstrRungComments;
inline auto& gstrProjectInfo = gProgram.gstrProjectInfo;
inline auto& gintModel = gProgram.gintModel;
inline auto& gintExtModules = gProgram.gintExtModules;
inline auto& gstrProgramPath = gProgram.gstrProgramPath;
inline auto& gstrProgramName = gProgram.gstrProgramName;

// The comment array of an element kind (normally open or closed code), with its length;
// {nullptr, 0} for a kind without comments in this edition.
struct CommentArray {
    std::string* items;
    int count;
};
CommentArray CommentsOfKind(ProgramModel& model, int16_t kind);
inline CommentArray CommentsOfKind(int16_t kind) { return CommentsOfKind(gProgram, kind); }

// Hooks that other subsystems install: NewProgram ends by emptying the palette's comment
// boxes and scrolling the ladder view to the top; ResetProgram ends with ApplyDeviceModel.
struct ProgramModelHooks {
    Hook<void()> afterNewProgram{"ProgramModelHooks.afterNewProgram"};
    Hook<void()> applyDeviceModel{"ProgramModelHooks.applyDeviceModel"};
};
extern ProgramModelHooks gProgramModelHooks;

// Puts the whole model, device model and file name included, into the empty state.
void ResetProgram();
// Every value the model folder holds as at start-up: the program, the operand image and the
// run states, the device model, the file and undo names. The hook tables, the installed date
// source and the file locks held (released by UnlockFiles) stay. For tests.
void ResetModelState();
// Empties ladder, tables, comments and project strings with the new-program defaults;
// keeps device model, modules, file name, path and the modified flag.
void NewProgram();

// The table steps of the two operations on any model value (a scratch copy included);
// they touch no live simulation state and call no hook.
void ResetProgramTables(ProgramModel& model);
void NewProgramTables(ProgramModel& model);

}  // namespace lumora
