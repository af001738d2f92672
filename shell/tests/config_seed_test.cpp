// The first Config.ini of a user's configuration folder.
#include "shell/config_ini.h"

#include "model/tests/temp_folder.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lumora {
namespace {

using testing::TempFolder;

// Returns the bytes unchanged, so comparisons also cover the line ends.
std::string Text(const std::string& path) {
    const auto bytes = testing::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Binary mode keeps CR LF as given, and the temporary stream closes at the end of the statement,
// so the file is complete before the next step.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(SeedConfigIni, CopiesTheShippedFileWhateverItHolds) {
    TempFolder exe, user;
    // The extra line sets the shipped file apart from the built-in default, so a copy can be told
    // from a newly written default.
    const std::string shipped = DefaultConfigIniText() + "// shipped by the installer\r\n";
    Write(exe / "Config.ini", shipped);
    ASSERT_TRUE(SeedConfigIni(user.path(), exe.path()));
    EXPECT_EQ(Text(user / "Config.ini"), shipped);
    // Nothing but the file is left in the folder.
    int entries = 0;
    // A temporary file left by the copy would raise the count above 1.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(user.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SeedConfigIni, WritesTheDefaultFileWhenNoneIsShipped) {
    TempFolder exe, user;
    ASSERT_TRUE(SeedConfigIni(user.path(), exe.path()));
    EXPECT_EQ(Text(user / "Config.ini"), DefaultConfigIniText());
    // The seeded file must also be readable without a message box.
    TestResponder responder;
    ReadConfigIni(user / "Config.ini");
    EXPECT_TRUE(responder.shown().empty()) << responder.lastText();
}

TEST(SeedConfigIni, KeepsTheUsersOwnFile) {
    TempFolder exe, user;
    Write(exe / "Config.ini", DefaultConfigIniText());
    // Not a valid settings file, which shows that an existing file is kept without a look at its
    // content.
    Write(user / "Config.ini", "mine");
    ASSERT_TRUE(SeedConfigIni(user.path(), exe.path()));
    EXPECT_EQ(Text(user / "Config.ini"), "mine");
}

TEST(SeedConfigIni, TheExecutablesOwnFolderIsNeverTouched) {
    TempFolder exe;
    // The added "/." names the same folder in another spelling, so comparing the two paths as text
    // would not be enough.
    ASSERT_TRUE(SeedConfigIni(exe.path(), exe.path() + "/."));
    EXPECT_FALSE(std::filesystem::exists(exe / "Config.ini"));
}

// An entry that exists but cannot be read stays, and the reader still reports it.
TEST(SeedConfigIni, AnUnreadableEntryIsLeftForTheReaderToReport) {
    TempFolder exe, user;
    Write(exe / "Config.ini", DefaultConfigIniText());
    // A folder under the file's name exists but cannot be read as a file, even with full rights.
    std::filesystem::create_directory(user / "Config.ini");
    ASSERT_TRUE(SeedConfigIni(user.path(), exe.path()));
    EXPECT_TRUE(std::filesystem::is_directory(user / "Config.ini"));
    TestResponder responder;
    ReadConfigIni(user / "Config.ini");
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_NE(responder.lastText().find("Config.ini"), std::string::npos);
}

TEST(SeedConfigIni, AFolderThatCannotBeWrittenFails) {
    TempFolder exe;
    // The target folder is not created on demand; its absence makes the call return false.
    EXPECT_FALSE(SeedConfigIni(exe / "missing-folder", exe.path()));
}

}  // namespace
}  // namespace lumora
