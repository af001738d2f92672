#include "model/file_lock.h"

#include "model/tests/edition_fixture.h"
#include "model/tests/temp_folder.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumora;
using lumora::testing::EditionTest;
using lumora::testing::Exists;
using lumora::testing::ReadBytes;
using lumora::testing::TempFolder;
using lumora::testing::WriteBytes;

namespace {

class FileLockTest : public EditionTest {
protected:
    void TearDown() override {
        ReleaseProgramFile(folder / "pump.lx3");
        EditionTest::TearDown();
    }
    TempFolder folder;
};

TEST(FileNames, ImageFileNameChangesOnlyTheExtension) {
    const std::string saved = gstrProgramFolder;
    gstrProgramFolder = "/opt/lumora";
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/jobs/pump.lx4", "/jobs/.pump.LAD"},
        {"/jobs.old/pump.lx4", "/jobs.old/.pump.LAD"},
        {"/jobs.old/pump", "/jobs.old/.pump.LAD"},
        {"/jobs/pump.v2.lx3", "/jobs/.pump.v2.LAD"},
        {"/jobs/.hidden.lx4", "/jobs/.hidden.LAD"},
        {"pump.lx4", ".pump.LAD"},
        {"", "/opt/lumora/LAD.LAD"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetImageFileName(c.path), c.expected) << c.path;
    gstrProgramFolder = saved;
    EXPECT_EQ(LockFileName("/jobs/pump.lx4"), "/jobs/.pump.lx4.temp");
    EXPECT_TRUE(IsHiddenFileName(LockFileName("/jobs/pump.lx4")));
    EXPECT_TRUE(IsHiddenFileName(GetImageFileName("/jobs/pump.lx4")));
    EXPECT_FALSE(IsHiddenFileName("/jobs.d/pump.lx4"));
}

TEST_P(FileLockTest, SideFilesExistOnlyForTheEditionsProjectExtensions) {
    EXPECT_EQ(RetentiveFileName("/j/pump.lx3"), "/j/pump.ret");
    EXPECT_EQ(RetentiveFileName("/j/pump.lx2"), "/j/pump.ret");
    EXPECT_EQ(RetentiveFileName("/j/pump.lx4"), telvik() ? "/j/pump.ret" : "");
    EXPECT_EQ(RetentiveFileName("/j/pump.LX3"), "") << "extensions compare exactly";
    EXPECT_EQ(RetentiveFileName("/j.lx3/pump"), "");
}

TEST_P(FileLockTest, SecondLockInThisProcessIsRefusedUntilReleased) {
    const std::string path = folder / "pump.lx3";
    ASSERT_TRUE(LockProgramFile(path));
    TakeOverProgramLock();
    EXPECT_TRUE(Exists(folder / ".pump.lx3.temp"));
    EXPECT_EQ(ReadBytes(folder / ".pump.lx3.temp").size(), 0u);
    EXPECT_FALSE(LockProgramFile(path)) << "the file already open in this copy";
    EXPECT_TRUE(LockProgramFile(folder / "other.lx3"));
    ReleaseProgramFile(path);
    EXPECT_FALSE(Exists(folder / ".pump.lx3.temp"));
    EXPECT_TRUE(LockProgramFile(path));
    EXPECT_FALSE(LockProgramFile(""));
}

TEST_P(FileLockTest, SecondProcessIsRefusedUntilTheFirstIsKilled) {
    const std::string path = folder / "pump.lx3";
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const char ok = LockCommandLineFile(path) ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');
    EXPECT_FALSE(LockProgramFile(path)) << "held by the other process";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(Exists(folder / ".pump.lx3.temp")) << "the killed process left its lock file";
    EXPECT_TRUE(LockProgramFile(path)) << "the system dropped the lock with the process";
}

TEST_P(FileLockTest, LockFileIsNotFollowedThroughALinkNorTruncated) {
    const std::string target = folder / "precious";
    WriteBytes(target, {1, 2, 3, 4});
    ASSERT_EQ(0, ::symlink(target.c_str(), (folder / ".pump.lx3.temp").c_str()));
    EXPECT_FALSE(LockProgramFile(folder / "pump.lx3"));
    EXPECT_EQ(ReadBytes(target).size(), 4u);
    ::unlink((folder / ".pump.lx3.temp").c_str());

    WriteBytes(folder / ".tank.lx3.temp", {9, 9});
    EXPECT_TRUE(LockProgramFile(folder / "tank.lx3"));
    EXPECT_EQ(ReadBytes(folder / ".tank.lx3.temp").size(), 2u);
}

TEST_P(FileLockTest, ReleaseTriesEverySideFile) {
    const std::string path = folder / "pump.lx3";
    ASSERT_TRUE(LockProgramFile(path));
    TakeOverProgramLock();
    WriteBytes(folder / "pump.ret", {1});
    WriteBytes(folder / ".pump.LAD", {1});
    ReleaseProgramFile(path);
    EXPECT_FALSE(Exists(folder / ".pump.lx3.temp"));
    EXPECT_FALSE(Exists(folder / "pump.ret"));
    EXPECT_FALSE(Exists(folder / ".pump.LAD"));

    // No .ret file: the data file still goes.
    ASSERT_TRUE(LockProgramFile(path));
    TakeOverProgramLock();
    WriteBytes(folder / ".pump.LAD", {1});
    ReleaseProgramFile(path);
    EXPECT_FALSE(Exists(folder / ".pump.LAD"));

    // A path without a project extension has no side files.
    WriteBytes(folder / "pump.ret", {1});
    ASSERT_TRUE(LockProgramFile(folder / "pump.txt"));
    TakeOverProgramLock();
    ReleaseProgramFile(folder / "pump.txt");
    EXPECT_FALSE(Exists(folder / ".pump.txt.temp"));
    EXPECT_TRUE(Exists(folder / "pump.ret"));
}

TEST_P(FileLockTest, ReleaseNeverRemovesALockFileItDoesNotHold) {
    const std::string path = folder / "pump.lx3";
    WriteBytes(folder / ".pump.lx3.temp", {});
    ReleaseProgramFile(path);  // no lock held
    EXPECT_TRUE(Exists(folder / ".pump.lx3.temp"));
}

INSTANTIATE_EDITIONS(FileLockTest);

}  // namespace
