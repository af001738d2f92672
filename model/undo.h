// Undo and redo on whole-program snapshots. Before an edit changes the ladder, the complete
// program is written as a project file into the undo folder of the open program; undo writes
// the current program into the redo folder and reads the newest undo snapshot back; redo does
// the reverse. Each direction is a ring of 25 files "_<slot>_.undoredo".
//
// Folders: <data>/Kezmor/Lumora/<version text>/Undo/<title>-<n> and the same under Redo,
// where <data> is the user's data folder ($XDG_DATA_HOME, else $HOME/.local/share), the
// version text is "Version 1.2.3" + "   (Telvik)" or "  (Mardun)", the title the program's
// file name without its last four characters. A pair of folders is claimed with mkdir, so two
// copies of the program never share one.
#pragma once

#include "platform/hook.h"
#include "platform/service_slot.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

inline constexpr int kUndoSlots = 25;

// The maker's name, the second level of the snapshot folders.
extern std::string gstrCompanyName;
extern std::string gstrUndoBaseDir;   // <data>/Kezmor/Lumora/<version text>/Undo
extern std::string gstrUndoDir;       // gstrUndoBaseDir + "/" + title + "-" + n
extern std::string gstrRedoDir;       // the Redo base folder + "/" + title + "-" + n
extern std::string gstrProgramTitle;  // gstrProgramName without its last four characters
extern int gintUndoFolderNumber;

// The user's data folder (platform/folders.h): $XDG_DATA_HOME when absolute, else
// $HOME/.local/share.
std::string ApplicationDataFolder();
// "Version " + gstrAppVersion + "   (Telvik)" (three blanks) or "  (Mardun)" (two blanks).
std::string VersionText();
// ApplicationDataFolder()/gstrCompanyName/Lumora/VersionText()/leaf ("Undo", "Redo", "Attachment").
std::string SnapshotBaseFolder(std::string_view leaf);
// The file of a slot in a folder: folder + "/_" + slot + "_.undoredo".
std::string SnapshotFileName(const std::string& folder, int slot);

class ClassUndoRedo {
public:
    int16_t UndoAction = 0;  // slot of the newest undo snapshot
    int16_t RedoAction = 0;  // slot of the newest redo snapshot

    // Writes the current program as the newest undo snapshot. A snapshot that cannot be
    // written is not recorded: the result is false and UndoAction stays.
    bool AddUndoAction(int16_t charPointer, int16_t bLine);
    // Steps back one snapshot; charPointer and bLine receive the values of the undone step.
    // The snapshot is read into a scratch model and taken only when the read succeeded;
    // otherwise the result is false, the snapshot file stays, the counters are unchanged and
    // the redo snapshot written for it is taken back.
    bool PerformUndoAction(int16_t& charPointer, int16_t& bLine);
    bool CanUndoMore() const;
    bool PerformRedoAction(int16_t& charPointer, int16_t& bLine);
    bool CanRedoMore() const;

    // Forgets the cells of every slot (with the counters set back by ClearUndoHistory).
    void Reset();

private:
    bool ClearRedoActions();
    bool AddRedoAction(int16_t charPointer, int16_t bLine);

    struct Entry {
        int16_t CharPointer = 0;
        int16_t bLine = 0;
    };
    Entry undo_[kUndoSlots];
    Entry redo_[kUndoSlots];
    bool fromRedo_ = false;

    // Takes the newest snapshot of one ring (folder `fromDir`, slot `fromAction`) back into the
    // program after `recordOpposite` saved the program as it stands into the other ring; on a
    // failed read the opposite snapshot is withdrawn again and nothing changes.
    bool TakeSnapshotBack(const std::string& fromDir, const Entry* fromRing, int16_t& fromAction,
                          const std::string& oppositeDir, int16_t& oppositeAction,
                          bool recordOpposite(ClassUndoRedo&, const Entry&), int16_t& charPointer, int16_t& bLine);
};

// The one instance.
ClassUndoRedo& UndoRedo();

// The ladder's selected cell (gintCurrentCell entry 0) that a snapshot records, installed by
// the editor; without it the snapshot records cell 0.
class SelectedCellService {
public:
    virtual ~SelectedCellService() = default;
    virtual int16_t SelectedCell() = 0;
};
inline ServiceSlot<SelectedCellService> gSelectedCellSlot{"SelectedCellSlot"};
inline ServiceSlot<SelectedCellService>& SelectedCellSlot() { return gSelectedCellSlot; }

// Installed by the shell.
struct UndoHooks {
    Hook<void(bool enable)> updateUndoRedoCommands{
        "UndoHooks.updateUndoRedoCommands"};  // Edit > Undo / Redo and the toolbar
};
extern UndoHooks gUndoHooks;

// Called by every editing operation before it changes the program: records the snapshot,
// updates the commands and sets gblnModified.
void RecordUndoStep();

// The undo step that the ladder edits and the block dialogs' saves take before they change the
// program: RecordUndoStep, unless a test has installed a stand-in that counts the steps (and
// looks at the program as it stands at that moment).
class UndoStepService {
public:
    virtual ~UndoStepService() = default;
    virtual void Record() = 0;
};
class SnapshotUndoStep final : public UndoStepService {
public:
    void Record() override { RecordUndoStep(); }
};
inline ServiceSlot<UndoStepService, SnapshotUndoStep> gUndoStepSlot{"UndoStepSlot"};
inline ServiceSlot<UndoStepService, SnapshotUndoStep>& UndoStepSlot() { return gUndoStepSlot; }
inline void TakeUndoStep() { UndoStepSlot().Get()->Record(); }
// Forgets all snapshots and removes both folders; counters back to 0; commands updated.
void ClearUndoHistory();
// Deletes the snapshot files and both folders, ignoring every error.
void DeleteUndoFolders();
// Sets gstrUndoBaseDir and the first number n from 0 up for which neither title-n folder
// exists (title = name without its last four characters). False, with
// "Error while checking Undo and Redo folders.", when the base folder cannot be listed.
bool FindFreeUndoFolder(const std::string& programName);
// Creates every missing level of a folder path (mode 0700). False, with
// "Error while Creating Undo and Redo folders.", when a level cannot be created.
bool CreateFolderPath(const std::string& path);
// A fresh pair of folders for a program name: sets gstrProgramTitle, the number, gstrUndoDir
// and gstrRedoDir and creates both, the undo folder claimed atomically with mkdir.
bool CreateUndoFolders(const std::string& programName);
// After a save under `targetName`: claims a free pair of folders for that name and moves the
// current snapshots there, so that the history survives Save As.
bool MoveUndoFolders(const std::string& targetName);

}  // namespace lumora
