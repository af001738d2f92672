// ResetAllState puts back what a case of any subsystem may leave behind, and leaves the
// program's wiring (its hook tables) alone.
#include "model/testing/state_reset.h"

#include "blocks/block_state.h"
#include "cellmenu/cell_menu.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "link/comm_settings.h"
#include "link/device_identity.h"
#include "link/device_requests.h"
#include "link/modbus_link.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/device_clock.h"
#include "maintenance/firmware_file.h"
#include "maintenance/firmware_update.h"
#include "model/file_lock.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/undo.h"
#include "shell/app_state.h"
#include "shell/program_files.h"
#include "simulation/checker.h"
#include "simulation/run_tables.h"
#include "simulation/sim_run.h"
#include "softtext/device_screen.h"
#include "strings/string_table.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumora {
namespace {

// One row of the table: a change to global state and the test for its absence. Both work on the
// same variables, so atStart must turn false once leave has run.
struct LeftBehind {
    const char* what;
    std::function<void()> leave;    // what a case leaves behind
    std::function<bool()> atStart;  // the value the program starts with
};

// The lambdas touch the globals only when called, so building this table during static
// initialization does not depend on globals of other files being constructed first. Changes pile
// up from row to row, so a row must not disturb the values that a later row checks.
const LeftBehind kLeftBehind[] = {
    {"strings: the language", [] { gintLanguageBase = 1000; }, [] { return gintLanguageBase == kLanguageEnglish; }},
    {"model: a ladder cell and a comment",
     [] {
         // One element stands for each whole array, here and in the rows for the operand image and
         // the inputs.
         gintLadderCells[CellIndex(3, 0)] = kKindInputI;
         gstrRungComments[2] = "pump";
     },
     [] { return gintLadderCells[CellIndex(3, 0)] == 0 && gstrRungComments[2].empty(); }},
    {"model: modified and run mode", [] { gblnModified = gblnRunMode = true; },
     [] { return !gblnModified && !gblnRunMode; }},
    {"model: the operand image", [] { gintOperandImage[7] = 1; }, [] { return gintOperandImage[7] == 0; }},
    {"model: the program folder and undo folder",
     [] {
         // The program folder starts as "." and not as an empty string, so merely clearing the
         // strings would fail this row.
         gstrProgramFolder = "/tmp/elsewhere";
         gstrUndoDir = "/tmp/undo";
         gintUndoFolderNumber = 4;
     },
     [] { return gstrProgramFolder == "." && gstrUndoDir.empty() && gintUndoFolderNumber == 0; }},
    {"shell: decimal separator and pending file",
     [] {
         gstrDecimalSeparator = ",";
         gstrPendingFile = "a.lum";
         gblnOpenPending = gblnMainWindowReady = true;
     },
     [] { return gstrDecimalSeparator == "." && gstrPendingFile.empty() && !gblnOpenPending && !gblnMainWindowReady; }},
    {"link: communication settings",
     [] {
         // The check compares the whole of gCommSettings with a default-built CommSettings, so any
         // field its equality covers must be back, not just the ones set here.
         gbytModbusId = 7;
         gintPortSelection = 3;
         gblnEthernet = true;
     },
     [] { return gCommSettings == CommSettings{} && !gblnEthernet; }},
    {"link: a reply and an abort",
     [] {
         gbytSerialReply = {1, 3, 0};
         gblnReplyReady = true;
         gintCommAbort[0] = -1;
     },
     [] { return gbytSerialReply.empty() && !gblnReplyReady && gintCommAbort[0] == 0; }},
    {"link: the device's identity",
     [] {
         gstrDeviceModelName = "RB-KM10";
         gbytDeviceInfo[2] = 0x12;
         gblnDeviceFound = true;
     },
     [] { return gstrDeviceModelName.empty() && gbytDeviceInfo[2] == 0 && !gblnDeviceFound; }},
    {"link: the transfer",
     [] {
         gTransferProgress.value = 50;
         gblnTransferFormOpen = true;
     },
     [] { return gTransferProgress.value == 0 && !gblnTransferFormOpen; }},
    {"simulation: the checker's rows",
     [] {
         gErrorRows.push_back({"Error", "001", "Coil", "no coil"});
         gintErrorLine = 1;
     },
     [] { return gErrorRows.empty() && gintErrorLine == 0; }},
    {"simulation: panel and analog inputs",
     [] {
         gintPanelInputs[4] = 1;
         gintAnalogInputs[2] = 300;
         gintTimerAwaitEdge[1] = 1;
     },
     [] { return gintPanelInputs[4] == 0 && gintAnalogInputs[2] == 0 && gintTimerAwaitEdge[1] == 0; }},
    {"simulation: the run",
     [] {
         gRunCounts.passes = 9;
         gblnWithDevice = true;
     },
     [] { return gRunCounts.passes == 0 && !gblnWithDevice; }},
    {"editor: selection and top rung",
     [] {
         gintSelectedColumn = 0;
         gintTopRung = 10;
     },
     [] { return gintSelectedColumn == kSelNone && gintTopRung == 0; }},
    {"editor: palette and notation",
     [] {
         // These start values are not all zero or empty: the kind must return to "073" and the
         // notation to kNotationElectrical.
         gstrPaletteKind = "100";
         gintPaletteCategory = 3;
         gintDrawingNotation = kNotationPlc;
     },
     [] { return gstrPaletteKind == "073" && gintPaletteCategory == 0 && gintDrawingNotation == kNotationElectrical; }},
    {"cellmenu: the built menu", [] { gCellMenu.items[0].visible = gCellMenu.bar3Visible = true; },
     [] { return !gCellMenu.items[0].visible && !gCellMenu.bar3Visible; }},
    {"blocks: the chosen block and an open dialog",
     [] {
         gintCurTimer = 5;
         gblnTimerFormOpen = true;
     },
     [] { return gintCurTimer == 0 && !gblnTimerFormOpen; }},
    {"softtext: the priority",
     [] {
         gintSoftTextPriority = 3;
         gblnSoftTextReturnTop = true;
     },
     [] { return gintSoftTextPriority == 0 && !gblnSoftTextReturnTop; }},
    {"maintenance: the update",
     [] {
         // The bootloader kind and the progress value both start at 1, so a reset that zeroed them
         // would fail this row, while the stop flag and the file version must be cleared.
         gbytBootloaderKind = 2;
         gblnFirmwareStop = true;
         gstrFirmwareFileVersion = "06.01.002";
         gFirmwareProgress.value = 300;
     },
     [] {
         return gbytBootloaderKind == 1 && !gblnFirmwareStop && gstrFirmwareFileVersion.empty() &&
                gFirmwareProgress.value == 1;
     }},
    {"maintenance: the clock dialog's answer", [] { gblnDstSaveAnswer = 6; }, [] { return gblnDstSaveAnswer == 0; }},
};

// Works in two passes: every row is checked and then dirtied, and a single reset must afterwards
// undo all of the changes together.
TEST(ResetAllState, PutsBackWhatACaseLeavesBehind) {
    // Cases run earlier in the same process may have changed the globals, so the start values are
    // established first.
    testing::ResetAllState();
    for (const auto& c : kLeftBehind) {
        // Fails if the reset missed this row's values or an earlier row's change reached them. The
        // assertion is fatal because the rest would prove nothing from a wrong start.
        ASSERT_TRUE(c.atStart()) << c.what;
        c.leave();
        // Proves that the change is visible to the check; without this, a leave that did nothing
        // would let the final loop pass whatever the reset does. One differing value is enough to
        // make atStart false.
        ASSERT_FALSE(c.atStart()) << c.what;
    }
    testing::ResetAllState();
    // EXPECT, unlike ASSERT, carries on after a failure, so one run names every row that was not
    // put back.
    for (const auto& c : kLeftBehind) EXPECT_TRUE(c.atStart()) << c.what;
}

// Guards the other side of the reset: listeners are wiring added once at start-up, and clearing
// them would leave later cases with a program that no longer reacts.
TEST(ResetAllState, KeepsTheListenersOfTheHookTables) {
    int heard = 0;
    // The lambda holds heard by reference; heard is declared first and therefore outlives the
    // connection object.
    HookConnection listening = gShellHooks.afterOpen.Add(0, [&heard] { ++heard; });
    testing::ResetAllState();
    gShellHooks.afterOpen();
    // Exactly 1: a count of 0 would mean the reset dropped the listener, and 2 could mean the
    // reset fired the hook itself.
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace lumora
