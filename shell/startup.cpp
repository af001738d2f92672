/*
 * Takes the main window from start-up to closing and connects the shell's services to the link
 * code. StartupBeforeMainWindow reads the settings and may end the program; MainWindowLoadCore
 * then prepares the state the window needs. On closing, MainWindowQueryUnload decides whether the
 * window may go, and MainWindowUnloadCore stores the placement and releases the program file.
 */
#include "shell/startup.h"

#include "platform/folders.h"

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/modbus_frame.h"
#include "link/modbus_link.h"
#include "link/device_probe.h"
#include "link/transfer_flow.h"
#include "model/file_lock.h"
#include "model/program_model.h"
#include "model/project_file.h"
#include "model/run_state.h"
#include "model/undo.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "shell/app_state.h"
#include "shell/config_ini.h"
#include "shell/program_files.h"
#include "strings/string_table.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace lumora {
namespace {

const std::string kApp = "Lumora";

// A whole decimal number or a decimal fraction, nothing else; false otherwise.
bool ParseNumber(const std::string& text, double& value) {
    std::string t = text;
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars ignores the locale, so "1,5" stops at the comma and fails the test of ptr below.
    auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars also accepts "inf" and "nan", hence isfinite. "12abc" returns false with 12
    // already in value, so callers must test the result before using it.
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

}  // namespace

void InitialiseMainWindowObject() {
    gstrProgramName = std::string(Series().untitledName);
    BuildCrcTables();
}

// gstrProgramFolder must be set beforehand, as the help and def paths are built from it. The file
// is opened last, once the settings and help file for its message boxes are in place.
bool StartupBeforeMainWindow(const std::string& commandLinePath, const std::string& oneHalfText) {
    gblnRunMode = false;
    gblnModified = false;
    ReadConfigIni();
    gdatStartTime = std::chrono::system_clock::now();
    gstrDecimalSeparator = DecimalSeparatorOf(oneHalfText);
    gstrHelpFile = gstrProgramFolder + "/RUROVIZIDER.oru";
    SetMessageHelpFile(gstrHelpFile);
    gstrDefFilePath = DefFilePathIn(gstrProgramFolder);
    InitialiseMainWindowObject();
    if (!OpenCommandLineFile(commandLinePath)) return false;
    gblnMainWindowReady = true;
    return true;
}

void MainWindowLoadCore() {
    // The link's probe state is cleared.
    gbytProbeStep = 0;
    gblnProbeMode = false;
    gblnFastScan = false;
    gstrCompanyName = std::string(kMakerName);
    ClearDstSettings();
    gstrAppVersion = AppVersionNumbers();
    CreateFolderPath(SnapshotBaseFolder("Undo"));
    CreateFolderPath(SnapshotBaseFolder("Attachment"));
}

MainPlacement LoadMainPlacement() {
    MainPlacement p;
    double v = 0;
    // A stored text that is not a number leaves the field as MainPlacement initialises it.
    if (ParseNumber(GetSetting(kApp, "Settings", "MainLeft", "1000"), v)) p.left = v;
    if (ParseNumber(GetSetting(kApp, "Settings", "MainTop", "1000"), v)) p.top = v;
    if (ParseNumber(GetSetting(kApp, "Settings", "MainWidth", "6500"), v)) p.width = v;
    if (ParseNumber(GetSetting(kApp, "Settings", "MainHeight", "6500"), v)) p.height = v;
    return p;
}

std::string PlacementText(double value) {
    char buffer[32];
    // Keeps seven significant digits of a float: 1234.56789 becomes "1234.568". Large values get
    // an exponent, which ParseNumber reads back.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(static_cast<float>(value)));
    return buffer;
}

void SaveMainPlacement(const MainPlacement& p) {
    SaveSetting(kApp, "Settings", "MainLeft", PlacementText(p.left));
    SaveSetting(kApp, "Settings", "MainTop", PlacementText(p.top));
    SaveSetting(kApp, "Settings", "MainWidth", PlacementText(p.width));
    SaveSetting(kApp, "Settings", "MainHeight", PlacementText(p.height));
}

int LoadViewMode() {
    const std::string value = GetSetting(kApp, "Startup", "ViewMode", "0");
    if (value == "1") return 1;
    if (value == "2") return 2;
    return 0;
}

void SaveViewMode(int mode) {
    SaveSetting(kApp, "Startup", "ViewMode", std::to_string(mode == 1 || mode == 2 ? mode : 0));
}

// True keeps the window open. Simulation is settled before saving, so Cancel at the save question
// leaves the window open with simulation already ended.
bool MainWindowQueryUnload(const CloseHooks& hooks) {
    if (gblnRunMode) {
        const std::string text = TryLoadText(4210).value_or("Do you want to end simulation before exit? ");
        if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, "Lumora") != MsgAnswer::Yes) return true;
        gintCommAbort[0] = -1;
        gblnRunMode = false;
        if (hooks.endSimulation) hooks.endSimulation();
    }
    if (gblnModified) {
        const std::string text = TryLoadText(4211).value_or("Do you want to save the changes you made?");
        const MsgAnswer answer = MsgBox(text, MsgButtons::YesNoCancel, MsgIcon::Exclamation, "Lumora");
        if (answer == MsgAnswer::Cancel) return true;
        if (answer == MsgAnswer::No) return false;  // closes without writing def.txt
        // Closing goes on only when the save really took place.
        if (SaveProgram(false) != kSaveDone) return true;
    }
    // Reached when nothing was modified or the save succeeded; a failed write here does not stop
    // the closing.
    WriteProgramFile(gstrDefFilePath.empty() ? DefFilePathIn(gstrProgramFolder) : gstrDefFilePath);
    return false;
}

void MainWindowUnloadCore(bool minimised, const MainPlacement& placement) {
    ClearUndoHistory();
    // A minimised window keeps the placement stored earlier.
    if (!minimised) SaveMainPlacement(placement);
    ReleaseProgramFile(gstrProgramPath);
}

void ChooseLanguage(int16_t base) {
    gintLanguageBase = base;
    WriteConfigIni();
    MsgBox(TryLoadText(4213).value_or("Please restart the application to reflect the language change."), MsgButtons::Ok,
           MsgIcon::Information, "Lumora");
}

ChildLayout ComputeChildLayout(const ChildLayoutInput& in) {
    ChildLayout out{};
    out.ladderTop = 0;
    out.ladderLeft = 0;
    out.ladderWidth = in.mainWidth - 730;
    out.ladderHeight = in.mainHeight - in.statusBarHeight - 3070;
    out.paletteTop = 0;
    // With mainWidth 12000 the ladder is 11270 wide and the palette starts at 11270. From
    // mainWidth 15980 the ladder reaches 15250 and the palette is aligned to the right edge
    // instead.
    out.paletteLeft = out.ladderWidth >= 15250 ? in.mainScaleWidth - in.paletteToolbarWidth : out.ladderWidth;
    out.paletteHeight = out.ladderHeight + 3070;
    out.errorTop = out.ladderHeight;
    out.errorLeft = 0;
    return out;
}

void ConnectShellToLink() {
    struct ShellConfigIni final : ConfigIniWriterService {
        // The lumora:: prefix is needed: without it the method would call itself without end.
        bool WriteConfigIni() override { return lumora::WriteConfigIni(); }
    };
    // Static because the slot is given its address, which must stay valid after this function
    // returns.
    static ShellConfigIni configIni;
    ConfigIniWriterSlot().Install(&configIni);
    struct ShellSave final : ProgramSaveService {
        int16_t SaveProgram() override { return lumora::SaveProgram(false); }
    };
    static ShellSave save;
    ProgramSaveSlot().Install(&save);
    static HookConnection resetSession;
    resetSession = gTransferHooks.resetEditorSession.Add(HookOrder::Shell, [] { ResetEditorSession(); });
}

}  // namespace lumora
