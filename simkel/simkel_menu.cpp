// The firmware pass, the menu screens and their navigation, the run state and the menu
// actions of the simulated device.
#include <cstdio>
#include <cstring>

#include "simkel/simkel_state.h"

namespace lumora::simkel {

namespace {
// The key tables are indexed by key code 0 to 7 and give the code that FirmwarePass offers to the
// key handlers in turn; 0 means the key does nothing on that screen. The code ranges of the
// handlers must not overlap, because each handler recognises its own keys by the code alone.
constexpr uint8_t kMenuKeys[8] = {0, kMenuEsc, kMenuUp, 0, 0, 0, kMenuOk, kMenuDown};
// For screens where edits are waiting: without ESC the user has to pick EDIT, SAVE & EXIT or EXIT,
// so the edits are kept open, written or dropped on purpose.
constexpr uint8_t kNoEscKeys[8] = {0, 0, kMenuUp, 0, 0, 0, kMenuOk, kMenuDown};
constexpr uint8_t kConfirmKeys[8] = {0, kMenuEsc, 0, 0, 0, 0, kMenuOk, 0};
constexpr uint8_t kEscKeys[8] = {0, kMenuEsc, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kParamKeys[8] = {kParamZ3, kParamEsc, kParamUp, kParamDel, kParamAlt, kParamZ1, kParamOk, kParamDown};
constexpr uint8_t kEditorKeys[8] = {kEditZ3, kEditEsc, kEditUp, kEditDel, kEditAlt, kEditZ1, kEditOk, kEditDown};
constexpr uint8_t kRunViewKeys[8] = {0, kEditEsc, kEditUp, 0, kEditAlt, 0, 0, kEditDown};
constexpr uint8_t kListKeys[8] = {0, kListEsc, kListUp, 0, 0, 0, 0, kListDown};
constexpr uint8_t kZKeys[8] = {0, 0, 0, 0, kParamAlt, 0, 0, 0};
constexpr uint8_t kNoKeys[8] = {};

constexpr MenuScreen Menu(uint8_t count, bool prot, Screen parent, const char* text, const uint8_t (&kinds)[4],
                          const uint32_t (&targets)[4], const uint8_t (&keys)[8]) {
    MenuScreen m{};
    // The low four bits hold the item count and bit 7 the password protection, so four protected
    // items give 0x84. ItemCount and Protected take the byte apart again.
    m.header = static_cast<uint8_t>(count | (prot ? 0x80 : 0));
    m.parent = parent;
    m.text = text;
    for (int i = 0; i < 4; ++i) {
        m.kinds[i] = kinds[i];
        m.targets[i] = targets[i];
    }
    for (int i = 0; i < 8; ++i) m.keys[i] = keys[i];
    return m;
}
// An action screen is a menu with one item of kind 2 whose target is a RunAction code.
// FirmwarePass runs that code on each pass while the screen is current, without waiting for OK.
// The count has to be 1, since a count of 0 would switch the action off.
constexpr MenuScreen Action(uint8_t code, bool prot, Screen parent, const char* text, const uint8_t (&keys)[8]) {
    return Menu(1, prot, parent, text, {2, 0, 0, 0}, {code, 0, 0, 0}, keys);
}

// Item kind 1 makes its target the current screen, kind 2 runs its target as an action code, and
// kind 3 opens the parameter screen of that type. The order of the items is also the order of the
// text rows, so text, kinds and targets have to change together.
constexpr std::array<MenuScreen, kScreenCount> MakeScreens() {
    std::array<MenuScreen, kScreenCount> s{};
    s[scrMain] = Menu(4, false, kNoScreen, "PROGRAM\rRUN\rPARAMETERS\rUTILITIES", {1, 1, 1, 1},
                      {scrProgram, scrRun, scrParameters, scrUtilities}, kMenuKeys);
    s[scrProgram] = Menu(4, true, scrMain, "EDIT\rDELETE\rTRANSFER\rMODBUS COFG", {1, 1, 1, 1},
                         {scrLadderEditor, scrDeleteConfirm, scrTransfer, scrModbus}, kMenuKeys);
    s[scrRun] = Menu(2, false, scrMain, "CONTINUE\rRESET\r", {1, 1, 0, 0}, {scrRunDisplay, scrReset, 0, 0}, kMenuKeys);
    s[scrParameters] = Action(18, true, scrBlockEdit, nullptr, kNoKeys);
    s[scrBlockEdit] = Menu(3, false, scrMain, "EDIT\rSAVE & EXIT\rEXIT", {1, 1, 1, 0},
                           {scrParameters, scrActSaveProgram, scrActDiscardProgram, 0}, kNoEscKeys);
    s[scrSettingsEdit] = Menu(3, false, scrMain, "EDIT\rSAVE & EXIT\rEXIT", {1, 1, 1, 0},
                              {scrParamHost, scrActSaveSettings, scrActDiscardSettings, 0}, kNoEscKeys);
    s[scrModbus] = Action(19, false, scrProgram, nullptr, kParamKeys);
    s[scrZKeys] = Action(3, false, kNoScreen, nullptr, kZKeys);
    s[scrParamHost] = Action(3, false, scrLadderEditor, nullptr, kParamKeys);
    s[scrProtParamHost] = Action(3, true, scrBlockEdit, nullptr, kParamKeys);
    s[scrRunMenu] = Menu(4, false, scrRunDisplay, "PAUSE\rSTOP\rPAR RUN\rPRG RUN", {1, 1, 1, 1},
                         {scrActPause, scrActStop, scrParameters, scrRunLadderView}, kMenuKeys);
    s[scrReset] = Action(1, false, kNoScreen, "I\r\rQ\r        ESC ", kNoKeys);
    // The item of kind 3 lets MenuBack, coming from the run menu, open parameter type 13 at once,
    // so ESC in that menu brings the live run display back.
    s[scrRunDisplay] = Menu(1, false, scrRunMenu, "I\r\rQ\rESC", {3, 0, 0, 0}, {13, 0, 0, 0}, kNoKeys);
    s[scrUtilities] =
        Menu(4, true, scrMain, "SET CLOCK\rPASSWORD\rEXT MOD\rBACKLIT CONF", {3, 3, 3, 3}, {7, 10, 8, 9}, kMenuKeys);
    s[scrCheckResult] = Menu(4, false, scrMain, "EDIT\rSAVE & EXIT\rEXIT\rSHOW ERROR", {1, 1, 1, 1},
                             {scrActReenterEditor, scrActSaveProgram, scrActDiscardProgram, scrErrorList}, kNoEscKeys);
    s[scrLadderEditor] = Action(2, false, scrCheckResult, nullptr, kEditorKeys);
    s[scrRunLadderView] = Action(2, true, scrRunMenu, nullptr, kRunViewKeys);
    s[scrErrorList] = Action(8, false, scrLadderEditor, nullptr, kListKeys);
    s[scrDeleteConfirm] = Menu(1, false, scrProgram, "DELETE!", {1, 0, 0, 0}, {scrDeleteAction, 0, 0, 0}, kConfirmKeys);
    s[scrDeleteAction] = Action(9, false, scrProgram, "DELETE!", kNoKeys);
    s[scrDeleteAllConfirm] =
        Menu(1, false, scrMain, "DELETE ALL!", {1, 0, 0, 0}, {scrDeleteAllAction, 0, 0, 0}, kConfirmKeys);
    s[scrDeleteAllAction] = Action(21, false, scrMain, "DELETE ALL!", kNoKeys);
    s[scrTransfer] = Menu(3, false, scrMain, "CARD~DEVICE\rDEVICE~CARD\rDELETE CARD", {1, 1, 1, 0},
                          {scrCardToDevice, scrDeviceToCard, scrDeleteCard, 0}, kMenuKeys);
    s[scrCardToDevice] = Action(14, false, scrTransfer, "CARD~DEVICE\r\r    ...WAIT", kNoKeys);
    s[scrDeviceToCard] = Action(15, false, scrTransfer, "DEVICE~CARD\r\r    ...WAIT", kNoKeys);
    s[scrDeleteCard] = Action(20, false, scrTransfer, "CARD~DEVICE\r\r    ...WAIT", kNoKeys);
    // With a count of 0 FirmwarePass finds no action to run, so the message stays until ESC leads
    // to the parent.
    s[scrOpFailed] = Menu(0, false, scrTransfer, "OPERATION\rFAILED", {0, 0, 0, 0}, {0, 0, 0, 0}, kEscKeys);
    // The action screens from here to the end of the table last for one run of their action: it
    // makes another screen current, so it is not repeated on the next pass.
    s[scrActSaveProgram] = Action(4, false, scrMain, nullptr, kNoKeys);
    s[scrActDiscardProgram] = Action(7, false, scrMain, nullptr, kNoKeys);
    s[scrActSaveSettings] = Action(5, false, scrMain, nullptr, kNoKeys);
    s[scrActDiscardSettings] = Action(6, false, scrMain, nullptr, kNoKeys);
    s[scrActReenterEditor] = Action(10, false, scrMain, nullptr, kNoKeys);
    s[scrActPause] = Action(16, false, scrRunMenu, nullptr, kNoKeys);
    s[scrActStop] = Action(17, false, scrRunMenu, nullptr, kNoKeys);
    return s;
}

bool Running() { return gFw.runFlags & 1; }
bool PasswordOn() { return gFw.header[2] == 2; }
bool Protected(Screen s) { return gScreens[s].header & 0x80; }
uint8_t ItemCount(Screen s) { return gScreens[s].header & 0x0F; }
}  // namespace

const std::array<MenuScreen, kScreenCount> gScreens = MakeScreens();

// A screen without text leaves the display as it is, because its action does the drawing.
void ShowScreenText() {
    if (gScreens[gFw.current].text) ShowText(gScreens[gFw.current].text);
}

void MakeCurrent(Screen s) {
    gFw.previous = gFw.current;
    gFw.current = s;
}

// The item index doubles as the display row, so the cursor must move together with it.
static void Highlight(uint8_t item) {
    gFw.item = item;
    gFw.cursorRow = item;
    gFw.cursorCol = 0;
}

// Finds the item to highlight when coming back to a parent menu. Parameter screens share a few
// host screens, so for them the parameter type decides: leaving type 8 for the utilities, whose
// targets are 7, 10, 8 and 9, gives item 2. Type 11 counts as 10 because the menu lists the
// password under 10 alone. Without a match the first item is taken.
int ItemLeadingTo(Screen parent, Screen left, uint8_t paramType) {
    const MenuScreen& m = gScreens[parent];
    uint8_t type = paramType == 11 ? 10 : paramType;
    for (int i = 0; i < ItemCount(parent); ++i) {
        if (m.kinds[i] == 1 && m.targets[i] == left) return i;
        if (m.kinds[i] == 3 && (left == scrParamHost || left == scrProtParamHost || left == scrZKeys) &&
            m.targets[i] == type)
            return i;
    }
    return 0;
}

// Only prepares the state; the action of scrParamHost then calls OpenParameterScreen, which binds
// and draws because screenOpen is false. A request for type 10 becomes 11 while no password is
// set.
void OpenParameterItem(uint8_t type, Screen returnTo) {
    if (type == 10) {
        type = PasswordOn() ? 10 : 11;
        gFw.typedPassword = 0;
    }
    gFw.paramType = type;
    gFw.returnScreen = returnTo;
    gFw.field = 0;
    gFw.screenOpen = false;
    gFw.editing = false;
    gFw.fromList = false;
    MakeCurrent(scrParamHost);
}

// ---- run state --------------------------------------------------------------------------------
void ClearIoImage() {
    std::memset(gFw.state, kOff, sizeof gFw.state);
    std::memset(gFw.drive, 0x80, sizeof gFw.drive);
    std::memset(gFw.OutputByte, 0, sizeof gFw.OutputByte);
    std::memset(gFw.AnalogValue, 0, sizeof gFw.AnalogValue);
}

// Puts the program back to its stored state: unsaved edits, timers, outputs and counters that are
// not retentive are lost. It ends on the parameter host with type 13, so a caller that wants
// another screen has to call MakeCurrent afterwards, as StopRun and DeleteProgram do.
void ReloadProgram() {
    std::memset(gFw.IconRow, 0, sizeof gFw.IconRow);
    ClearLadderCursor();
    ClearIoImage();
    ResetTimers();
    ResetHourMeterRuns();
    ClearNonRetentiveCounters();
    ReadProgramArea();
    gFw.paramType = 13;
    gFw.returnScreen = scrRunMenu;
    gFw.screenOpen = false;
    gFw.editing = false;
    gFw.fromList = false;
    gFw.field = 0;
    MakeCurrent(scrParamHost);
}

// Does nothing when the device already runs or an error list is still open. In the modes from 2 up
// the result is also reported through SimulatorStatus, where 1 stands for a program with errors.
void StartRun() {
    const bool led = gFw.SimulatorMode >= 2;
    if (led) {
        gFw.ledRun = true;
        gFw.SimulatorStatus = 0;
    }
    if (Running() || gFw.hasErrors) {
        if (led && gFw.hasErrors) gFw.SimulatorStatus = 1;
        return;
    }
    // The run flag goes up before the check, because ProgramCheck on a stopped device ends in the
    // check result menu instead of letting the run begin.
    gFw.runFlags |= 1;
    SyncRunState();
    ProgramCheck();
    if (gFw.hasErrors && Running()) {
        gFw.runFlags &= static_cast<uint8_t>(~1);
        SyncRunState();
    }
}

// The order matters: the run flag falls before the reload, and the main menu is made current after
// it, since ReloadProgram selects the parameter host itself.
void StopRun() {
    gFw.ledRun = false;
    gFw.runFlags &= static_cast<uint8_t>(~1);
    SyncRunState();
    ReloadProgram();
    MakeCurrent(scrMain);
    Highlight(0);
    ShowScreenText();
}

// Unlike StopRun this reloads nothing, so timers, counters and outputs keep their state. Bit 4 of
// RunStateCopy marks the pause: FirmwarePass goes on calling RunScan and MenuBack refuses to leave
// the menu while it is set.
void PauseRun() {
    gFw.runFlags &= static_cast<uint8_t>(~1);
    SyncRunState();
    gFw.RunStateCopy |= 4;
    MakeCurrent(scrRun);
    Highlight(0);
    ShowScreenText();
}

// Takes the host time at most once per one-second flag and clears the flag. The year keeps two
// digits, 2024 becoming 24, and weekday 0 becomes 7, so the days run from 1 to 7 as in
// ComputeWeekday.
void ReadDeviceClock() {
    if (!gFw.oneSecond) return;
    gFw.oneSecond = false;
    LocalTime t = GetLocalTime();
    gFw.clkDay = static_cast<uint8_t>(t.day);
    gFw.clkMonth = static_cast<uint8_t>(t.month);
    gFw.clkYear = static_cast<uint8_t>(t.year % 100);
    gFw.clkHour = static_cast<uint8_t>(t.hour);
    gFw.clkMinute = static_cast<uint8_t>(t.minute);
    gFw.clkSecond = static_cast<uint8_t>(t.second);
    gFw.clkWeekday = static_cast<uint8_t>(t.weekday == 0 ? 7 : t.weekday);
}

// ---- navigation -------------------------------------------------------------------------------
bool MenuKey(uint8_t code) {
    if (gFw.keyHandled) return false;
    const uint8_t count = ItemCount(gFw.current);
    switch (code) {
        case kMenuEsc:
            MenuBack();
            break;
        case kMenuUp:
            if (count) Highlight(static_cast<uint8_t>(gFw.item == 0 ? count - 1 : gFw.item - 1));
            gFw.wrongPasswords = 0;
            break;
        case kMenuOk:
            SelectItem();
            break;
        case kMenuDown:
            if (count) Highlight(static_cast<uint8_t>(gFw.item + 1 >= count ? 0 : gFw.item + 1));
            gFw.wrongPasswords = 0;
            break;
        default:
            return false;
    }
    gFw.keyHandled = true;
    return true;
}

// OK on a menu item. Kind 1 changes the screen, going through the password screen first if needed,
// and kind 3 opens a parameter screen. Kind 2 is left alone here, as FirmwarePass runs those items
// itself.
void SelectItem() {
    if (gFw.lockedCountdown) return;
    const Screen here = gFw.current;
    const MenuScreen& m = gScreens[here];
    if (gFw.item >= ItemCount(here)) return;
    const uint8_t kind = m.kinds[gFw.item];
    const uint32_t target = m.targets[gFw.item];
    if (kind == 1) {
        Screen t = target < kScreenCount ? static_cast<Screen>(target) : kNoScreen;
        if (t == kNoScreen) return;
        const uint8_t selected = gFw.item;
        gFw.cursorRow = 0;
        gFw.cursorCol = 0;
        // The password is skipped during a run and when coming from the block edit menu, besides
        // the plain cases of an unprotected target or no password set.
        if (!Protected(t) || !PasswordOn() || here == scrBlockEdit || Running()) {
            // Remembered for ReturnToMainAfterProgramEdit, which then highlights PARAMETERS
            // instead of PROGRAM.
            gFw.editFromParameters = here == scrBlockEdit || (here == scrMain && t == scrParameters);
            MakeCurrent(t);
            gFw.item = 0;
            if (t == scrRunDisplay) OpenParameterItem(13, scrRunMenu);
            return;
        }
        // An empty program is reported before the password is asked for. keepMessage stops
        // FirmwarePass from drawing the menu text over the notice in this pass; the next handled
        // key brings the menu back.
        if (t == scrParameters && !Running()) {
            MarkUsedBlocks();
            if (gFw.noBlocksUsed) {
                ShowText("SPECIAL\rFUNCTIONS\rNOT USED.");
                gFw.keepMessage = true;
                gFw.item = selected;
                return;
            }
        }
        // The wanted screen waits here while the password is typed. Leaving the password screen
        // with LeaveParameterScreen forgets it.
        gFw.pendingProtected = t;
        OpenParameterItem(10, here);
        return;
    }
    if (kind == 3) OpenParameterItem(static_cast<uint8_t>(target), here == scrRunDisplay ? scrRunMenu : here);
}

// Goes to the parent and highlights the item that leads back to the screen just left, so ESC in
// the utilities lands on item 3 of the main menu. A screen without a parent stays current and its
// highlight falls back to item 0.
void MenuBack() {
    if (gFw.RunStateCopy & 4) return;
    const Screen left = gFw.current;
    const Screen parent = gScreens[left].parent;
    gFw.previous = left;
    if (parent != kNoScreen) gFw.current = parent;
    gFw.cursorRow = 0;
    gFw.cursorCol = 0;
    Highlight(static_cast<uint8_t>(ItemLeadingTo(gFw.current, left, gFw.paramType)));
    const MenuScreen& m = gScreens[gFw.current];
    if (gFw.item < ItemCount(gFw.current) && m.kinds[gFw.item] == 3) {
        Screen ret = gFw.current == scrRunDisplay ? scrRunMenu : gFw.current;
        OpenParameterItem(static_cast<uint8_t>(m.targets[gFw.item]), ret);
    }
}

// ---- actions ----------------------------------------------------------------------------------
static void PutNumber(int row, int col, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        PutCell(row, col + i, static_cast<uint16_t>('0' + value % 10));
        value /= 10;
    }
}

// An element the simulator cannot run, named as the ladder names it: "H1 NOT RUN" (the rung is
// the one ESC goes to). A kind without a row is "?" and its number; code 31 without hour
// meters is the closed soft-text message of a Mardun program.
static void PutNotRunnable(int row, const ErrorEntry& e) {
    uint16_t letter = '?';
    if (e.kind < KindRowCount())
        letter = ElementKindTable[e.kind].Code;
    else if (e.kind == 31)
        letter = 'x';
    int col = 0;
    PutCell(row, col++, letter);
    // The number is written without leading zeros. With three digits the row is exactly full: one
    // letter, three digits, NOT and RUN with a space before each make 12 cells.
    const unsigned n = e.number;
    if (n >= 100) PutCell(row, col++, static_cast<uint16_t>('0' + n / 100));
    if (n >= 10) PutCell(row, col++, static_cast<uint16_t>('0' + n / 10 % 10));
    PutCell(row, col++, static_cast<uint16_t>('0' + n % 10));
    ++col;
    for (char c : {'N', 'O', 'T'}) PutCell(row, col++, static_cast<uint16_t>(c));
    ++col;
    for (char c : {'R', 'U', 'N'}) PutCell(row, col++, static_cast<uint16_t>(c));
}

// Checks the ladder and shows either the error list or, on a stopped device, the check result
// menu. hasErrors is raised first and stays up while the list is open, so the action of the list
// screen, which calls this on each pass, returns at once and does not draw over the list. A good
// result or ESC in the list lowers it.
void ProgramCheck() {
    if (gFw.hasErrors) return;
    gFw.hasErrors = true;
    for (uint16_t& c : gFw.ScreenBuffer) c = 128;
    if (ValidateLadder()) {
        for (int j = 0; j < gFw.errorCount; ++j) {
            if (gFw.errors[j].code == kNotRunnable) {
                PutNotRunnable(j, gFw.errors[j]);
                continue;
            }
            PutCell(j, 0, 'E');
            PutCell(j, 1, 'r');
            PutCell(j, 2, 133);
            PutNumber(j, 3, gFw.errors[j].code, 2);
            PutCell(j, 5, '/');
            PutCell(j, 6, 'L');
            PutCell(j, 7, 'n');
            PutCell(j, 8, 133);
            // Rungs count from 0 inside and from 1 on the display, so rung 11 is shown as 012.
            PutNumber(j, 9, gFw.errors[j].rung + 1u, 3);
        }
        gFw.cursorRung = gFw.topRung = gFw.errors[0].rung;
        // Marks the view as already open, so that ESC from the list reaches the editor on the
        // faulty rung: ViewLadder would otherwise reread the stored program and go back to rung 0.
        gFw.ladderViewOpen = true;
        gFw.errorHighlight = 0;
        gFw.cursorRow = 0;
        gFw.cursorCol = 0;
        gFw.runFlags &= static_cast<uint8_t>(~1);
        SyncRunState();
        MakeCurrent(scrErrorList);
        if (gFw.SimulatorMode >= 2) gFw.SimulatorStatus = 1;
        TakeCoveredGlyph();
        return;
    }
    if (!Running()) {
        ShowText("NO ERROR");
        MakeCurrent(scrCheckResult);
        Highlight(0);
        ShowScreenText();
    }
    gFw.hasErrors = false;
}

// Up and Down move through the errors with wrap-around, and ESC opens the ladder editor with the
// rung of the highlighted error on top. A count of 0 is treated as 1, which keeps the highlight at
// 0.
bool ListKey(uint8_t code) {
    if (gFw.keyHandled) return false;
    if (code < kListEsc || code > kListDown) return false;
    gFw.keyHandled = true;
    const uint8_t count = gFw.errorCount ? gFw.errorCount : 1;
    if (code == kListEsc) {
        gFw.hasErrors = false;
        uint16_t rung = gFw.errors[gFw.errorHighlight < 4 ? gFw.errorHighlight : 0].rung;
        gFw.cursorRung = gFw.topRung = rung;
        gFw.cursorRow = 0;
        gFw.cursorCol = 0;
        MakeCurrent(gScreens[scrErrorList].parent);
        gFw.ladderEditorOpen = true;
    } else if (code == kListUp) {
        gFw.errorHighlight = static_cast<uint8_t>(gFw.errorHighlight == 0 ? count - 1 : gFw.errorHighlight - 1);
        gFw.cursorRow = gFw.errorHighlight;
    } else {
        gFw.errorHighlight = static_cast<uint8_t>(gFw.errorHighlight + 1 >= count ? 0 : gFw.errorHighlight + 1);
        gFw.cursorRow = gFw.errorHighlight;
    }
    return true;
}

// Runs on each pass while a ladder screen is current. The first call loads and draws from rung 0;
// later calls redraw only after a handled key, or on each pass during a run to follow the live
// states.
void ViewLadder(bool /*firstRun*/) {
    if (!gFw.ladderViewOpen) {
        // Tested before ladderEditorOpen is set below. A running program and one already open in
        // the editor are not reread, so unsaved edits survive.
        if (!gFw.ladderEditorOpen && !Running()) ReadProgramArea();
        gFw.ladderViewOpen = true;
        if (gFw.current == scrLadderEditor) gFw.ladderEditorOpen = true;
        gFw.cursorRow = gFw.cursorCol = 0;
        gFw.cursorRung = gFw.topRung = 0;
        gFw.editMode = 0;
        gFw.logicalCol = 0;
        RenderLadderWindow();
        ShowCursorRungNumber();
        return;
    }
    if (gFw.current == scrLadderEditor) gFw.ladderEditorOpen = true;
    if (gFw.keepMessage) return;  // a message of the editor stays until the next key
    if (!gFw.keyHandled && !Running()) return;
    // The window stops at top rung 246 and the cursor moves down inside it instead: a top of 248
    // becomes 246 with the cursor on row 2, still on the same rung.
    if (gFw.topRung > 246) {
        gFw.cursorRow = static_cast<uint8_t>(gFw.topRung - 246);
        gFw.topRung = 246;
    }
    RenderLadderWindow();
    if (Running() && !gFw.blinkPhase) PutCell(gFw.cursorRow, gFw.cursorCol, 0);
    ShowCursorRungNumber();
}

// Both ladder flags are cleared here so that the next visit to the editor starts with a fresh read
// of the stored program.
static void ReturnToMainAfterProgramEdit() {
    MakeCurrent(scrMain);
    Highlight(gFw.editFromParameters ? 2 : 0);
    ShowScreenText();
    gFw.ladderEditorOpen = false;
    gFw.ladderViewOpen = false;
}

static void SaveProgramArea() {
    ShowText("SAVING DATA\r    ...WAIT");
    // The rungs are compacted before the write, so the stored program is the compacted one.
    CompactRungs();
    WriteProgramArea();
    SaveRetainedCounters();
    ReturnToMainAfterProgramEdit();
}

static void DiscardProgram() {
    ReadProgramArea();
    ReturnToMainAfterProgramEdit();
}

// Bit 1 reports a changed date and bit 2 a changed hour or minute, both against the snapshot.
// Seconds do not count as a change.
static uint8_t ClockChanged() {
    uint8_t r = 0;
    if (gFw.clkDay != gFw.snapDay || gFw.clkMonth != gFw.snapMonth || gFw.clkYear != gFw.snapYear) r |= 1;
    if (gFw.clkHour != gFw.snapHour || gFw.clkMinute != gFw.snapMinute) r |= 2;
    return r;
}

// Returns 1 for Monday to 7 for Sunday, for two-digit years from 2000 on. For 1 January 2024 the
// sum is 1 + 5 + 24 + 6 = 36, less 1 for the leap year, and 35 % 7 + 1 gives 1, a Monday. A month
// out of range is read as January, which keeps the table index valid.
uint8_t ComputeWeekday(uint8_t day, uint8_t month, uint8_t year) {
    static const uint8_t offsets[12] = {5, 1, 1, 4, 6, 2, 4, 0, 3, 5, 1, 3};
    if (month < 1 || month > 12) month = 1;
    int s = day + offsets[month - 1] + year + year / 4;
    // year / 4 already counts the leap day of the current year, which January and February have
    // not reached yet.
    if (year % 4 == 0 && month <= 2) s -= 1;
    s &= 0xFF;
    return static_cast<uint8_t>(s % 7 + 1);
}

// The weekday follows a changed date, and the seconds restart at 0 when the hour or minute was
// set. The snapshots are brought up to date, so a second save without edits changes nothing.
void SaveClock() {
    uint8_t changed = ClockChanged();
    if (changed & 1) {
        gFw.clkWeekday = ComputeWeekday(gFw.clkDay, gFw.clkMonth, gFw.clkYear);
        gFw.snapDay = gFw.clkDay;
        gFw.snapMonth = gFw.clkMonth;
        gFw.snapYear = gFw.clkYear;
    }
    if (changed & 2) {
        gFw.clkSecond = 0;
        gFw.snapHour = gFw.clkHour;
        gFw.snapMinute = gFw.clkMinute;
    }
}

// The highlighted rows follow the order of the utilities menu, where type 7 is row 0, type 8 row 2
// and type 9 row 3.
static void SaveSettings() {
    switch (gFw.paramType) {
        case 7:
            SaveClock();
            ShowText("SAVING DATA\r    ...WAIT");
            MakeCurrent(scrUtilities);
            Highlight(0);
            ShowScreenText();
            break;
        case 8:
        case 9:
            WriteSettingsHeader();
            ShowText("SAVING DATA\r    ...WAIT");
            MakeCurrent(scrUtilities);
            Highlight(gFw.paramType == 8 ? 2 : 3);
            ShowScreenText();
            break;
        default:
            MakeCurrent(scrMain);
            Highlight(0);
            ShowScreenText();
            break;
    }
}

static void DiscardSettings() {
    ReadSettingsHeader();
    MakeCurrent(scrUtilities);
    Highlight(gFw.paramType == 7 ? 0 : gFw.paramType == 8 ? 2 : 3);
    ShowScreenText();
}

// The zero fill has to come first, since the grid and the soft texts are then set to 128, the
// blank cell. The empty program is stored before ReloadProgram, which reads it back.
static void ClearProgramMemory() {
    std::memset(gFw.prog, 0, sizeof gFw.prog);
    std::memset(gFw.prog, 128, kGridCells);
    std::memset(gFw.prog + kSoftTexts, 128, 16 * 36);
    std::memset(gFw.hourMeters, 0, sizeof gFw.hourMeters);
    WriteProgramArea();
    ClearRetainedData();
    ReloadProgram();
}

static void DeleteProgram() {
    ClearProgramMemory();
    MakeCurrent(scrProgram);
    Highlight(1);
}

static void DeleteAll() {
    ShowText("INIALIZING\rDEVICE DATA\r    ...WAIT");
    ClearProgramMemory();
    // Clearing the header also switches the password off and clears the bit that makes
    // InitialiseSimulator begin with the reset screen.
    std::memset(gFw.header, 0, sizeof gFw.header);
    WriteSettingsHeader();
    MakeCurrent(scrMain);
    Highlight(0);
    ShowScreenText();
}

// Both flags are set so that ViewLadder carries on with the edited program instead of reading the
// stored one over it.
static void ReenterLadderEditor() {
    gFw.ladderEditorOpen = true;
    gFw.ladderViewOpen = true;
    MakeCurrent(scrLadderEditor);
    RenderLadderWindow();
    ShowCursorRungNumber();
}

// Called on each pass for the current action screen. An action that stays on its screen therefore
// has to bear being repeated, as ViewLadder and OpenParameterScreen do by remembering that they
// are open.
static void RunAction(uint32_t code) {
    switch (code) {
        case 0:
            StartRun();
            break;
        case 1:
            ReloadProgram();
            // On the first pass this screen is current because of the start-up setting, so
            // retained data is kept. Later it comes from the RESET item, which wipes it.
            if (!gFw.firstPass) ClearRetainedData();
            break;
        case 2:
            ViewLadder(false);
            break;
        case 3:
            OpenParameterScreen();
            break;
        case 4:
            SaveProgramArea();
            break;
        case 5:
            SaveSettings();
            break;
        case 6:
            DiscardSettings();
            break;
        case 7:
            DiscardProgram();
            break;
        case 8:
            ProgramCheck();
            break;
        case 9:
            DeleteProgram();
            break;
        case 10:
            ReenterLadderEditor();
            break;
        // The three card actions have no transfer behind them and end in the failure screen.
        case 14:
        case 15:
        case 20:
            ShowText("OPERATION\rFAILED");
            MakeCurrent(scrOpFailed);
            Highlight(0);
            break;
        case 16:
            PauseRun();
            break;
        case 17:
            StopRun();
            break;
        case 18:
            if (gFw.messageJump)
                OpenParameterList(gFw.jumpKind, gFw.jumpType, gFw.jumpNumber);
            else
                OpenParameterList(gFw.rows.C, 2, 1);
            break;
        case 19:
            OpenModbusScreen();
            break;
        case 21:
            DeleteAll();
            break;
        default:
            break;
    }
}

// ---- start-up and the pass --------------------------------------------------------------------
void InitialiseSimulator() {
    gFw = FirmwareState{};
    gFw.firstPass = true;
    gFw.cursorStyle = 0;
    gFw.tableOk = CheckTypeTable();
    ClearIoImage();
    gFw.dataFileMapped = true;
    ReadProgramArea();
    ReadSettingsHeader();
    ReadDataFile(gFw.comm, kCommSettingsOffset, kCommSettingsSize);
    uint16_t id = static_cast<uint16_t>(gFw.comm[12] | (gFw.comm[13] << 8));
    // Slave addresses run from 1 to 247. A stored value outside that, such as 0 or 65535, is
    // replaced by 1 and written back.
    if (id == 0 || id > 247) {
        gFw.comm[12] = 1;
        gFw.comm[13] = 0;
        WriteCommSettings();
    }
    // ReloadProgram picks a screen of its own, so the reset screen is selected after it. Its
    // action then runs in the first pass.
    if (gFw.header[5] & 1) {
        ReloadProgram();
        MakeCurrent(scrReset);
    } else {
        MakeCurrent(scrMain);
        Highlight(0);
        ShowScreenText();
    }
    // Shown last so that the menu text does not cover it.
    if (!gFw.tableOk) ShowText("LadEle ERR");
    LoadRetainedCounters();
    CompactRungs();
    gFw.ledRun = false;
}

// Keys for the modes from 2 up, where no menu is used. Code 0 means no key here, so the code is
// cleared after use and one press acts once. StartRun sets ledRun even for a program with errors,
// so the next key then goes to StopRun.
static void LedKeys() {
    const uint8_t code = gFw.KeyCode;
    if (code == 0) return;
    if (!gFw.ledRun) {
        if (code == 1) {
            StartRun();
        } else if (code == 2) {
            ReloadProgram();
            ClearRetainedData();
            StartRun();
        } else if (code == 3) {
            gFw.SimulatorStatus = 1;
        }
    } else if (code >= 1 && code <= 3) {
        StopRun();
    }
    gFw.KeyCode = 0;
}

// One turn of the device: clock, cursor, key, forced screens, program scan, then the action of the
// current screen. A key that changes the screen therefore has the action of the new screen run in
// the same pass, after the scan.
void FirmwarePass() {
    gFw.keyHandled = false;
    gFw.keepMessage = false;
    ReadDeviceClock();
    if (!gFw.zKeyMode) BlinkCursor();
    const bool lcd = gFw.SimulatorMode < 2;
    if (!lcd) {
        LedKeys();
    } else {
        if (gFw.KeyPressState == 1) {
            // State 2 marks the press as taken, so a key that stays down acts once.
            gFw.KeyPressState = 2;
            gFw.LastKey = gFw.KeyCode;
            gFw.keyHandled = false;
            uint8_t code = gFw.KeyCode < 8 ? gScreens[gFw.current].keys[gFw.KeyCode] : 0;
            if (code) {
                // The code was looked up on the screen where the key was pressed. The first
                // handler that accepts it sets keyHandled and the others then ignore it, even
                // though the current screen may have changed in between.
                MenuKey(code);
                LadderEditKey(code);
                ParameterKey(code);
                ListKey(code);
                if (gFw.keyHandled && !gFw.keepMessage) ShowScreenText();
            }
        }
        if (gFw.zKeyMode && gFw.current != scrZKeys) {
            MakeCurrent(scrZKeys);
            gFw.paramType = 14;
            gFw.field = 0;
            gFw.screenOpen = false;
            gFw.editing = false;
        }
        // After a jump from a message, the parameter screen closes by itself once the inactivity
        // count is 0. If a field is being edited, the first call only cancels the edit and the
        // next pass leaves the screen.
        if (gFw.jumpReturnPending && gFw.jumpInactivity == 0 &&
            (gFw.current == scrParamHost || gFw.current == scrProtParamHost))
            LeaveParameterScreen();
        if (gFw.lockedCountdown) {
            ShowText("PARAMETER\rLOCKED");
            if (gFw.lockedCountdown == 1) gFw.screenOpen = false;  // redraw the screen once it ends
        }
    }
    // A paused device is scanned as well, although its run flag is down.
    if ((gFw.runFlags & 1) || (gFw.RunStateCopy & 4)) RunScan();
    // The action waits while the locked notice is up, or it would draw over it.
    if (lcd && gFw.current != kNoScreen && ItemCount(gFw.current) && gScreens[gFw.current].kinds[0] == 2 &&
        !gFw.lockedCountdown)
        RunAction(gScreens[gFw.current].targets[0]);
    gFw.firstPass = false;
}

}  // namespace lumora::simkel
