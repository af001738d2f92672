// Simkel: the firmware state of the one simulated Pelion device of this process.
// Plain C++; the C exports live in simkel_exports.cpp.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "simkel/simkel_hour_meter_area.h"

namespace lumora::simkel {

static_assert(std::endian::native == std::endian::little,
              "the device's records are little-endian and are addressed in place");

// ---- data file layout -------------------------------------------------------------
constexpr uint16_t kProgramAreaOffset = 16;
constexpr uint16_t kProgramAreaSize = 4066;
constexpr uint16_t kSettingsHeaderOffset = 0;
constexpr uint16_t kSettingsHeaderSize = 8;
constexpr uint16_t kCommSettingsOffset = 8148;
constexpr uint16_t kCommSettingsSize = 16;

// ---- program area ------------------------------------------------------------------
constexpr int kRungs = 250;
constexpr int kCellsPerRung = 12;
constexpr int kGridCells = kRungs * kCellsPerRung;
constexpr int kTimerRecords = 3000;
constexpr int kCounterRecords = 3112;
constexpr int kTimeSwitchRecords = 3192;
constexpr int kAnalogRecords = 3304;
constexpr int kCompareRecords = 3376;
constexpr int kSoftTexts = 3488;

constexpr int kElements = 232;
constexpr uint8_t kOn = 0x80;
constexpr uint8_t kOff = 0x40;

// ElementKindTable: 33 rows of 7 bytes. Rows 0 to 30 are the kinds of every program; rows 31
// and 32, the hour meters, exist only for a program that handed hour meters over (Telvik).
struct ElementKind {
    uint8_t Code, Count, Positions, BlockKind, CoilFunctions, CoilGlyphOffset, Base;
};
extern const std::array<ElementKind, 33> ElementKindTable;
inline constexpr uint8_t kKindRowsWithoutHourMeters = 31;
// The parameter screen types: the rows of ParameterScreenTable, and the BlockKind of a kind's
// row for the function blocks.
enum ParameterScreenKind : uint8_t {
    kTimerScreen = 1,
    kCounterScreen = 2,
    kTimeSwitchScreen = 3,
    kAnalogScreen = 4,
    kCompareScreen = 5,
    kCompareScreenNoContact = 6,  // the compare screen without its contact; no kind opens it
    kClockScreen = 7,
    kExtModulesScreen = 8,
    kBacklightScreen = 9,
    kPasswordScreen = 10,
    kPasswordScreen2 = 11,  // the password screen with the other arrow, taken as the first
    kModbusScreen = 12,
    kRunDisplayScreen = 13,
    kZKeyScreen = 14,
    kStopScreen = 15,       // opening it stops the run
    kHourMeterScreen = 16,  // the hour meters (BlockKind of rows 31 and 32)
};
// The coil glyphs, indexed by a kind's CoilGlyphOffset plus the coil function.
extern const std::array<uint16_t, 12> CoilGlyphs;

// Rows of the kinds the firmware addresses directly, found by their codes at start-up.
struct KindRows {
    uint8_t I, J, K, L, Z, T, C, S, A, P, M, Q, U, V, W, X, H;
};

// ---- screens -------------------------------------------------------------------------
enum Screen : uint8_t {
    kNoScreen = 0,
    scrMain,
    scrProgram,
    scrRun,
    scrParameters,
    scrBlockEdit,
    scrSettingsEdit,
    scrModbus,
    scrZKeys,
    scrParamHost,
    scrProtParamHost,
    scrRunMenu,
    scrReset,
    scrRunDisplay,
    scrUtilities,
    scrCheckResult,
    scrLadderEditor,
    scrRunLadderView,
    scrErrorList,
    scrDeleteConfirm,
    scrDeleteAction,
    scrDeleteAllConfirm,
    scrDeleteAllAction,
    scrTransfer,
    scrCardToDevice,
    scrDeviceToCard,
    scrDeleteCard,
    scrOpFailed,
    // action screens behind the items of the edit menus
    scrActSaveProgram,
    scrActDiscardProgram,
    scrActSaveSettings,
    scrActDiscardSettings,
    scrActReenterEditor,
    scrActPause,
    scrActStop,
    kScreenCount
};

// ---- keys ------------------------------------------------------------------------------
// DeviceKeyCode: the device's eight keys, as SetNewKeyCode numbers them.
enum DeviceKeyCode : uint8_t { kKeyZ3 = 0, kKeyEsc, kKeyUp, kKeyDel, kKeyAlt, kKeyZ1, kKeyOk, kKeyDown };

// The code a screen's key table gives a key: it tells which handler takes the key. The menus,
// the ladder editor and the parameter screens each have a run of eight, in DeviceKeyCode
// order; the error list has three of its own. 0 is a key the screen ignores.
enum KeyCode : uint8_t {
    kNoKeyCode = 0,
    // the menus (MenuKey)
    kMenuEsc = 1,
    kMenuUp = 2,
    kMenuOk = 6,
    kMenuDown = 7,
    // the ladder editor and the run's ladder view (LadderEditKey)
    kEditZ3 = 8,
    kEditEsc,
    kEditUp,
    kEditDel,
    kEditAlt,
    kEditZ1,
    kEditOk,
    kEditDown,
    // the parameter screens (ParameterKey)
    kParamZ3 = 16,
    kParamEsc,
    kParamUp,
    kParamDel,
    kParamAlt,
    kParamZ1,
    kParamOk,
    kParamDown,
    // the error list of the program check (ListKey)
    kListEsc = 32,
    kListUp = 33,
    kListDown = 34,
};

struct MenuScreen {
    uint8_t header;  // bits 0-3 item count, bit 7 protected
    Screen parent;
    const char* text;
    uint8_t kinds[4];     // 0 none, 1 submenu, 2 action, 3 parameter screen
    uint32_t targets[4];  // submenu screen, action code or parameter screen type
    uint8_t keys[8];      // the code of each DeviceKeyCode on this screen
};
extern const std::array<MenuScreen, kScreenCount> gScreens;

// ---- parameter screen tables -------------------------------------------------------
struct ParameterField {
    uint8_t row, colVariant, kind, digitsNav;
    uint16_t minimum, maximum;
    uint8_t flags, optionOffset, width;
};
struct ParameterScreenType {
    uint8_t count;
    const ParameterField* fields;
    const char* text;
};
extern const std::array<ParameterScreenType, 17> ParameterScreenTable;
extern const std::array<uint8_t, 166> OptionTexts;

// ---- per-block run-time records ------------------------------------------------------
struct TimerState {
    uint8_t EditSelect = 0, Phase = 0, Control = 0;
    uint16_t Current = 0;
    uint32_t Start = 0;
};

// An hour meter's run: maintenance and operate time in whole seconds of run time, counted
// from start references, as the PC simulation counts them.
struct HourMeterState {
    uint8_t State = 0;  // 0 idle, 1 running, 2 reset, 3 reset all
    int64_t Maintenance = 0, Operate = 0;
    int64_t MaintenanceStart = 0, OperateStart = 0;
    uint32_t Shown[2] = {};  // maintenance and operate time in counts of the time base
};

struct ErrorEntry {
    uint8_t code = 0;
    uint16_t rung = 0;
    uint8_t kind = 0, number = 0;  // code kNotRunnable: the element the simulator cannot run
};
// The code of an error entry for an element (or coil function) the simulator cannot run.
inline constexpr uint8_t kNotRunnable = 98;

// A field's value reference: a place in the device's memory (or none).
using FieldRef = uint8_t*;

// ---- the whole firmware state: cleared by InitialiseSimulator ------------------------
struct FirmwareState {
    uint16_t SimulatorMode = 0;
    uint8_t SimulatorStatus = 0;

    // keys
    uint8_t KeyCode = 0, KeyPressState = 0, LastKey = 0;
    bool keyHandled = false;
    bool keepMessage = false;  // a message shown by a key stays until the next key

    // inputs, analog values, outputs
    uint8_t InputByte[4] = {};
    uint16_t AnalogValue[9] = {};  // index 0 always 0; 1..8 V1..V8
    uint8_t OutputByte[4] = {};

    // memory of the device
    uint8_t prog[kProgramAreaSize] = {};
    uint8_t header[kSettingsHeaderSize] = {};
    uint8_t comm[kCommSettingsSize] = {};
    bool dataFileMapped = false;
    // the hour meters handed over behind the program area (hourMetersPresent: the area was there)
    uint8_t hourMeters[kHourMeterEntriesSize] = {};
    bool hourMetersPresent = false;

    // element image
    uint8_t state[kElements] = {};
    uint8_t drive[kElements] = {};
    uint8_t NodeValue[kRungs] = {};
    uint8_t PathValue[kRungs] = {};
    uint8_t CoilValue[kRungs] = {};
    uint16_t usedRungs = 0;
    bool noBlocksUsed = true;
    KindRows rows{};
    bool tableOk = true;
    ErrorEntry errors[4];
    uint8_t errorCount = 0;
    uint8_t errorHighlight = 0;

    // blocks
    TimerState timers[16];
    uint8_t timerBaseInForce[16] = {};
    uint32_t CounterValue[17] = {};  // 1-based; index 0 unused
    uint16_t ClockNow = 0;
    uint16_t AnalogShown[13][2] = {};
    HourMeterState hourMeterRun[kHourMeterCount];

    // run state
    uint8_t runFlags = 0;      // bit 0 running
    uint8_t RunStateCopy = 0;  // bit 2 paused
    bool hasErrors = false;
    bool firstPass = false;
    bool ledRun = false;
    bool zKeyMode = false;
    bool retainedAccess = false;

    // device clock
    uint8_t clkHour = 0, clkMinute = 0, clkSecond = 0, clkDay = 0, clkMonth = 0, clkYear = 0, clkWeekday = 0;
    uint8_t snapDay = 0, snapMonth = 0, snapYear = 0, snapHour = 0, snapMinute = 0;

    // menus
    Screen current = kNoScreen, previous = kNoScreen, returnScreen = kNoScreen, pendingProtected = kNoScreen,
           zReturn = kNoScreen;
    uint8_t item = 0;  // highlighted item = cursor row
    uint8_t wrongPasswords = 0;

    // display
    uint16_t ScreenBuffer[48] = {};
    uint8_t cursorRow = 0, cursorCol = 0, cursorStyle = 0;
    uint16_t blinkPhase = 0;
    uint8_t remRow = 0, remCol = 0;
    uint16_t covered = 128;
    uint8_t IconRow[28] = {};

    // ladder view and editor
    bool ladderViewOpen = false, ladderEditorOpen = false;
    uint16_t cursorRung = 0, topRung = 0;
    uint8_t editMode = 0, logicalCol = 0, currentKind = 0;
    bool editorSaved = false;
    uint16_t savedRung = 0, savedTop = 0;
    uint8_t savedCol = 0;
    bool editorOpenedBlock = false;
    bool editFromParameters = false;

    // parameter screen engine
    uint8_t paramType = 0;
    uint8_t field = 0;
    FieldRef refs[21] = {};
    bool editing = false;
    uint8_t editKind = 0, editDigits = 0, editPoint = 0;
    FieldRef editRef = nullptr;
    uint32_t editValue = 0;
    uint16_t editMin = 0;
    uint32_t editMax = 0;
    uint8_t editBuf[12] = {}, maxDigits[12] = {}, minDigits[12] = {};
    uint8_t editDigitCount = 0;  // cells holding digits
    uint8_t editStartCol = 0;
    bool screenOpen = false, screenDrawn = false, screenModified = false, fromList = false, screenSaved = false;
    uint16_t typedPassword = 0;
    uint8_t shownKind = 0, blockNumber = 1, kindValue = 0, numberValue = 1;
    bool blockLocked = false;
    uint8_t timerBaseEdit = 0;
    uint8_t hourMeterBaseEdit = 0;
    bool fieldWasBase = false;

    // parameter-locked notice and message jump
    uint8_t lockedCountdown = 0;
    bool messageJump = false;
    uint8_t jumpKind = 0, jumpType = 0, jumpNumber = 0, jumpPreset = 0, jumpBase = 0, jumpField = 0;
    bool jumpReturnPending = false;
    uint8_t jumpInactivity = 0;
    uint8_t messagePageBeforeJump = 0;
    bool cursorInValue = false;

    // message view
    uint8_t mvPosition = 1, mvActive = 0, mvSelected = 255;  // countdown: secondCountdown
    bool mvRecount = true;

    // time base
    uint32_t runAccumulator = 0;
    uint8_t tick50 = 0, counter100 = 0, tenths = 0;
    bool oneSecond = false;
    uint8_t secondCountdown = 0;
};

extern FirmwareState gFw;

// Things outside the firmware state: paths, the timer, pens and the emulated controller.
struct HostState {
    std::string dataPath, retainedPath;
    bool timerRunning = false;
    uint32_t lastTick = 0;    // tick count of the last SimulatorTick
    uint32_t nextTickAt = 0;  // when the next 50 ms tick falls due
    int pens = 0;             // pens created and not yet deleted
    uint8_t lcdRowBase = 0, lcdColumn = 0;
    int refreshStep = 0;
    int originX = -5, originY = 125;
    uint32_t pen = 0;
};
extern HostState gHost;

// ---- shim (Win32 stand-ins) -----------------------------------------------------------
struct LocalTime {
    int year, month, day, hour, minute, second, weekday;  // weekday 0 Sunday .. 6 Saturday
};
uint32_t GetTickCount();
LocalTime GetLocalTime();
void SetTestClock(bool manual, uint64_t ms);
void SetTestLocalTime(bool manual, int year, int month, int day, int hour, int minute, int second);
void SetSurface(intptr_t handle);
void SetPixel(int x, int y, uint32_t color);
void DrawLine(int x0, int y0, int x1, int y1, uint32_t color);
constexpr uint32_t kBlack = 0xFF000000u, kGreen = 0xFF00FF80u, kWhite = 0xFFFFFFFFu;
void CatchUpTicks();

// ---- data file (simkel_datafile.cpp) --------------------------------------------------
void ReadDataFile(uint8_t* buffer, uint16_t offset, uint16_t length);
void WriteDataFile(const uint8_t* buffer, uint16_t offset, uint16_t length);
void ReadRetentiveFile(uint8_t* buffer, uint16_t offset, uint16_t length);
void WriteRetentiveFile(const uint8_t* buffer, uint16_t offset, uint8_t length);
uint16_t Checksum5(const uint8_t* bytes, size_t count);
// A 16-bit value stored low byte first.
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void ReadProgramArea();
void WriteProgramArea();
void WriteSettingsHeader();
void ReadSettingsHeader();
void WriteCommSettings();

// ---- ladder (simkel_ladder.cpp) -------------------------------------------------------
uint8_t GridCell(uint16_t address);
int EntryOf(int kindRow, int number);  // -1 when out of the table
bool ContactState(int kindRow, int number);
bool CheckTypeTable();
// Rows of ElementKindTable this program may use: 33 with hour meters, else 31.
int KindRowCount();
// A coil function as the coil stages see it: the retentive remote control, set and reset of a
// relay (4 to 6) act as their plain forms (1 to 3).
uint8_t CoilFunctionOf(uint8_t kindRow, uint8_t function);
// Whether a row is a normally closed contact, and the normally open row of its pair: below
// row 31 the odd rows are the closed ones; the hour meters are 31 (open) and 32 (closed).
inline bool ClosedKind(int kindRow) { return kindRow < 31 ? (kindRow & 1) != 0 : kindRow == 32; }
inline uint8_t OpenKindOf(uint8_t kindRow) {
    return kindRow < 31 ? static_cast<uint8_t>(kindRow & 0xFE) : static_cast<uint8_t>(31);
}
void CompactRungs();
int ValidateLadder();
void BuildCoilRequests();
void MarkUsedBlocks();
void LadderScan();
void SetOn(int entry);
void SetOff(int entry);
void Toggle(int entry);

// ---- run scan and blocks (simkel_blocks.cpp) ------------------------------------------
void RunScan();
void SyncRunState();
void ResetTimers();
void ClearNonRetentiveCounters();
void SaveRetainedCounters();
void LoadRetainedCounters();
void ClearRetainedData();
int ReadRetainedCopy(int copy, int count);
uint16_t TimerPresetInForce(int n, uint8_t* base);
void TimeSwitchStage();
void ResetHourMeterRuns();
void ClearHourMeterTimes();
void UpdateMessageRelays();

// ---- display (simkel_display.cpp) -----------------------------------------------------
void ShowText(const char* text);
void ShowBytes(const uint8_t* text);
void BlinkCursor();
void ToggleCursor();
void RenderLadderWindow();
void LcdRefreshStep();
void LcdCommand(uint8_t b);
void LcdData(uint8_t d);
void DrawSegment(int x, int y, int s);
void ResetRefresh();
void PutCell(int row, int col, uint16_t glyph);
void TakeCoveredGlyph();

// ---- menus and actions (simkel_menu.cpp) ----------------------------------------------
void InitialiseSimulator();
void FirmwarePass();
bool MenuKey(uint8_t code);
void SelectItem();
void MenuBack();
void StartRun();
void StopRun();
void PauseRun();
void ReloadProgram();
void ClearIoImage();
void ReadDeviceClock();
void ShowScreenText();
void MakeCurrent(Screen s);
int ItemLeadingTo(Screen parent, Screen left, uint8_t paramType);
void ProgramCheck();
bool ListKey(uint8_t code);
void ViewLadder(bool firstRun);
uint8_t ComputeWeekday(uint8_t day, uint8_t month, uint8_t year);
void SaveClock();
void OpenParameterItem(uint8_t type, Screen returnTo);

// ---- parameter screens (simkel_params.cpp) --------------------------------------------
void OpenParameterScreen();
void BindParameterScreen();
void DrawParameterScreen();
void DrawLiveFields();
bool ParameterKey(uint8_t code);
void LeaveParameterScreen();
uint16_t GetFieldValue(FieldRef ref, uint8_t kind);
uint32_t GetLongFieldValue(FieldRef ref, uint8_t kind);
void SetFieldValue(FieldRef ref, uint8_t kind, uint32_t value);
int NextVisibleField(int f, int step);
void OpenParameterList(uint8_t kind, uint8_t type, uint8_t number);
void OpenModbusScreen();
void RenderMessage();
const ParameterField& FieldOf(int f);

// ---- keypad editor (simkel_editor.cpp) ------------------------------------------------
bool LadderEditKey(uint8_t code);
void ShowCursorRungNumber();
void ClearLadderCursor();
void LeaveEditor();

}  // namespace lumora::simkel
