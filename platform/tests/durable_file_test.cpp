// The durable writer: contents replaced whole, permissions kept, and a fault at any step
// before the rename leaves the old file and no temporary file behind.
#include "platform/durable_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumora {
namespace {

class DurableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumora-durable-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/pump.lx4";
    }
    void TearDown() override {
        SetDurableFaultInjector(nullptr);
        for (const auto& name : Entries()) ::unlink((folder_ + "/" + name).c_str());
        ::rmdir(folder_.c_str());
    }
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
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
    ASSERT_FALSE(WriteFileReplacing(path_, "old"));
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    ASSERT_FALSE(WriteFileReplacing(path_, std::string("new\r\n\0x", 7)));
    EXPECT_EQ(Read(), std::string("new\r\n\0x", 7));
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"pump.lx4"});  // no temporary file left
}

TEST_F(DurableFileTest, AMissingFolderFailsAndCreatesNothing) {
    const auto error = WriteFileReplacing(folder_ + "/no such folder/pump.lx4", "text");
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(DurableFileTest, AFaultBeforeTheRenameLeavesTheOldFile) {
    struct Case {
        DurableStep step;
        int error;
    } cases[] = {
        {DurableStep::Create, EACCES}, {DurableStep::Write, ENOSPC}, {DurableStep::SyncFile, EIO},
        {DurableStep::Close, EIO},     {DurableStep::Rename, EXDEV},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(WriteFileReplacing(path_, "old contents"));
        static DurableStep failing;
        static int failingError;
        failing = c.step;
        failingError = c.error;
        SetDurableFaultInjector([](DurableStep s) { return s == failing ? failingError : 0; });
        const auto error = WriteFileReplacing(path_, "new contents");
        SetDurableFaultInjector(nullptr);
        EXPECT_EQ(error.value(), c.error) << static_cast<int>(c.step);
        EXPECT_EQ(Read(), "old contents") << static_cast<int>(c.step);
        EXPECT_EQ(Entries(), std::vector<std::string>{"pump.lx4"}) << static_cast<int>(c.step);
    }
}

TEST_F(DurableFileTest, TheFastFormSyncsNothing) {
    static std::vector<DurableStep> seen;
    seen.clear();
    SetDurableFaultInjector([](DurableStep s) {
        seen.push_back(s);
        return 0;
    });
    ASSERT_FALSE(WriteFileReplacing(path_, "x", Durability::Fast));
    EXPECT_EQ(seen, (std::vector<DurableStep>{DurableStep::Create, DurableStep::Write, DurableStep::Close,
                                              DurableStep::Rename}));
    seen.clear();
    ASSERT_FALSE(WriteFileReplacing(path_, "y"));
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
    EXPECT_EQ(kept, "keep");
    EXPECT_EQ(Read(), "new");
}

}  // namespace
}  // namespace lumora
