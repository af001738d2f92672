/*
 * Runs the undo and redo rings against real snapshot files in a temporary data folder. The fixture
 * claims a fresh folder pair for a program titled "pump", and Step records a snapshot before it
 * writes its number into ladder cell 0, so in an unbroken run the snapshot of step n holds n-1.
 * The tests undo and redo, then compare cell 0, the slot counters and the files on disk. Others
 * damage the files, fork processes or rename the program and check that the history still fits.
 */
#include "model/undo.h"

#include "model/program_model.h"
#include "model/project_file.h"
#include "model/tests/edition_fixture.h"
#include "model/tests/temp_folder.h"
#include "platform/message_box.h"
#include "platform/tests/hang_watchdog.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumora;
using lumora::testing::EditionTest;
using lumora::testing::Exists;
using lumora::testing::TempFolder;
using lumora::testing::WriteBytes;

namespace {

class UndoTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        // The value is copied before setenv runs, because setenv may invalidate the pointer from
        // getenv; hadXdg keeps an unset variable apart from an empty one.
        savedXdg = old != nullptr ? old : "";
        hadXdg = old != nullptr;
        ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
        gstrAppVersion = "1.2.3";
        ResetProgram();
        gstrProgramName = telvik() ? "pump.lx4" : "pump.lx3";
        // With both paths empty, ClearUndoHistory below deletes no folder and just resets the ring
        // state.
        gstrUndoDir.clear();
        gstrRedoDir.clear();
        ClearUndoHistory();
        ASSERT_TRUE(CreateUndoFolders(gstrProgramName));
    }
    void TearDown() override {
        // The paths must still be set at this point, since ClearUndoHistory finds the folders to
        // delete through them.
        ClearUndoHistory();
        gstrUndoDir.clear();
        gstrRedoDir.clear();
        if (hadXdg)
            ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ResetProgram();
        EditionTest::TearDown();
    }
    // One edit: a snapshot of the program as it stands, then the change (marker cell = step).
    void Step(int n) {
        RecordUndoStep();
        gintLadderCells[0] = static_cast<int16_t>(n);
    }
    bool Undo() {
        int16_t cell = 0, line = 0;
        return UndoRedo().PerformUndoAction(cell, line);
    }
    bool Redo() {
        int16_t cell = 0, line = 0;
        return UndoRedo().PerformRedoAction(cell, line);
    }
    TestResponder responder;
    TempFolder folder;
    std::string savedXdg;
    bool hadXdg = false;
};

TEST_P(UndoTest, FoldersFollowTheMakerProgramAndVersion) {
    const std::string version = telvik() ? "Version 1.2.3   (Telvik)" : "Version 1.2.3  (Mardun)";
    EXPECT_EQ(VersionText(), version);
    EXPECT_EQ(gstrUndoBaseDir, folder.path() + "/Kezmor/Lumora/" + version + "/Undo");
    EXPECT_EQ(gstrUndoDir, gstrUndoBaseDir + "/pump-0");
    EXPECT_EQ(gstrRedoDir, folder.path() + "/Kezmor/Lumora/" + version + "/Redo/pump-0");
    EXPECT_EQ(gstrProgramTitle, "pump");
    EXPECT_EQ(SnapshotFileName(gstrUndoDir, 7), gstrUndoDir + "/_7_.undoredo");
}

// A reset ring starts at slot 0, so step 1 writes slot 1, step 25 wraps to slot 0 and step 26
// replaces slot 1, losing the program from before step 1. The undos then read slots 1, 0, 24 and
// so on down to 2, and slot 2 holds the value 1.
TEST_P(UndoTest, TwentySixStepsAllowExactlyTwentyFiveUndos) {
    Step(1);
    EXPECT_TRUE(Exists(SnapshotFileName(gstrUndoDir, 1))) << "the first step writes slot 1";
    for (int n = 2; n <= 25; ++n) Step(n);
    EXPECT_EQ(UndoRedo().UndoAction, 0) << "step 25 writes slot 0";
    Step(26);
    EXPECT_EQ(UndoRedo().UndoAction, 1) << "step 26 overwrites slot 1";
    EXPECT_TRUE(gblnModified);
    int undos = 0;
    while (UndoRedo().CanUndoMore() && undos < 30) {
        ASSERT_TRUE(Undo()) << undos;
        ++undos;
    }
    EXPECT_EQ(undos, 25);
    EXPECT_EQ(gintLadderCells[0], 1) << "the oldest snapshot kept is the one taken before step 2";
    EXPECT_FALSE(UndoRedo().CanUndoMore());
    EXPECT_FALSE(Undo());
}

TEST_P(UndoTest, UndoRestoresTablesAndModulesButNotTheFileName) {
    gintModel = 3;
    gintExtModules[1] = 1;
    gbytTimerParams[4][3] = 7;
    gstrProgramPath = "/jobs/pump.lx4";
    RecordUndoStep();
    gintModel = 0;
    gintExtModules[1] = 0;
    gbytTimerParams[4][3] = 2;  // a dialog change after the snapshot
    gintLadderCells[12] = kKindInputI;
    gstrProgramName = "renamed.lx4";
    gstrProgramPath = "/jobs/renamed.lx4";
    gblnModified = false;
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gintModel, 3);
    EXPECT_EQ(gintExtModules[1], 1);
    EXPECT_EQ(gbytTimerParams[4][3], 7);
    EXPECT_EQ(gintLadderCells[12], kEmptyCell);
    EXPECT_EQ(gstrProgramName, "renamed.lx4");
    EXPECT_EQ(gstrProgramPath, "/jobs/renamed.lx4");
    EXPECT_FALSE(gblnModified) << "undo does not change the modified flag";
}

// Three steps leave undo slots 1 to 3 holding the empty cell, 1 and 2. The two undos save 3 and
// then 2 for redo, so the redos return 2 first and 3 second.
TEST_P(UndoTest, RedoRestoresAndANewEditClearsTheRedoRing) {
    Step(1);
    Step(2);
    Step(3);
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gintLadderCells[0], 1);
    ASSERT_TRUE(UndoRedo().CanRedoMore());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(gintLadderCells[0], 2);
    EXPECT_TRUE(UndoRedo().CanRedoMore()) << "the other redo snapshot stays";
    ASSERT_TRUE(Redo());
    EXPECT_EQ(gintLadderCells[0], 3);
    EXPECT_FALSE(UndoRedo().CanRedoMore());
    ASSERT_TRUE(Undo());
    Step(9);
    EXPECT_FALSE(UndoRedo().CanRedoMore()) << "a new edit deletes all redo snapshots";
}

TEST_P(UndoTest, FailedSnapshotWriteIsNotRecorded) {
    Step(1);
    const std::string goodDir = gstrUndoDir;
    const std::string blocker = folder / "not-a-folder";
    WriteBytes(blocker, {1});
    // A path that runs through a regular file cannot be opened whatever the user's rights, so the
    // write is certain to fail.
    gstrUndoDir = blocker + "/pump-0";
    responder.clear();
    EXPECT_FALSE(UndoRedo().AddUndoAction(0, 0));
    EXPECT_FALSE(responder.shown().empty()) << "the writer shows its own message";
    EXPECT_EQ(UndoRedo().UndoAction, 1);
    gstrUndoDir = goodDir;
    gintLadderCells[0] = 5;
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gintLadderCells[0], kEmptyCell) << "undo goes back to the last snapshot that was written";
}

// Undo writes the redo snapshot before it reads the damaged file, so the failed read has to remove
// that redo file again. Program, snapshot and UndoAction are then as they were before the call.
TEST_P(UndoTest, DamagedSnapshotIsKeptAndNothingIsTaken) {
    Step(1);
    gintLadderCells[0] = 42;
    const std::string snapshot = SnapshotFileName(gstrUndoDir, 1);
    WriteBytes(snapshot, {'x', '\r', '\n'});
    responder.clear();
    EXPECT_FALSE(Undo());
    EXPECT_TRUE(responder.anyContains("Unable to open file."));
    EXPECT_EQ(gintLadderCells[0], 42);
    EXPECT_TRUE(Exists(snapshot));
    EXPECT_EQ(UndoRedo().UndoAction, 1);
    EXPECT_FALSE(UndoRedo().CanRedoMore()) << "the redo snapshot written for it is taken back";
}

// A FIFO put in place of a snapshot is refused at once with the box of a file that cannot be
// opened; the program and the history stay as they were, and the next undo step works.
TEST_P(UndoTest, AFifoInPlaceOfASnapshotIsRefusedAtOnce) {
    Step(1);
    Step(2);
    gintLadderCells[0] = 42;
    const std::string snapshot = SnapshotFileName(gstrUndoDir, 2);
    // The existence check in TakeSnapshotBack is an lstat and accepts a FIFO, so the refusal has
    // to come from the reader. Opening a FIFO that has no writer can block, hence the watchdog.
    ASSERT_EQ(::unlink(snapshot.c_str()), 0);
    ASSERT_EQ(::mkfifo(snapshot.c_str(), 0600), 0);
    responder.clear();
    {
        lumora::testing::HangWatchdog watchdog("undo from a FIFO");
        EXPECT_FALSE(Undo());
    }
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.lastText(), "Unable to open file." + snapshot);
    EXPECT_EQ(gintLadderCells[0], 42);
    EXPECT_EQ(UndoRedo().UndoAction, 2);
    // The FIFO gives way to a real snapshot at the next step.
    Step(3);
    // Step 3 wrote slot 3 while cell 0 held 42, so this undo reads slot 3 and not slot 2.
    EXPECT_TRUE(Undo());
    EXPECT_EQ(gintLadderCells[0], 42);
}

TEST_P(UndoTest, ClearUndoHistoryRemovesBothFolders) {
    Step(1);
    ASSERT_TRUE(Undo());
    ClearUndoHistory();
    EXPECT_FALSE(Exists(gstrUndoDir));
    EXPECT_FALSE(Exists(gstrRedoDir));
    EXPECT_EQ(UndoRedo().UndoAction, 0);
    EXPECT_EQ(UndoRedo().RedoAction, 0);
}

TEST_P(UndoTest, TwoProcessesGetDifferentFolders) {
    // Gives up the pump-0 that SetUp claimed, so the children compete for numbers 0 and 1.
    ClearUndoHistory();
    int pipes[2][2];
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(0, ::pipe(pipes[i]));
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            const bool ok = CreateUndoFolders("pump.lx4");
            const std::string dir = ok ? gstrUndoDir : std::string("failed");
            // _exit keeps the child from running the fixture's TearDown and static destructors,
            // which are the parent's job.
            if (::write(pipes[i][1], dir.data(), dir.size()) < 0) ::_exit(2);
            ::_exit(0);
        }
        ::close(pipes[i][1]);
    }
    // The parent has closed its write ends, so read returns 0 and the loop below ends once the
    // child has exited.
    std::string dirs[2];
    for (int i = 0; i < 2; ++i) {
        char buffer[1024];
        ssize_t n;
        while ((n = ::read(pipes[i][0], buffer, sizeof buffer)) > 0) dirs[i].append(buffer, static_cast<size_t>(n));
        ::close(pipes[i][0]);
        int status = 0;
        ::waitpid(children[i], &status, 0);
    }
    EXPECT_NE(dirs[0], dirs[1]);
    for (const auto& d : dirs) {
        EXPECT_TRUE(d == gstrUndoBaseDir + "/pump-0" || d == gstrUndoBaseDir + "/pump-1") << d;
        EXPECT_TRUE(Exists(d));
    }
    // The children's folders outlive them, so the parent's claim passes over 0 and 1.
    // FindFreeUndoFolder then reports 3 without creating a folder.
    ASSERT_TRUE(CreateUndoFolders("pump.lx4"));
    EXPECT_EQ(gstrUndoDir, gstrUndoBaseDir + "/pump-2");
    ASSERT_TRUE(FindFreeUndoFolder("pump.lx4"));
    EXPECT_EQ(gintUndoFolderNumber, 3);
}

TEST_P(UndoTest, SaveAsMovesTheHistoryToTheNewName) {
    Step(1);
    Step(2);
    ASSERT_TRUE(MoveUndoFolders(telvik() ? "tank.lx4" : "tank.lx3"));
    EXPECT_EQ(gstrUndoDir, gstrUndoBaseDir + "/tank-0");
    EXPECT_FALSE(Exists(gstrUndoBaseDir + "/pump-0"));
    ASSERT_TRUE(UndoRedo().CanUndoMore());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gintLadderCells[0], 1);
}

INSTANTIATE_EDITIONS(UndoTest);

}  // namespace
