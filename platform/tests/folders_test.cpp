// The user's folders and the files shipped beside the program.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace lumora {
namespace {

// Tests how the user's folders follow from environment variables and how a shipped file is looked
// for in two folders. Both depend on state shared by the whole process, so each test puts it back:
// EnvGuard saves a variable when made and restores it when destroyed, and the install folder is
// saved and restored by hand. A guard must be made before its variable is changed.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied because a later setenv may invalidate the pointer. had_ tells a
        // variable set to nothing from one not set.
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
    }
    ~EnvGuard() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the guard, as a literal does.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Folders, XdgFoldersWhenAbsoluteElseUnderHome) {
    EnvGuard home("HOME"), config("XDG_CONFIG_HOME"), data("XDG_DATA_HOME");
    ::setenv("HOME", "/home/ana", 1);
    ::setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    EXPECT_EQ(UserHomeFolder(), "/home/ana");
    EXPECT_EQ(UserConfigFolder(), "/srv/conf");
    EXPECT_EQ(UserDataFolder(), "/home/ana/.local/share");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserConfigFolder(), "/home/ana/.config");
}

TEST(Folders, AShippedFileIsTakenFromTheInstallFolderWhenTheProgramFolderLacksIt) {
    char program[] = "/tmp/lumora-prog-XXXXXX";
    char install[] = "/tmp/lumora-inst-XXXXXX";
    ASSERT_TRUE(::mkdtemp(program) && ::mkdtemp(install));
    const std::string saved = gstrInstallFolder;
    gstrInstallFolder = install;
    // With the file in neither folder, the path in the program folder comes back, though nothing
    // is there.
    EXPECT_EQ(ShippedFilePath(program, "pascii2.txt"), std::string(program) + "/pascii2.txt");  // nowhere
    std::ofstream(std::string(install) + "/pascii2.txt") << "1";
    EXPECT_EQ(ShippedFilePath(program, "pascii2.txt"), std::string(install) + "/pascii2.txt");
    std::ofstream(std::string(program) + "/pascii2.txt") << "2";
    EXPECT_EQ(ShippedFilePath(program, "pascii2.txt"), std::string(program) + "/pascii2.txt");  // own copy first
    gstrInstallFolder = saved;
    ::unlink((std::string(install) + "/pascii2.txt").c_str());
    ::unlink((std::string(program) + "/pascii2.txt").c_str());
    ::rmdir(install);
    ::rmdir(program);
}

}  // namespace
}  // namespace lumora
