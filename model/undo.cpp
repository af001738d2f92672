/*
 * Keeps the undo history as whole-program files in a pair of folders claimed for the open program.
 * RecordUndoStep writes the program into the next slot of the undo ring; an undo or redo saves the
 * present program in the opposite ring, then loads the newest snapshot and deletes its file. The
 * slot counters say which file is newest, while the files on disk say whether a step is left.
 * CreateUndoFolders has to set the folder paths before a snapshot can be written, and
 * MoveUndoFolders carries the files to a new title without touching the counters.
 */
#include "model/undo.h"

#include "platform/folders.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/project_file.h"
#include "platform/message_box.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {

namespace fs = std::filesystem;

std::string gstrCompanyName{kMakerName};
std::string gstrUndoBaseDir;
std::string gstrUndoDir;
std::string gstrRedoDir;
std::string gstrProgramTitle;
int gintUndoFolderNumber = 0;
UndoHooks gUndoHooks;

namespace {

constexpr const char* kSnapshotExtension = ".undoredo";
constexpr const char* kCheckError = "Error while checking Undo and Redo folders.";
constexpr const char* kCreateError = "Error while Creating Undo and Redo folders.";

void ShowFolderError(const char* text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation); }

// Cuts four characters whatever they are: "pump.lx4" gives "pump". A name of four characters or
// fewer gives an empty title, and its first folder is then "-0".
std::string TitleOf(const std::string& name) {
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string PairFolder(const std::string& base, const std::string& title, int n) {
    return base + "/" + title + "-" + std::to_string(n);
}

bool IsSnapshot(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && entry.path().extension() == kSnapshotExtension;
}

// Deletes every snapshot file of a folder; true when at least one was deleted.
bool DeleteSnapshots(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    bool any = false;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsSnapshot(*it)) continue;
        // Removal has its own error code, so one file that cannot be deleted does not end the
        // loop, which stops on ec.
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) any = true;
    }
    return any;
}

bool HasSnapshot(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsSnapshot(*it)) return true;
    return false;
}

// lstat does not follow links, so a symbolic link to a folder does not count as a folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Steps back around the ring: slot 0 goes to 24.
int16_t Previous(int16_t slot) { return static_cast<int16_t>(slot == 0 ? kUndoSlots - 1 : slot - 1); }
int16_t Next(int16_t slot) { return static_cast<int16_t>((slot + 1) % kUndoSlots); }

// Claims base/title-n for the lowest free n with mkdir; -1 when no folder can be made.
int ClaimFolder(const std::string& base, const std::string& title) {
    // mkdir both tests and takes the number in one step, so two processes cannot get the same one.
    // EEXIST means taken and moves on to the next n; another error would recur for each n and ends
    // the search.
    for (int n = 0; n < 100000; ++n) {
        const std::string folder = PairFolder(base, title, n);
        if (::mkdir(folder.c_str(), 0700) == 0) return n;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The redo folder of a claimed number: made when missing, emptied of stale snapshots.
bool PrepareRedoFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST || !IsFolder(folder)) return false;
    // The claim on the undo folder covers the redo folder of the same number, so files found here
    // are leftovers that CanRedoMore would otherwise offer.
    DeleteSnapshots(folder);
    return true;
}

}  // namespace

std::string ApplicationDataFolder() { return UserDataFolder(); }

std::string VersionText() { return "Version " + gstrAppVersion + (IsMardun() ? "  (Mardun)" : "   (Telvik)"); }

std::string SnapshotBaseFolder(std::string_view leaf) {
    return ApplicationDataFolder() + "/" + gstrCompanyName + "/" + std::string(kProgramFolderName) + "/" +
           VersionText() + "/" + std::string(leaf);
}

std::string SnapshotFileName(const std::string& folder, int slot) {
    return folder + "/_" + std::to_string(slot) + "_" + kSnapshotExtension;
}

// ---- ClassUndoRedo -------------------------------------------------------------------------
bool ClassUndoRedo::AddUndoAction(int16_t charPointer, int16_t bLine) {
    const int16_t slot = Next(UndoAction);
    if (gstrUndoDir.empty() || !WriteProgramFile(SnapshotFileName(gstrUndoDir, slot), gProgram, Durability::Fast))
        return false;
    undo_[slot] = {charPointer, bLine};
    // The counter moves after the file is written, so a failed write leaves the ring and the redo
    // snapshots as they were. From slot 24 the next is 0, which overwrites the oldest snapshot of
    // a full ring.
    UndoAction = slot;
    if (!fromRedo_) ClearRedoActions();
    return true;
}

bool ClassUndoRedo::AddRedoAction(int16_t charPointer, int16_t bLine) {
    const int16_t slot = Next(RedoAction);
    if (gstrRedoDir.empty() || !WriteProgramFile(SnapshotFileName(gstrRedoDir, slot), gProgram, Durability::Fast))
        return false;
    redo_[slot] = {charPointer, bLine};
    RedoAction = slot;
    return true;
}

bool ClassUndoRedo::ClearRedoActions() {
    const bool deleted = DeleteSnapshots(gstrRedoDir);
    // Puts the next redo snapshot in slot 0.
    RedoAction = kUndoSlots - 1;
    return deleted;
}

bool ClassUndoRedo::TakeSnapshotBack(const std::string& fromDir, const Entry* fromRing, int16_t& fromAction,
                                     const std::string& oppositeDir, int16_t& oppositeAction,
                                     bool recordOpposite(ClassUndoRedo&, const Entry&), int16_t& charPointer,
                                     int16_t& bLine) {
    const std::string snapshot = SnapshotFileName(fromDir, fromAction);
    if (fromDir.empty() || !FileExists(snapshot)) {
        ReadProgramFile(snapshot);  // shows the reader's own message for the missing file
        return false;
    }
    const Entry entry = fromRing[fromAction];
    const int16_t previousOpposite = oppositeAction;
    // The present program must be saved before ReadProgramFile replaces it. If that save fails,
    // the step still goes ahead, but there is then no snapshot to reverse it.
    const bool oppositeWritten = recordOpposite(*this, entry);
    if (!ReadProgramFile(snapshot)) {
        if (oppositeWritten) {
            std::error_code ec;
            // recordOpposite has advanced oppositeAction, which names the file just written, so
            // the removal must come before the counter is put back.
            fs::remove(SnapshotFileName(oppositeDir, oppositeAction), ec);
            oppositeAction = previousOpposite;
        }
        return false;
    }
    std::error_code ec;
    // CanUndoMore and CanRedoMore go by the files, so a snapshot that was taken back has to leave
    // the folder.
    fs::remove(snapshot, ec);
    fromAction = Previous(fromAction);
    charPointer = entry.CharPointer;
    bLine = entry.bLine;
    return true;
}

bool ClassUndoRedo::PerformUndoAction(int16_t& charPointer, int16_t& bLine) {
    return TakeSnapshotBack(
        gstrUndoDir, undo_, UndoAction, gstrRedoDir, RedoAction,
        [](ClassUndoRedo& self, const Entry& e) { return self.AddRedoAction(e.CharPointer, e.bLine); }, charPointer,
        bLine);
}

bool ClassUndoRedo::PerformRedoAction(int16_t& charPointer, int16_t& bLine) {
    return TakeSnapshotBack(
        gstrRedoDir, redo_, RedoAction, gstrUndoDir, UndoAction,
        [](ClassUndoRedo& self, const Entry& e) {
            // An undo step recorded by a redo keeps the redo ring.
            self.fromRedo_ = true;
            // Without fromRedo_ this call would run ClearRedoActions and delete the very snapshot
            // the redo is about to read.
            const bool written = self.AddUndoAction(e.CharPointer, e.bLine);
            self.fromRedo_ = false;
            return written;
        },
        charPointer, bLine);
}

// The counter cannot answer this: UndoAction is 0 after Reset and also after 25 steps, when the
// ring is full.
bool ClassUndoRedo::CanUndoMore() const { return HasSnapshot(gstrUndoDir); }
bool ClassUndoRedo::CanRedoMore() const { return HasSnapshot(gstrRedoDir); }

void ClassUndoRedo::Reset() {
    for (auto& e : undo_) e = {};
    for (auto& e : redo_) e = {};
    UndoAction = 0;
    RedoAction = 0;
    fromRedo_ = false;
}

ClassUndoRedo& UndoRedo() {
    static ClassUndoRedo instance;
    return instance;
}

// ---- Module procedures ---------------------------------------------------------------------
void RecordUndoStep() {
    SelectedCellService* selected = SelectedCellSlot().Get();
    const int16_t cell = selected ? selected->SelectedCell() : int16_t{0};
    // The result is not used: when the snapshot cannot be written, the edit still goes on and the
    // program still counts as modified.
    UndoRedo().AddUndoAction(cell, 0);
    gUndoHooks.updateUndoRedoCommands(true);
    gblnModified = true;
}

// rmdir removes only an empty folder, so the snapshots go first, and a folder holding other files
// stays. The path variables keep their values.
void DeleteUndoFolders() {
    for (const std::string* folder : {&gstrUndoDir, &gstrRedoDir}) {
        if (folder->empty()) continue;
        DeleteSnapshots(*folder);
        ::rmdir(folder->c_str());
    }
}

void ClearUndoHistory() {
    DeleteUndoFolders();
    UndoRedo().Reset();
    gUndoHooks.updateUndoRedoCommands(true);
}

bool CreateFolderPath(const std::string& path) {
    std::string folder = path;
    // The added slash makes the loop reach the last level too: "/a/b" becomes "/a/b/" and yields
    // "/a" and then "/a/b".
    if (folder.empty() || folder.back() != '/') folder += '/';
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (IsFolder(level)) continue;
        // EEXIST is accepted when the level is now a folder, since another process may have made
        // it after the check above.
        if (::mkdir(level.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolder(level))) {
            ShowFolderError(kCreateError);
            return false;
        }
    }
    return true;
}

// Only looks and reserves nothing, so another process may still take the number; CreateUndoFolders
// makes its own claim. A missing base folder is no error and gives number 0.
bool FindFreeUndoFolder(const std::string& programName) {
    gstrUndoBaseDir = SnapshotBaseFolder("Undo");
    const std::string redoBase = SnapshotBaseFolder("Redo");
    const std::string title = TitleOf(programName);
    std::error_code ec;
    fs::directory_iterator probe(gstrUndoBaseDir, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        ShowFolderError(kCheckError);
        return false;
    }
    int n = 0;
    while (FileExists(PairFolder(gstrUndoBaseDir, title, n)) || FileExists(PairFolder(redoBase, title, n))) ++n;
    gintUndoFolderNumber = n;
    return true;
}

bool CreateUndoFolders(const std::string& programName) {
    gstrUndoBaseDir = SnapshotBaseFolder("Undo");
    const std::string redoBase = SnapshotBaseFolder("Redo");
    gstrProgramTitle = TitleOf(programName);
    if (!CreateFolderPath(gstrUndoBaseDir) || !CreateFolderPath(redoBase)) return false;
    const int n = ClaimFolder(gstrUndoBaseDir, gstrProgramTitle);
    if (n < 0) {
        ShowFolderError(kCreateError);
        return false;
    }
    gintUndoFolderNumber = n;
    gstrUndoDir = PairFolder(gstrUndoBaseDir, gstrProgramTitle, n);
    gstrRedoDir = PairFolder(redoBase, gstrProgramTitle, n);
    if (!PrepareRedoFolder(gstrRedoDir)) {
        ShowFolderError(kCreateError);
        return false;
    }
    return true;
}

bool MoveUndoFolders(const std::string& targetName) {
    // CreateUndoFolders overwrites both paths, so the old ones are copied first.
    const std::string oldUndo = gstrUndoDir, oldRedo = gstrRedoDir;
    if (!CreateUndoFolders(targetName)) return false;
    // The claimed folders are empty: each old folder replaces its new, empty namesake.
    if (!oldUndo.empty() && IsFolder(oldUndo)) {
        if (::rename(oldUndo.c_str(), gstrUndoDir.c_str()) != 0) return false;
        // rmdir succeeds only on an empty folder, so the new redo folder cannot lose files here.
        // If the rename then fails, PrepareRedoFolder makes the folder again and the redo steps
        // are left behind.
        if (!oldRedo.empty() && IsFolder(oldRedo) && ::rmdir(gstrRedoDir.c_str()) == 0 &&
            ::rename(oldRedo.c_str(), gstrRedoDir.c_str()) != 0) {
            PrepareRedoFolder(gstrRedoDir);
        }
    }
    return true;
}

}  // namespace lumora
