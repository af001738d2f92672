/*
 * Exercises the lock that keeps a program file from being opened twice, together with the names of
 * the side files that go with it. A test takes a lock with LockProgramFile, makes it the held one
 * with TakeOverProgramLock, and ends it with ReleaseProgramFile, which also deletes the side
 * files. Refusal is tried from inside one process and between two, the second made with fork and
 * kept alive until it is killed. A refused lock leaves its reason in LastLockError. The lock state
 * belongs to the process and not to a fixture, so the fixture releases it between tests.
 */
#include "model/file_lock.h"

#include "model/tests/edition_fixture.h"
#include "model/tests/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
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
    // The held lock outlives the test body, so pump.lx3 is released here, while the folder still
    // exists; folder is a member and goes only when the fixture is destroyed.
    void TearDown() override {
        ReleaseProgramFile(folder / "pump.lx3");
        EditionTest::TearDown();
    }
    TempFolder folder;
};

// An extension starts at the last dot after the last slash. That is why jobs.old does not lose its
// ending when pump has no dot, and why pump.v2.lx3 gives .pump.v2.LAD. A name that is already
// hidden gets no second dot, and an empty path falls back to LAD.LAD in the program folder.
TEST(FileNames, ImageFileNameChangesOnlyTheExtension) {
    // No fixture restores this global here, so the test saves it and puts it back itself.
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
    // The lock name keeps the extension, so pump.lx3 and pump.lx4 lock separately, while their
    // image name is the same .pump.LAD.
    EXPECT_EQ(LockFileName("/jobs/pump.lx4"), "/jobs/.pump.lx4.temp");
    EXPECT_TRUE(IsHiddenFileName(LockFileName("/jobs/pump.lx4")));
    EXPECT_TRUE(IsHiddenFileName(GetImageFileName("/jobs/pump.lx4")));
    EXPECT_FALSE(IsHiddenFileName("/jobs.d/pump.lx4"));
}

// The .lx4 extension counts as a project extension in the Telvik edition alone; in the other one
// it yields an empty name, as an unknown extension does. In /j.lx3/pump the extension belongs to
// the folder, so it does not count.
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
    // A new lock does not replace the held one until this call. Below, other.lx3 is locked without
    // it, and pump.lx3 is still the one that ReleaseProgramFile finds and removes.
    TakeOverProgramLock();
    EXPECT_TRUE(Exists(folder / ".pump.lx3.temp"));
    // Nothing is written into the lock file; holding it is what refuses others, not its content.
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
    // The pipe orders the two processes: without it the parent could try the lock before the child
    // has taken it.
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const char ok = LockCommandLineFile(path) ? 'y' : 'n';
        // _exit skips the exit handlers and the output buffers that the child copied from the test
        // program.
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        // pause returns after a handled signal, hence the loop; the child has to keep the lock
        // until SIGKILL.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // With the parent's write end closed, a child that dies early makes read return 0, so the test
    // fails instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');
    EXPECT_FALSE(LockProgramFile(path)) << "held by the other process";
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting matters: once the child is reaped its descriptors are closed, so the lock is gone
    // before the next attempt.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // SIGKILL leaves no chance to clean up. A leftover file must therefore not count as a lock, or
    // a crash would block the program for good.
    EXPECT_TRUE(Exists(folder / ".pump.lx3.temp")) << "the killed process left its lock file";
    EXPECT_TRUE(LockProgramFile(path)) << "the system dropped the lock with the process";
}

TEST_P(FileLockTest, LockFileIsNotFollowedThroughALinkNorTruncated) {
    const std::string target = folder / "precious";
    WriteBytes(target, {1, 2, 3, 4});
    // A link stands where the lock file belongs. The lock has to fail and leave the four bytes of
    // the target alone.
    ASSERT_EQ(0, ::symlink(target.c_str(), (folder / ".pump.lx3.temp").c_str()));
    EXPECT_FALSE(LockProgramFile(folder / "pump.lx3"));
    EXPECT_EQ(ReadBytes(target).size(), 4u);
    ::unlink((folder / ".pump.lx3.temp").c_str());

    // An ordinary leftover file can be locked, but it keeps its two bytes: it is opened without
    // being emptied.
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
    // The previous release ended the held lock, so the new one must be taken over again before it
    // can be released.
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
    // pump.ret shares its stem with pump.txt, so a release that went by the stem alone would
    // delete another program's data.
    EXPECT_TRUE(Exists(folder / "pump.ret"));
}

// The lock file may belong to another copy, so its presence is not enough for a release to delete
// it.
TEST_P(FileLockTest, ReleaseNeverRemovesALockFileItDoesNotHold) {
    const std::string path = folder / "pump.lx3";
    WriteBytes(folder / ".pump.lx3.temp", {});
    ReleaseProgramFile(path);  // no lock held
    EXPECT_TRUE(Exists(folder / ".pump.lx3.temp"));
}

// A process that takes the lock of `path` and holds it until it is killed; its id, or -1 when
// it could not take the lock.
pid_t HoldInAnotherProcess(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::close(ready[0]);
        const char ok = LockCommandLineFile(path) ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    const bool read = ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    // A child that answered 'n' is sitting in pause too, so it is killed and reaped before -1 is
    // returned.
    if (read && answer == 'y') return child;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

// Returns only after the child is reaped, so the caller can lock the same path at once.
void EndProcess(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Checks that no character is cut: the lead byte gives the length n, and the n - 1 bytes after it
// must look like 10xxxxxx. For C3 A9, C3 gives 2 and A9 passes; C3 alone fails because i + 2
// exceeds the size 1. Overlong forms are not detected, and an empty string passes.
bool IsWholeUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Without a slash, find_last_of returns npos, and npos + 1 wraps to 0, so the whole string comes
// back.
std::string NameOfPath(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Every name the folder takes can be locked, and a second copy is still refused as one that
// holds the file: short names keep their lock's name, long ones (up to the system's 255 bytes,
// in characters of several bytes too) get one that fits.
TEST_P(FileLockTest, EveryNameTheFolderTakesCanBeLockedOnce) {
    const std::string e = "\xC3\xA9";         // é, two bytes
    const std::string euro = "\xE2\x82\xAC";  // €, three bytes
    // 250 bytes is the first length whose plain lock name is too long: a dot, 250 bytes and
    // ".temp" make 256, one over the limit of 255.
    struct Case {
        const char* what;
        std::string name;
    } cases[] = {
        {"short", "pump.lx3"},
        {"250 bytes", std::string(246, 'p') + ".lx3"},
        {"255 bytes", std::string(251, 'p') + ".lx3"},
        {"255 bytes, hidden", "." + std::string(250, 'p') + ".lx3"},
        {"255 bytes of two-byte characters", "p" +
                                                 [&] {
                                                     std::string s;
                                                     for (int k = 0; k < 125; ++k) s += e;
                                                     return s;
                                                 }() +
                                                 ".lx3"},
        {"254 bytes of three-byte characters", "pp" +
                                                   [&] {
                                                       std::string s;
                                                       for (int k = 0; k < 82; ++k) s += euro;
                                                       return s;
                                                   }() +
                                                   ".lx3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / c.name;
        // Creating the file proves that the file system itself accepts the name.
        WriteBytes(path, {1});
        ASSERT_TRUE(Exists(path)) << "the folder takes the name";
        const std::string lock = LockFileName(path);
        const std::string lockName = NameOfPath(lock);
        EXPECT_LE(lockName.size(), 255u);
        EXPECT_TRUE(IsWholeUtf8(lockName));
        EXPECT_TRUE(IsHiddenFileName(lock));
        // What precedes the name must be the program's own folder: a shortened lock may not move
        // elsewhere.
        EXPECT_EQ(lock.substr(0, lock.size() - lockName.size()), folder.path() + "/");

        const pid_t other = HoldInAnotherProcess(path);
        // This must stop the test on -1, since EndProcess would pass it to kill, where -1 means
        // every process the user may signal.
        ASSERT_GT(other, 0) << "the first copy takes the lock";
        EXPECT_TRUE(Exists(lock));
        EXPECT_FALSE(LockProgramFile(path)) << "a second copy is refused";
        EXPECT_EQ(LastLockError(), kLockHeldElsewhere);
        EndProcess(other);
        ASSERT_TRUE(LockProgramFile(path));
        EXPECT_EQ(LastLockError(), 0);
        TakeOverProgramLock();
        EXPECT_FALSE(LockProgramFile(path)) << "this copy holds it";
        EXPECT_EQ(LastLockError(), kLockHeldElsewhere);
        ReleaseProgramFile(path);
        EXPECT_FALSE(Exists(lock));
    }
    EXPECT_EQ(LockFileName(folder / "pump.lx3"), folder / ".pump.lx3.temp") << "a name that fits keeps its form";
    // Two long names that differ only at their end have locks of their own.
    const std::string first = folder / (std::string(246, 'q') + ".lx3");
    // Both names have 250 bytes and differ in the last one. Cutting off the end would give them
    // one lock, so the short form has to depend on the whole name.
    const std::string second = folder / (std::string(246, 'q') + ".lx2");
    EXPECT_NE(LockFileName(first), LockFileName(second));
    ASSERT_TRUE(LockProgramFile(first));
    TakeOverProgramLock();
    EXPECT_TRUE(LockProgramFile(second));
    ReleaseProgramFile(first);
}

// A lock that cannot be made for another reason than a holder says that reason.
TEST_P(FileLockTest, ALockThatCannotBeMadeGivesItsReason) {
    // A directory in the lock's place cannot be opened for writing, which gives EISDIR and not the
    // held code.
    ASSERT_EQ(0, ::mkdir((folder / ".dir.lx3.temp").c_str(), 0700));
    EXPECT_FALSE(LockProgramFile(folder / "dir.lx3"));
    EXPECT_EQ(LastLockError(), EISDIR);
    EXPECT_FALSE(LockProgramFile(folder / "missing/pump.lx3"));
    EXPECT_EQ(LastLockError(), ENOENT);
    EXPECT_FALSE(LockProgramFile(""));
    EXPECT_NE(LastLockError(), kLockHeldElsewhere);

    // A folder the user may not write (as an ordinary user: root writes everywhere).
    const std::string readOnly = folder / "read-only";
    ASSERT_EQ(0, ::mkdir(readOnly.c_str(), 0555));
    // The child may change its user below and must still be able to pass through this folder, so
    // that the refusal comes from read-only itself.
    ASSERT_EQ(0, ::chmod(folder.path().c_str(), 0755));
    int report[2];
    ASSERT_EQ(0, ::pipe(report));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Giving up root cannot be undone, so it happens in a child and the error number comes back
    // through the pipe.
    if (child == 0) {
        ::close(report[0]);
        // The group goes first: after setuid the process would no longer have the right to change
        // it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        // A lock that succeeds reports 0, which then fails the comparison with EACCES.
        const int error = LockProgramFile(readOnly + "/pump.lx3") ? 0 : LastLockError();
        if (::write(report[1], &error, sizeof error) != sizeof error) ::_exit(2);
        ::_exit(0);
    }
    ::close(report[1]);
    int error = 0;
    ASSERT_EQ(::read(report[0], &error, sizeof error), static_cast<ssize_t>(sizeof error));
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(error, EACCES);
}

INSTANTIATE_EDITIONS(FileLockTest);

}  // namespace
