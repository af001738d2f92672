// The durable writer: contents replaced whole, permissions kept, and a fault at any step
// before the rename leaves the old file and no temporary file behind; every name whose lock
// can be made can be saved; what a killed writer left is removed at the next save.
#include "platform/durable_file.h"

#include "platform/tests/without_file_override.h"
#include "strings/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumora {
namespace {

// Saves files into a real temporary folder and then looks at what is on disk: the target's bytes
// and mode, and the names left beside it. The fixture gives a test its own folder; Read and
// Entries report the outcome. Two means bring a save to a chosen point: an injector called with
// each step, whose nonzero result makes that step fail, and Writer, a forked process that dies or
// waits at its write step. The injector outlives the call that set it, so it must be cleared
// before a save that should run undisturbed. The tests without the fixture cover the texts and
// names built for such files.
class DurableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/lumora-durable-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/pump.lx4";
    }
    void TearDown() override {
        // A failed ASSERT returns from a test at once, possibly with its injector still set;
        // clearing it here keeps it out of the next test.
        SetDurableFaultInjector(nullptr);
        // rmdir takes an empty folder, so the entries go first. unlink removes a symbolic link
        // itself, not what it points to.
        for (const auto& name : Entries()) ::unlink((folder_ + "/" + name).c_str());
        ::rmdir(folder_.c_str());
    }
    // A missing file reads as an empty string, the same as an empty one; tests that must tell them
    // apart look at Entries too.
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Hidden names are included, since the temporary files begin with a dot. The order is whatever
    // readdir gives, so a list of several names is sorted or counted before it is compared.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(folder_.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }
    std::string folder_, path_;
};

TEST_F(DurableFileTest, ReplacesTheContentsAndKeepsThePermissions) {
    // The writer returns a std::error_code, which is false on success; ASSERT_FALSE therefore
    // means that the save worked.
    ASSERT_FALSE(WriteFileReplacing(path_, "old"));
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    // The length is given because the text holds a zero byte: three letters, CR, LF, the zero and
    // x make 7. Without it the string would end at the zero.
    ASSERT_FALSE(WriteFileReplacing(path_, std::string("new\r\n\0x", 7)));
    EXPECT_EQ(Read(), std::string("new\r\n\0x", 7));
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits with setuid,
    // setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"pump.lx4"});  // no temporary file left
}

TEST_F(DurableFileTest, AMissingFolderFailsAndCreatesNothing) {
    const auto error = WriteFileReplacing(folder_ + "/no such folder/pump.lx4", "text");
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(DurableFileTest, AFaultBeforeTheRenameLeavesTheOldFile) {
    // SyncFolder is not among the cases: it comes after the rename, when the new contents are
    // already in place.
    struct Case {
        DurableStep step;
        int error;
    } cases[] = {
        {DurableStep::Create, EACCES}, {DurableStep::Write, ENOSPC}, {DurableStep::SyncFile, EIO},
        {DurableStep::Close, EIO},     {DurableStep::Rename, EXDEV},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(WriteFileReplacing(path_, "old contents"));
        // The injector lambda captures nothing and reads its step and error from these statics,
        // which are set anew for each case.
        static DurableStep failing;
        static int failingError;
        failing = c.step;
        failingError = c.error;
        SetDurableFaultInjector([](DurableStep s) { return s == failing ? failingError : 0; });
        const auto error = WriteFileReplacing(path_, "new contents");
        // Cleared before the next round, whose first save has to succeed to put the old contents
        // back.
        SetDurableFaultInjector(nullptr);
        // The injected number comes back unchanged: a Write step failing with ENOSPC gives an
        // error whose value is ENOSPC.
        EXPECT_EQ(error.value(), c.error) << static_cast<int>(c.step);
        EXPECT_EQ(Read(), "old contents") << static_cast<int>(c.step);
        EXPECT_EQ(Entries(), std::vector<std::string>{"pump.lx4"}) << static_cast<int>(c.step);
    }
}

TEST_F(DurableFileTest, ANewFileIsWrittenWholeAndAnExistingOneIsKept) {
    ASSERT_FALSE(WriteNewFile(path_, "first"));
    EXPECT_EQ(Read(), "first");
    EXPECT_EQ(WriteNewFile(path_, "second"), std::errc::file_exists);
    EXPECT_EQ(Read(), "first");
    // A file made under the target's name while the bytes were written is kept too.
    static std::string racing;
    racing = path_;
    SetDurableFaultInjector([](DurableStep s) {
        // The stream is a temporary, closed at the end of this statement, so the rival file is
        // complete before the step goes on. Returning 0 lets the step run, so the refusal has to
        // come from putting the file in place, not from an earlier look at the name.
        if (s == DurableStep::Rename) std::ofstream(racing, std::ios::binary | std::ios::trunc) << "made meanwhile";
        return 0;
    });
    // With the target gone, a test for its existence at the start would pass; the file appears
    // again at the Rename step.
    ASSERT_EQ(::unlink(path_.c_str()), 0);
    EXPECT_EQ(WriteNewFile(path_, "third"), std::errc::file_exists);
    SetDurableFaultInjector(nullptr);
    EXPECT_EQ(Read(), "made meanwhile");
    EXPECT_EQ(Entries(), std::vector<std::string>{"pump.lx4"});  // no temporary file left
}

TEST_F(DurableFileTest, TheFastFormSyncsNothing) {
    static std::vector<DurableStep> seen;
    seen.clear();
    SetDurableFaultInjector([](DurableStep s) {
        seen.push_back(s);
        return 0;
    });
    ASSERT_FALSE(WriteFileReplacing(path_, "x", Durability::Fast));
    // Both sync steps are absent here, while the order of the others is the same as in the full
    // form.
    EXPECT_EQ(seen, (std::vector<DurableStep>{DurableStep::Create, DurableStep::Write, DurableStep::Close,
                                              DurableStep::Rename}));
    seen.clear();
    ASSERT_FALSE(WriteFileReplacing(path_, "y"));
    // The bytes are synced before the rename, so that after a crash the name does not lead to
    // unwritten data; the folder is synced after it, because the rename is a change to the folder.
    EXPECT_EQ(seen, (std::vector<DurableStep>{DurableStep::Create, DurableStep::Write, DurableStep::SyncFile,
                                              DurableStep::Close, DurableStep::Rename, DurableStep::SyncFolder}));
}

TEST_F(DurableFileTest, NeverWritesThroughALinkAtTheTemporaryName) {
    // Whatever name the temporary file would take, an existing entry is never opened: the
    // writer creates its file exclusively. A link at the target itself is replaced, not followed.
    const std::string elsewhere = folder_ + "/elsewhere";
    ASSERT_FALSE(WriteFileReplacing(elsewhere, "keep"));
    ASSERT_EQ(::symlink(elsewhere.c_str(), path_.c_str()), 0);
    ASSERT_FALSE(WriteFileReplacing(path_, "new"));
    std::ifstream in(elsewhere);
    std::string kept;
    std::getline(in, kept);
    // Both files are read because either alone proves little: had the save followed the link,
    // path_ would still read "new", but so would elsewhere.
    EXPECT_EQ(kept, "keep");
    EXPECT_EQ(Read(), "new");
}

TEST_F(DurableFileTest, EveryNameTheFolderTakesCanBeSaved) {
    // The program's lock file adds a dot and ".temp" to the name (only ".temp" to a hidden
    // name); a name that leaves room for it must also leave room for the writer's own file, and
    // a longer one, up to the longest the folder takes, gets a fitted temporary name.
    for (const std::string& first : {std::string("p"), std::string(".")}) {
        // The longest name whose lock file still fits. With NAME_MAX at 255 this is 249 for a
        // plain name (1 + 249 + 5 = 255) and 250 for a hidden one (250 + 5 = 255).
        const size_t longest = NAME_MAX - (first == "." ? 5 : 6);
        for (size_t length : {longest - 4, longest, longest + 1, size_t(250), size_t(NAME_MAX)}) {
            // One leading character, length - 5 fillers and four bytes of extension give exactly
            // the length wanted.
            const std::string name = first + std::string(length - 5, 'x') + ".lx4";
            ASSERT_EQ(name.size(), length);
            const std::string path = folder_ + "/" + name;
            EXPECT_FALSE(WriteFileReplacing(path, "one")) << length;
            // The second save meets an existing target, so replacing is tried at this length as
            // well as creating.
            EXPECT_FALSE(WriteFileReplacing(path, "two")) << length;
            EXPECT_EQ(Entries(), std::vector<std::string>{name});
            ::unlink(path.c_str());
        }
    }
}

// A writer in another process that stops at its write step: it is killed there, or it waits
// on a pipe until the test lets it go on (a save in progress).
class Writer {
public:
    Writer(const std::string& path, bool killed) {
        int fds[2];
        // Without a pipe there is no child: the fields stay at -1 and Finish returns -1.
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        // The child gives up its copy of the write end. While it held one, its read would not see
        // the end of the pipe when the parent closes the other.
        if (pid_ == 0) {
            ::close(fds[1]);
            // Statics again, for a lambda without captures. They are set after the fork, so the
            // parent's copies stay untouched.
            static bool die;
            static int gate;
            die = killed;
            gate = fds[0];
            SetDurableFaultInjector([](DurableStep s) {
                if (s != DurableStep::Write) return 0;
                // By the Write step the temporary file exists. _exit runs no destructors, so the
                // file stays behind as it would after a kill.
                if (die) ::_exit(9);
                char c;
                // No byte is ever sent: read returns 0 once the parent closes its end, and that is
                // the signal to go on. An interrupted read is repeated.
                while (::read(gate, &c, 1) < 0 && errno == EINTR) {}
                return 0;
            });
            // The child leaves through _exit with the outcome as its code, so it does not return
            // into the test run it was forked from.
            const bool ok = !WriteFileReplacing(path, "from the other writer");
            ::_exit(ok ? 0 : 1);
        }
        ::close(fds[0]);
        gate_ = fds[1];
        // Waiting here means the child is gone, and its leftover complete, when the constructor
        // returns.
        if (killed) Finish();
    }
    // Ends the wait and collects the child even when a failed ASSERT leaves the test early.
    ~Writer() { Finish(); }
    // Lets the writer go on and gives its exit code.
    int Finish() {
        // Closing the gate before waitpid matters: a waiting child would not end otherwise, and
        // both processes would block.
        if (gate_ >= 0) {
            ::close(gate_);
            gate_ = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            // A child that was ended by a signal has no exit code and gives -1.
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Marks the child as collected, so that a second call, such as the destructor's,
            // returns the stored code without waiting again.
            pid_ = -1;
        }
        return code_;
    }

private:
    pid_t pid_ = -1;
    // The pipe's write end; the child waits as long as it is open.
    int gate_ = -1;
    int code_ = -1;
};

TEST_F(DurableFileTest, WhatAKilledWriterLeftGoesAtTheNextSave) {
    ASSERT_FALSE(WriteFileReplacing(path_, "saved"));
    const std::string other = folder_ + "/pump.lx4.bak";
    ASSERT_FALSE(WriteFileReplacing(other, "another file"));
    { Writer killed(path_, true); }
    { Writer killed(other, true); }
    // Two saved files and one leftover for each. The second writer worked on the .bak file and
    // left the first one's leftover alone.
    ASSERT_EQ(Entries().size(), 4u) << "each killed writer left its temporary file";
    // A file of the earlier naming, and names that only look alike, of the user's own.
    const std::vector<std::string> users = {"pump.lx4~1a2b",  ".pump.lx4~1a2",     ".pump.lx4~1a2bc",
                                            ".pump.lx4~wxyz", ".pump.lx4.tmp1a2b", ".pump.lx4.temp"};
    for (const auto& name : users) std::ofstream(folder_ + "/" + name) << "keep";
    // Not added to the expected names below, so the next save has to remove it along with the
    // killed writer's file.
    std::ofstream(folder_ + "/.pump.lx4.tmp0a1b2c") << "left by an earlier writer";

    ASSERT_FALSE(WriteFileReplacing(path_, "saved again"));
    EXPECT_EQ(Read(), "saved again");
    std::vector<std::string> expected = users;
    expected.push_back("pump.lx4");
    expected.push_back("pump.lx4.bak");
    std::vector<std::string> left = Entries();
    std::vector<std::string> others;
    // The part after the tilde differs from run to run, so the full name is taken from the folder.
    // Since pump.lx4 begins pump.lx4.bak too, a match on that beginning alone would wrongly take
    // this file.
    for (const auto& name : left)
        if (name.rfind(".pump.lx4.bak~", 0) == 0) others.push_back(name);
    EXPECT_EQ(others.size(), 1u) << "another file's leftovers wait for its own save";
    for (const auto& name : others) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    std::sort(left.begin(), left.end());
    // Nine names: the six look-alikes, the two saved files and the other file's leftover.
    EXPECT_EQ(left, expected);
    // The other file's save removes its own.
    ASSERT_FALSE(WriteFileReplacing(other, "another file again"));
    EXPECT_EQ(Entries().size(), expected.size() - 1);
}

TEST_F(DurableFileTest, WhatAKilledWriterLeftOfALongNameGoesAtTheNextSave) {
    // 255 bytes, in two-byte characters where the temporary name is cut.
    std::string name = "p";
    // 1 + 125 * 2 + 4 = 255 bytes, the longest name the folder takes, so a temporary name cannot
    // hold all of it.
    for (int k = 0; k < 125; ++k) name += "\xC3\xA9";
    name += ".lx4";
    ASSERT_EQ(name.size(), size_t(NAME_MAX));
    const std::string path = folder_ + "/" + name;
    ASSERT_FALSE(WriteFileReplacing(path, "saved"));
    { Writer killed(path, true); }
    ASSERT_EQ(Entries().size(), 2u);
    for (const auto& entry : Entries()) EXPECT_LE(entry.size(), size_t(NAME_MAX));
    ASSERT_FALSE(WriteFileReplacing(path, "saved again"));
    // The leftover was made in another process under a shortened name, and this save still
    // recognises it as belonging to the target.
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

TEST(SideFileNames, FitTheLimitBetweenCharacters) {
    // 1 + 8 + 5 = 14 bytes fit in 255, so the name is used unshortened.
    EXPECT_EQ(FittedSideFileName(".", "pump.lx4", ".temp", 255), ".pump.lx4.temp");
    std::string twoByte;
    for (int k = 0; k < 140; ++k) twoByte += "\xC3\xA9";
    // 250 letters are the near case: 1 + 250 + 5 = 256, one byte over. In the last one the leading
    // "a" shifts the two-byte characters, so that the cut would fall inside one.
    struct Case {
        std::string name;
        size_t limit;
    } cases[] = {{std::string(300, 'a'), 255},
                 {std::string(250, 'a'), 255},
                 {std::string(40, 'a'), 30},
                 {twoByte, 255},
                 {"a" + twoByte, 255}};
    for (const Case& c : cases) {
        const std::string fitted = FittedSideFileName(".", c.name, ".temp", c.limit);
        EXPECT_LE(fitted.size(), c.limit) << c.name;
        // For "a" and two-byte characters, 255 - 23 leaves 232 bytes, but byte 232 is the second
        // half of a character. The cut moves back to 231 and the result has 254 bytes.
        EXPECT_GE(fitted.size(), c.limit - 1) << "only a character's bytes are given up";
        EXPECT_EQ(fitted.substr(fitted.size() - 5), ".temp");
        EXPECT_EQ(fitted, FittedSideFileName(".", c.name, ".temp", c.limit)) << "the same in every process";
        // The added letter lies beyond the cut, so the difference has to come from the part put
        // between the kept bytes and the ending.
        EXPECT_NE(fitted, FittedSideFileName(".", c.name + "b", ".temp", c.limit));
        // Takes off the dot, the 17 bytes in the middle and the five of ".temp". For the limit of
        // 30 this leaves 7 letters of the name.
        const size_t kept = fitted.size() - 1 - 17 - 5;
        EXPECT_EQ(fitted.substr(1, kept), c.name.substr(0, kept));
        // In UTF-8 a byte of the form 10xxxxxx continues a character. The first byte dropped must
        // not be one, or the kept part would end in half a character.
        EXPECT_NE(static_cast<unsigned char>(c.name[kept]) & 0xC0, 0x80u) << "cut between characters";
    }
}

TEST_F(DurableFileTest, ASaveInProgressElsewhereIsLeftAlone) {
    ASSERT_FALSE(WriteFileReplacing(path_, "saved"));
    Writer busy(path_, false);
    // Wait until the other writer has made its file.
    for (int i = 0; i < 500 && Entries().size() < 2; ++i) ::usleep(10000);
    ASSERT_EQ(Entries().size(), 2u);
    ASSERT_FALSE(WriteFileReplacing(path_, "ours"));
    EXPECT_EQ(Entries().size(), 2u) << "the other writer's file stays while it writes";
    EXPECT_EQ(busy.Finish(), 0);
    // The other writer renames last, so its contents replace ours.
    EXPECT_EQ(Read(), "from the other writer");
    EXPECT_EQ(Entries(), std::vector<std::string>{"pump.lx4"});
}

TEST_F(DurableFileTest, RemovingLeftoversAtOpenTouchesNothingElse) {
    ASSERT_FALSE(WriteFileReplacing(path_, "saved"));
    { Writer killed(path_, true); }
    ASSERT_EQ(Entries().size(), 2u);
    RemoveStaleTemporaryFiles(path_);
    EXPECT_EQ(Entries(), std::vector<std::string>{"pump.lx4"});
    EXPECT_EQ(Read(), "saved");
}

TEST_F(DurableFileTest, AResolvedPathNamesTheFileItself) {
    ASSERT_FALSE(WriteFileReplacing(path_, "x"));
    // The expected path is resolved as well, because the temporary folder may itself be reached
    // through a link. realpath allocates the result, which is freed once copied.
    char* real = ::realpath(path_.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string file = real;
    std::free(real);
    // A relative link target counts from the link's own folder, not from the current one;
    // chain.lx4 then adds a second, absolute hop.
    ASSERT_EQ(::symlink("pump.lx4", (folder_ + "/link.lx4").c_str()), 0);
    ASSERT_EQ(::symlink((folder_ + "/link.lx4").c_str(), (folder_ + "/chain.lx4").c_str()), 0);
    EXPECT_EQ(ResolvedFilePath(folder_ + "/chain.lx4"), file);
    EXPECT_EQ(ResolvedFilePath(folder_ + "/./link.lx4"), file);
    EXPECT_EQ(ResolvedFilePath(path_), file);
    // Nothing to resolve to: the path as given.
    EXPECT_EQ(ResolvedFilePath(folder_ + "/new.lx4"), folder_ + "/new.lx4");
    ASSERT_EQ(::symlink("nowhere.lx4", (folder_ + "/dangling.lx4").c_str()), 0);
    EXPECT_EQ(ResolvedFilePath(folder_ + "/dangling.lx4"), folder_ + "/dangling.lx4");
    EXPECT_EQ(ResolvedFilePath(folder_), folder_);
}

// The rename would replace a file whatever its mode: a target the user may not write is refused
// and kept, as an ordinary user (root's override of file permissions set aside).
TEST_F(DurableFileTest, ATargetTheUserMayNotWriteIsRefusedAndKept) {
    ASSERT_FALSE(WriteFileReplacing(path_, "old"));
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    {
        testing::WithoutFileOverride ordinaryUser;
        ASSERT_TRUE(ordinaryUser.ok());
        EXPECT_EQ(WriteFileReplacing(path_, "new"), std::errc::permission_denied);
        // The refusal does not depend on the syncing steps: the fast form gives the same error.
        EXPECT_EQ(WriteFileReplacing(path_, "new", Durability::Fast), std::errc::permission_denied);
    }
    EXPECT_EQ(Read(), "old");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"pump.lx4"});
    // A new file beside it is written as before.
    testing::WithoutFileOverride ordinaryUser;
    // The folder itself is still writable, so the refusal above concerned the target alone.
    EXPECT_FALSE(WriteFileReplacing(folder_ + "/other.lx4", "new"));
    ::unlink((folder_ + "/other.lx4").c_str());
}

TEST(FileNotWrittenText, KeepsTheSystemsTextAndNamesTheFileInTheUsersLanguage) {
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    // Taken from the system at run time, because the wording differs between platforms.
    const std::string system = full.message();
    struct Case {
        int16_t language;
        NotWritten what;
        std::string tail;
    } cases[] = {
        {kLanguageEnglish, NotWritten::Saved, "The file /home/u/pump.lx4 was not saved."},
        {kLanguageEnglish, NotWritten::Written, "The file /home/u/pump.lx4 was not written."},
        {kLanguagePortuguese, NotWritten::Saved, "O arquivo /home/u/pump.lx4 não foi salvo."},
        {kLanguagePortuguese, NotWritten::Written, "O arquivo /home/u/pump.lx4 não foi gravado."},
        {kLanguagePolish, NotWritten::Saved, "Plik /home/u/pump.lx4 nie został zapisany."},
        {kLanguageSpanish, NotWritten::Saved, "El archivo /home/u/pump.lx4 no se ha guardado."},
        {kLanguageSpanish, NotWritten::Written, "El archivo /home/u/pump.lx4 no se ha escrito."},
    };
    // The language is a global shared with other tests. EXPECT does not return early, so the line
    // that restores it is reached.
    const int16_t before = gintLanguageBase;
    for (const Case& c : cases) {
        gintLanguageBase = c.language;
        EXPECT_EQ(FileNotWrittenText("/home/u/pump.lx4", full, c.what), system + "\r\n\r\n" + c.tail);
    }
    gintLanguageBase = before;
    // This runs in the restored language and so counts on English being the one set before.
    // Without a third argument the text says "written".
    EXPECT_EQ(FileNotWrittenText("/x/Config.ini", "Is a directory"),
              "Is a directory\r\n\r\nThe file /x/Config.ini was not written.");
}

TEST(AbsoluteFilePath, KeepsTheBytesAndTakesARelativePathFromTheCurrentFolder) {
    char* current = ::getcwd(nullptr, 0);
    ASSERT_NE(current, nullptr);
    const std::string here = current;
    std::free(current);
    // Bytes that are not valid UTF-8: the path must pass through as bytes, with no conversion.
    const std::string odd = "\xff\xfe\x80.lx4";
    // When the current folder is the root, its slash is dropped before joining, so that the
    // expected path does not begin with two.
    struct Case {
        std::string given, expected;
    } cases[] = {
        {"", ""},
        {"/a/" + odd, "/a/" + odd},
        {"/a//b/./c/../" + odd, "/a/b/" + odd},
        {odd, (here == "/" ? "" : here) + "/" + odd},
        {"./sub/" + odd, (here == "/" ? "" : here) + "/sub/" + odd},
        {"/..", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbsoluteFilePath(c.given), c.expected) << c.given;
}

}  // namespace
}  // namespace lumora
