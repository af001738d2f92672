// The life of the current program file: start-up with a file, File > New, Open, Save and
// Save As with their questions and the lock, the conversion of older file types when saving,
// the reset of the editing session, the save before File > Send and the mail itself.
//
// The windows take part through ShellHooks: the main window sets the caption, the ladder
// window and the palette do their steps after a program was loaded or made new. A hook that
// is not installed (a window not built yet, or a test) is skipped.
#pragma once

#include "platform/hook.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace lumora {

// A path to open without the Open dialog (the command-line path or a dropped file), and the
// flag that makes OpenProgramFile take it.
extern std::string gstrPendingFile;
extern bool gblnOpenPending;

// Results of SaveProgram. Every caller abandons its operation on any result but kSaveDone,
// so that no edit is lost without the user knowing.
inline constexpr int16_t kSaveDone = 0;
inline constexpr int16_t kSaveCancelled = 32755;  // the user cancelled the save dialog
inline constexpr int16_t kSaveFailed = 1;         // the lock was refused or the write failed

struct ShellHooks {
    Hook<void(const std::string& caption)> setCaption{"ShellHooks.setCaption"};
    // The ladder's cell area on or off (off while a file operation runs).
    Hook<void(bool enabled)> setCellAreaEnabled{"ShellHooks.setCellAreaEnabled"};
    // RefreshLadderView with the program check.
    Hook<void()> refreshLadderWithCheck{"ShellHooks.refreshLadderWithCheck"};
    // CheckProgram: refills the error list.
    Hook<void()> checkProgram{"ShellHooks.checkProgram"};
    // The ladder window's and palette's steps after a file was opened: palette module back to
    // the base unit, palette activated, number bar cleared, the first contact cell selected,
    // the ladder at rung 1 and the cell area enabled again 750 ms later.
    Hook<void()> afterOpen{"ShellHooks.afterOpen"};
    // Their steps of File > New: the palette on "Inputs" with the base module, the ladder at
    // rung 1, the error list and palette shown with their View items ticked, the first contact
    // cell selected.
    Hook<void()> afterNew{"ShellHooks.afterNew"};
    // Their order: the error list is shown (and ticked) first, then the ladder window and
    // palette take their steps, which end with the focus on the first contact cell.
    static constexpr int kAfterNewErrorList = 10;
    static constexpr int kAfterNewLadderAndPalette = 20;
    // The ladder window's steps after the session was reset (number bar cleared).
    Hook<void()> afterReset{"ShellHooks.afterReset"};
};
extern ShellHooks gShellHooks;

// "Lumora      ( name )  ( path )".
std::string MainWindowCaption(const std::string& name, const std::string& path);
// Puts MainWindowCaption of the current program on the main window.
void SetMainCaption();

// The path given on the command line: surrounding double quotes are dropped only when the
// text both begins and ends with one (a shell on this system passes no quotes).
std::string CommandLinePath(const std::string& argument);

// Start-up with a file: takes the lock of the command-line path (already stripped by
// CommandLinePath) as the current program's lock and makes it the pending file. False when
// the file cannot be used (lock held elsewhere, or in the Mardun build a file of a newer
// layout); the box has then been shown and the program must end. An empty path is true.
bool OpenCommandLineFile(const std::string& path);

// File > Open (and a dropped file, through gblnOpenPending).
void OpenProgramFile();

// File > Save (saveAs false) and Save As (true). See the results above.
int16_t SaveProgram(bool saveAs);

// File > New.
void FileNewCommand();

// The ladder window's load: the pending command-line file is read (a file that cannot be read
// is let go and a new empty program takes its place), or else the session is reset.
void LoadStartupProgram();

// The session reset of the ladder window's load without a command-line file.
void ResetEditorSession();

// frmMain.Save_File_BeforeSend: saves the program under this build's type before mailing.
int16_t SaveFileBeforeSend();
// Writes the attachment and hands it to the mail program. Always 0.
int16_t SendProgramByMail();
// The name the mail's attachment carries: the program's name when it is a file name (not
// empty, no "/", no NUL, not "." or ".."), else the edition's untitled name ("Untitled.lx4").
std::string AttachmentFileName(const std::string& programName);
// How long an attachment is kept for the mail program, which may read it until its message is
// sent.
inline constexpr std::chrono::hours kAttachmentLifetime{24};
// Removes what earlier Sends left in the attachment folder (their folders, and the attachment
// file of older versions) once it is older than kAttachmentLifetime at `now`.
void RemoveOldAttachments(const std::string& attachmentFolder, std::chrono::system_clock::time_point now);
// The attachment file of one Send: a new folder "Send-XXXXXX" in the attachment folder (made
// when missing; older Sends' folders removed), holding AttachmentFileName(gstrProgramName), the
// name the desktop's mail program shows. Empty, after one box, when a folder cannot be made.
std::string AttachmentFilePath();

}  // namespace lumora
