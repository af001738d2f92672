#include "shell/program_files.h"

#include "editions/series.h"
#include "model/device_models.h"
#include "model/file_lock.h"
#include "model/program_model.h"
#include "model/project_file.h"
#include "model/undo.h"
#include "model/used_flags.h"
#include "platform/desktop.h"
#include "platform/durable_file.h"
#include "platform/file_dialog.h"
#include "platform/file_reader.h"
#include "platform/message_box.h"
#include "shell/app_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <cstring>

#include <utility>

namespace lumora {

std::string gstrPendingFile;
bool gblnOpenPending = false;
ShellHooks gShellHooks;

namespace {

// The file-name field of the save dialog keeps its previous use since the program started.
std::string gSaveDialogName;

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The text with its last three characters replaced (".lx2" -> ".lx4").
std::string WithType(const std::string& s, std::string_view type) {
    return s.size() >= 3 ? s.substr(0, s.size() - 3) + std::string(type) : s;
}

std::string OwnType() { return std::string(Series().projectExtension.substr(1)); }  // "lx4" / "lx3"

std::string OpenFilter() { return std::string(Series().openFilter); }
std::string SaveFilter() { return OwnType() + "|*." + OwnType(); }  // "lx4|*.lx4" / "lx3|*.lx3"

// Lets go of the lock in one entry without touching the program's side files (a lock that was
// taken for a file that then could not be used).
void DropLock(int entry, const std::string& path) {
    if (gintLockFiles[entry] < 0) return;
    ::unlink(LockFileName(path).c_str());
    ::close(gintLockFiles[entry]);
    gintLockFiles[entry] = -1;
}

// The box of a lock that was not taken: `heldText` when another copy of the program (or this
// one) holds the file, else why its lock file could not be had, so that a folder the user may
// not write is not taken for a file that is open elsewhere.
void ShowLockRefused(const std::string& path, std::string_view heldText, MsgIcon icon) {
    const int error = LastLockError();
    if (error == kLockHeldElsewhere) {
        MsgBox(heldText, MsgButtons::Ok, icon);
        return;
    }
    const std::string cause = error == kLockNotRegularFile ? make_error_code(FileReadError::NotRegularFile).message()
                                                           : std::string(std::strerror(error));
    MsgBox("Unable to lock " + path + ": the lock file " + LockFileName(path) + " cannot be opened (" + cause + ").",
           MsgButtons::Ok, icon);
}

void ShowIncompatibleFile() {
    MsgBox("Ladder incompatible error. \r\n\r\nLadder file is created in newer version software. ", MsgButtons::Ok,
           MsgIcon::Exclamation);
}

}  // namespace

std::string MainWindowCaption(const std::string& name, const std::string& path) {
    return "Lumora      ( " + name + " )  ( " + path + " )";
}

void SetMainCaption() { gShellHooks.setCaption(MainWindowCaption(gstrProgramName, gstrProgramPath)); }

std::string CommandLinePath(const std::string& argument) {
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        return argument.substr(1, argument.size() - 2);
    return argument;
}

bool OpenCommandLineFile(const std::string& argument) {
    // A link is followed once, here: the lock, the saves and the caption are the file's own.
    const std::string path = ResolvedFilePath(argument);
    gstrPendingFile = path;
    if (path.empty()) return true;
    if (IsMardun() && !IsLoadableFileVersion(path)) {
        ShowIncompatibleFile();
        return false;
    }
    if (!LockCommandLineFile(path)) {
        ShowLockRefused(path, "File already Opened!", MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void OpenProgramFile() {
    gShellHooks.setCellAreaEnabled(false);
    if (gblnModified) {
        const MsgAnswer answer =
            MsgBox("Do you want to save the changes you made?", MsgButtons::YesNoCancel, MsgIcon::Exclamation);
        if (answer == MsgAnswer::Cancel || (answer == MsgAnswer::Yes && SaveProgram(false) != kSaveDone)) {
            gShellHooks.setCellAreaEnabled(true);
            return;
        }
    }
    std::string path;
    if (gblnOpenPending) {
        gblnOpenPending = false;
        path = gstrPendingFile;
    } else {
        FileDialogRequest request;
        request.kind = FileDialogKind::Open;
        request.filter = OpenFilter();
        request.defaultExtension = OwnType();
        request.fileMustExist = true;
        const FileDialogResult chosen = ShowFileDialog(request);
        if (!chosen.accepted) {
            gShellHooks.setCellAreaEnabled(true);
            return;
        }
        path = chosen.path;
    }
    path = ResolvedFilePath(path);
    if (IsMardun() && !IsLoadableFileVersion(path)) {
        ShowIncompatibleFile();
        gShellHooks.setCellAreaEnabled(true);
        return;
    }

    const bool locked = LockProgramFile(path);
    if (locked) {
        if (path != gstrProgramPath) ReleaseProgramFile(gstrProgramPath);
        TakeOverProgramLock();
        gstrProgramPath = path;
        gstrProgramName = FileTitleOf(path);
        gblnModified = false;
        NewProgram();
        RemoveStaleTemporaryFiles(path);
        if (!ReadProgramFile(path)) {
            // The unreadable file does not become the program's file: its lock goes, and a new
            // empty program without a path takes its place.
            DropLock(0, path);
            ResetProgram();
        }
        PurgeUnusedBlocks();  // also after a failed read: unused counters get their 1 and 1
    } else {
        ShowLockRefused(path, "File already Opened!", MsgIcon::None);
    }

    SetMainCaption();
    ConvertOldElementNumbers();
    gShellHooks.refreshLadderWithCheck();
    PurgeUnusedTextMessages();
    if (locked) {
        // A refused open keeps the history of the program that stays.
        ClearUndoHistory();
        CreateUndoFolders(gstrProgramName);
    }
    gShellHooks.afterOpen();
    if (!gShellHooks.afterOpen) gShellHooks.setCellAreaEnabled(true);
    ClearDstSettings();
}

int16_t SaveProgram(bool saveAs) {
    // An older file type is saved under the current type beside the original.
    SendFileTarget target = SendFileTargetOf(gstrProgramName, gstrProgramPath);
    if (!target.notice.empty()) MsgBox(target.notice, MsgButtons::Ok, MsgIcon::Information);

    // A program with a name but no path (as after reading one from the device) asks too.
    const bool ask = saveAs || gstrProgramName == Series().untitledName || EndsWith(gstrProgramName, ".lx0") ||
                     gstrProgramPath.empty();
    if (ask) {
        FileDialogRequest request;
        request.kind = FileDialogKind::Save;
        request.filter = SaveFilter();
        request.defaultExtension = OwnType();
        request.overwritePrompt = true;
        std::string field = gSaveDialogName;
        if (EndsWith(field, ".lx2") || (IsTelvik() && EndsWith(field, ".lx3"))) field = WithType(field, OwnType());
        request.initialName = field;
        const FileDialogResult chosen = ShowFileDialog(request);
        if (!chosen.accepted) return kSaveCancelled;
        gSaveDialogName = chosen.fileTitle;
        target.path = ResolvedFilePath(chosen.path);
        target.name = FileTitleOf(target.path);
    }

    int16_t result = kSaveDone;
    const bool ownFile = !gstrProgramPath.empty() && target.path == gstrProgramPath && gintLockFiles[0] >= 0;
    if (ownFile) {
        // The file is the program's own: its lock stays held while it is written.
        if (WriteProgramFile(target.path)) {
            gstrProgramName = target.name;
            SetMainCaption();
            gblnModified = false;
        } else {
            result = kSaveFailed;
        }
    } else if (LockProgramFile(target.path)) {
        if (WriteProgramFile(target.path)) {
            if (!gstrProgramPath.empty()) ReleaseProgramFile(gstrProgramPath);
            TakeOverProgramLock();
            gstrProgramPath = target.path;
            gstrProgramName = target.name;
            SetMainCaption();
            gblnModified = false;
        } else {
            // Nothing was written: the program keeps its file and lock.
            DropLock(1, target.path);
            result = kSaveFailed;
        }
    } else {
        ShowLockRefused(target.path, "Can not replace. File already opened!", MsgIcon::None);
        result = kSaveFailed;
    }
    // The undo history follows the target name, so that it survives Save As.
    MoveUndoFolders(target.name);
    return result;
}

void FileNewCommand() {
    if (gblnModified) {
        const MsgAnswer answer =
            MsgBox("Do you want to save the changes you made?", MsgButtons::YesNoCancel, MsgIcon::Exclamation);
        if (answer == MsgAnswer::Cancel) return;
        if (answer == MsgAnswer::Yes && SaveProgram(false) != kSaveDone) return;
    }
    if (!gstrProgramPath.empty())
        ReleaseProgramFile(gstrProgramPath);
    else if (!gstrPendingFile.empty())
        ReleaseProgramFile(gstrPendingFile);
    gblnModified = false;
    for (auto& m : gintExtModules) m = 0;
    NewProgram();
    gShellHooks.refreshLadderWithCheck();
    gShellHooks.checkProgram();
    gstrProgramName = std::string(Series().untitledName);
    gstrProgramPath.clear();
    SetMainCaption();
    ClearUndoHistory();
    CreateUndoFolders(gstrProgramName);
    gShellHooks.afterNew();
    ClearDstSettings();
}

void LoadStartupProgram() {
    if (gstrPendingFile.empty()) {
        ResetEditorSession();
        ApplyDeviceModel();  // the status bar shows the fresh program's model
        return;
    }
    const std::string path = gstrPendingFile;
    NewProgram();
    RemoveStaleTemporaryFiles(path);
    if (ReadProgramFile(path)) {
        gstrProgramPath = path;
        gstrProgramName = FileTitleOf(path);
    } else {
        DropLock(0, path);
        gstrPendingFile.clear();
        ResetProgram();
    }
    PurgeUnusedBlocks();
    CreateUndoFolders(gstrProgramName);
    SetMainCaption();
}

void ResetEditorSession() {
    gblnModified = false;
    gintModel = 1;
    for (auto& m : gintExtModules) m = 0;
    NewProgram();
    gShellHooks.refreshLadderWithCheck();
    gShellHooks.checkProgram();
    CreateUndoFolders(gstrProgramName);
    if (!gstrProgramPath.empty())
        ReleaseProgramFile(gstrProgramPath);
    else if (!gstrPendingFile.empty())
        ReleaseProgramFile(gstrPendingFile);
    if (gstrProgramPath == gstrPendingFile) gstrPendingFile.clear();
    gstrProgramPath.clear();
    SetMainCaption();
    gShellHooks.afterReset();
}

int16_t SaveFileBeforeSend() {
    const SendFileTarget target = SendFileTargetOf(gstrProgramName, gstrProgramPath);
    if (!target.notice.empty()) MsgBox(target.notice, MsgButtons::Ok, MsgIcon::Information);
    if (target.path.empty()) return 0;  // a program without a file is mailed as it stands
    const bool ownFile = !gstrProgramPath.empty() && target.path == gstrProgramPath && gintLockFiles[0] >= 0;
    if (!ownFile) {
        if (!LockProgramFile(target.path)) return 0;
        if (!WriteProgramFile(target.path)) {
            DropLock(1, target.path);
            return 0;
        }
        if (!gstrProgramPath.empty()) ReleaseProgramFile(gstrProgramPath);
        TakeOverProgramLock();
    } else if (!WriteProgramFile(target.path)) {
        return 0;
    }
    gstrProgramPath = target.path;
    gstrProgramName = target.name;
    SetMainCaption();
    gblnModified = false;
    return 0;
}

std::string AttachmentFileName(const std::string& programName) {
    const bool fileName = !programName.empty() && programName != "." && programName != ".." &&
                          programName.find('/') == std::string::npos && programName.find('\0') == std::string::npos;
    return fileName ? programName : std::string(Series().untitledName);
}

void RemoveOldAttachments(const std::string& attachmentFolder, std::chrono::system_clock::time_point now) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(attachmentFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        const fs::file_status status = it->symlink_status(entryError);
        if (entryError || (!fs::is_directory(status) && !fs::is_regular_file(status))) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        const auto written = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
        if (now - written > kAttachmentLifetime) fs::remove_all(it->path(), entryError);
    }
}

std::string AttachmentFilePath() {
    const std::string base = SnapshotBaseFolder("Attachment");
    if (!CreateFolderPath(base)) return {};
    RemoveOldAttachments(base, std::chrono::system_clock::now());
    // A folder of this Send's own, so that the file can carry the program's name whatever an
    // earlier Send (of this or another copy of the program) left.
    std::string folder = base + "/Send-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        MsgBox("Unable to complete the current operation.", MsgButtons::Ok, MsgIcon::Critical);
        return {};
    }
    return folder + "/" + AttachmentFileName(gstrProgramName);
}

int16_t SendProgramByMail() {
    const std::string file = AttachmentFilePath();
    if (file.empty()) return 0;
    if (!WriteProgramFile(file)) return 0;
    const MailResult result =
        Desktop().ComposeMail("Your message subject", "    \r\n", file, AttachmentFileName(gstrProgramName));
    if (result == MailResult::Failed)
        MsgBox("Unable to complete the current operation.", MsgButtons::Ok, MsgIcon::Critical);
    return 0;
}

}  // namespace lumora
