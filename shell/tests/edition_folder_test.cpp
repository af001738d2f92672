// Each edition's program folder, and the take-over of the files that both editions once kept in
// the shared folder.
#include "shell/edition_folder.h"

#include "model/file_lock.h"
#include "model/project_file.h"
#include "model/tests/edition_fixture.h"
#include "model/tests/temp_folder.h"
#include "platform/message_box.h"
#include "shell/config_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {
namespace {

using testing::EditionTest;
using testing::TempFolder;

std::string Text(const std::string& path) {
    const auto bytes = testing::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Other(Edition edition) { return edition == Edition::Telvik ? "Mardun" : "Telvik"; }

// def.txt as the given edition writes it, with a rung comment to tell it by.
std::string DefTextOf(Edition edition, const std::string& mark) {
    const Edition running = Series().edition;
    SelectEdition(edition);
    ProgramModel m = gProgram;
    ResetProgramTables(m);
    m.gstrRungComments[0] = mark;
    std::string text = ProgramFileText(m);
    SelectEdition(running);
    return text;
}

// A shared folder as an earlier version left it: every file of the program folder in it.
struct OldSharedFolder {
    TempFolder root;
    std::string shared = root / "Lumora";
    std::string exe = root / "lib";
    std::string def;
    OldSharedFolder(Edition writer, const std::string& mark) {
        ::mkdir(shared.c_str(), 0700);
        ::mkdir(exe.c_str(), 0755);
        Write(exe + "/Config.ini", DefaultConfigIniText() + "// shipped\r\n");
        def = DefTextOf(writer, mark);
        Write(shared + "/def.txt", def);
        for (const char* name : {"Config.ini", "LAD.LAD", "RET.LAD", "x.txt"})
            Write(shared + "/" + name, std::string(name) + " of " + mark);
    }
    std::string Own(const std::string& edition) const {
        const std::string own = shared + "/" + edition;
        ::mkdir(own.c_str(), 0700);
        return own;
    }
};

class EditionFolderTest : public EditionTest {
protected:
    std::string name() const { return telvik() ? "Telvik" : "Mardun"; }
};

TEST_P(EditionFolderTest, EachEditionHasAFolderOfItsOwnInTheSharedFolder) {
    TempFolder folder;
    const std::string exe = folder / "bin", config = folder / "config";
    ASSERT_EQ(0, ::mkdir(exe.c_str(), 0755));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // A private build folder and a shared installation: the edition's folder in the shared one.
    EXPECT_EQ(SharedProgramFolder(exe), exe);
    EXPECT_EQ(ProgramFolder(exe), exe + "/" + name());
    const std::string marker = exe + "/" + std::string(kInstalledMarkerName);
    Write(marker, "");
    EXPECT_EQ(SharedProgramFolder(exe), config + "/Lumora");
    const std::string own = ProgramFolder(exe);
    EXPECT_EQ(own, config + "/Lumora/" + name());
    struct stat st {};
    ASSERT_EQ(0, ::stat(own.c_str(), &st));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Both editions side by side: nothing of the program folder is the other's.
    gstrProgramFolder = own;
    const std::string image = GetImageFileName("");
    const std::string def = DefFilePathIn(gstrProgramFolder), ini = ConfigIniPath();
    SelectEdition(telvik() ? Edition::Mardun : Edition::Telvik);
    const std::string otherOwn = ProgramFolder(exe);
    EXPECT_EQ(otherOwn, config + "/Lumora/" + Other(GetParam()));
    gstrProgramFolder = otherOwn;
    EXPECT_NE(GetImageFileName(""), image);
    EXPECT_NE(DefFilePathIn(gstrProgramFolder), def);
    EXPECT_NE(ConfigIniPath(), ini);
    SelectEdition(GetParam());
    // An edition folder others can write is never taken.
    ::chmod(own.c_str(), 0777);
    EXPECT_EQ(ProgramFolder(exe), "");
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(EditionOfLayoutLine, TellsTheEditionsApartAsTheReadersDo) {
    struct Case {
        const char* line;
        bool known;
        Edition edition;
    };
    const Case cases[] = {
        {"VERSION-1.5.7 : 2.0.1", true, Edition::Telvik},
        {"VERSION-1.1.21 : 1.0.0", true, Edition::Mardun},
        {"VERSION-VERSION-1.5.7", true, Edition::Telvik},
        {" 1 ", false, Edition::Telvik},  // the oldest layout: either edition
        {"", false, Edition::Telvik},
        {"VERSION-9.9.9", false, Edition::Telvik},
        {"VERSION-", false, Edition::Telvik},
    };
    for (const Case& c : cases) {
        Edition edition = c.edition == Edition::Telvik ? Edition::Mardun : Edition::Telvik;
        EXPECT_EQ(EditionOfLayoutLine(c.line, edition), c.known) << c.line;
        if (c.known) {
            EXPECT_EQ(edition, c.edition) << c.line;
        }
    }
    // What each edition's writer puts in the first line.
    for (Edition writer : {Edition::Telvik, Edition::Mardun}) {
        const std::string text = DefTextOf(writer, "mark");
        Edition edition{};
        ASSERT_TRUE(EditionOfLayoutLine(text.substr(0, text.find("\r\n")), edition));
        EXPECT_EQ(edition, writer);
    }
}

// The edition that wrote def.txt takes every file over; the other one starts afresh, before or
// after it.
TEST_P(EditionFolderTest, TheEditionThatWroteDefTxtTakesTheSharedFilesOver) {
    for (bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "the other edition starts first" : "the writer starts first");
        OldSharedFolder old(GetParam(), "mine");
        const std::string own = old.Own(name()), other = old.Own(Other(GetParam()));
        auto startOther = [&] {
            SelectEdition(telvik() ? Edition::Mardun : Edition::Telvik);
            PrepareProgramFolder(other, old.exe);
            SelectEdition(GetParam());
            EXPECT_EQ(Text(other + "/Config.ini"), Text(old.exe + "/Config.ini")) << "a first start";
            for (const char* name : {"def.txt", "LAD.LAD", "RET.LAD", "x.txt"})
                EXPECT_FALSE(Exists(other + "/" + name));
        };
        if (otherFirst) startOther();
        TestResponder responder;
        PrepareProgramFolder(own, old.exe);
        EXPECT_TRUE(responder.shown().empty()) << responder.lastText();
        EXPECT_EQ(Text(own + "/def.txt"), old.def);
        for (const char* name : {"Config.ini", "LAD.LAD", "RET.LAD", "x.txt"}) {
            EXPECT_EQ(Text(own + "/" + name), std::string(name) + " of mine");
            EXPECT_FALSE(Exists(old.shared + "/" + name)) << name;
        }
        EXPECT_FALSE(Exists(old.shared + "/def.txt"));
        if (!otherFirst) startOther();
        // Once is all: the next start finds its own files and leaves them.
        Write(own + "/Config.ini", "changed since");
        PrepareProgramFolder(own, old.exe);
        EXPECT_EQ(Text(own + "/Config.ini"), "changed since");
    }
}

// A start cut short after some files moved: the next start moves the rest and replaces nothing.
TEST_P(EditionFolderTest, AStartCutShortIsFinishedByTheNextAndReplacesNothing) {
    OldSharedFolder old(GetParam(), "mine");
    const std::string own = old.Own(name());
    ASSERT_EQ(0, ::rename((old.shared + "/Config.ini").c_str(), (own + "/Config.ini").c_str()));
    Write(own + "/LAD.LAD", "newer LAD.LAD");
    TestResponder responder;
    EXPECT_TRUE(TakeOverSharedFiles(old.shared, own));
    EXPECT_TRUE(responder.shown().empty()) << responder.lastText();
    EXPECT_EQ(Text(own + "/Config.ini"), "Config.ini of mine");
    EXPECT_EQ(Text(own + "/LAD.LAD"), "newer LAD.LAD");
    EXPECT_EQ(Text(old.shared + "/LAD.LAD"), "LAD.LAD of mine") << "a file that would replace one stays";
    EXPECT_EQ(Text(own + "/RET.LAD"), "RET.LAD of mine");
    EXPECT_EQ(Text(own + "/def.txt"), old.def);
}

// A move that fails leaves def.txt (and so the take-over) for the next start, and says so.
TEST_P(EditionFolderTest, AMoveThatFailsIsShownAndKeepsDefTxtWhereItIs) {
    OldSharedFolder old(GetParam(), "mine");
    const std::string own = old.root / "not-a-folder";
    Write(own, "");
    TestResponder responder;
    EXPECT_FALSE(TakeOverSharedFiles(old.shared, own));
    ASSERT_FALSE(responder.shown().empty());
    EXPECT_TRUE(responder.anyContains(old.shared + "/Config.ini")) << responder.lastText();
    EXPECT_EQ(Text(old.shared + "/def.txt"), old.def);
    EXPECT_EQ(Text(old.shared + "/Config.ini"), "Config.ini of mine");
}

// Without a def.txt that names its writer, the shared Config.ini is of neither edition for sure:
// each edition starts from a copy of it, and everything else stays.
TEST_P(EditionFolderTest, ASharedConfigIniOfNoKnownWriterIsCopiedToEachEdition) {
    enum Kind { None, Oldest, Fifo, Folder };
    for (Kind kind : {None, Oldest, Fifo, Folder}) {
        SCOPED_TRACE(kind);
        OldSharedFolder old(GetParam(), "mine");
        const std::string def = old.shared + "/def.txt";
        ::unlink(def.c_str());
        if (kind == Oldest) Write(def, " 1 \r\n");
        if (kind == Fifo) {
            ASSERT_EQ(0, ::mkfifo(def.c_str(), 0600));
        }
        if (kind == Folder) {
            ASSERT_EQ(0, ::mkdir(def.c_str(), 0700));
        }
        for (const std::string& edition : {name(), Other(GetParam())}) {
            const std::string own = old.Own(edition);
            PrepareProgramFolder(own, old.exe);
            EXPECT_EQ(Text(own + "/Config.ini"), "Config.ini of mine");
            EXPECT_FALSE(Exists(own + "/def.txt"));
            EXPECT_FALSE(Exists(own + "/LAD.LAD"));
        }
        EXPECT_EQ(Text(old.shared + "/Config.ini"), "Config.ini of mine");
        EXPECT_EQ(Text(old.shared + "/LAD.LAD"), "LAD.LAD of mine");
    }
}

// In a build folder the shared folder is the programs' folder, whose Config.ini is the one the
// build put there and the editions once rewrote: the edition that did not write def.txt starts
// from the default file.
TEST_P(EditionFolderTest, InABuildFolderTheOtherEditionStartsFromTheDefaultFile) {
    OldSharedFolder old(telvik() ? Edition::Mardun : Edition::Telvik, "other's");
    const std::string own = old.Own(name());
    PrepareProgramFolder(own, old.shared);
    EXPECT_EQ(Text(own + "/Config.ini"), DefaultConfigIniText());
    EXPECT_EQ(Text(old.shared + "/Config.ini"), "Config.ini of other's");
    EXPECT_EQ(Text(old.shared + "/def.txt"), old.def);
}

INSTANTIATE_EDITIONS(EditionFolderTest);

}  // namespace
}  // namespace lumora
