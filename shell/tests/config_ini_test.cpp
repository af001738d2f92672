#include "shell/config_ini.h"

#include "editions/series.h"
#include "link/comm_settings.h"
#include "model/file_lock.h"
#include "model/program_image.h"
#include "model/tests/edition_fixture.h"
#include "model/tests/temp_folder.h"
#include "platform/message_box.h"
#include "strings/string_table.h"

#include <cstdlib>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace lumora;
using lumora::testing::EditionTest;
using lumora::testing::ReadBytes;
using lumora::testing::TempFolder;

namespace {

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text = "// Comments are written like this\r\n[APPLICATION SETTINGS]\r\n";
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

class ConfigIniTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        SetConfigDefaults();
        glngEthernetPort = 502;
        gstrIpAddress.clear();
        gintUsbDriverFlag = 0;
        gbytBaudIndex = gbytParityIndex = gbytStopIndex = 0;
    }
    void TearDown() override {
        SetConfigDefaults();
        EditionTest::TearDown();
    }
    std::string Read(const std::string& text) {
        std::string problems;
        ReadConfigText(text, problems);
        return problems;
    }
    TestResponder responder;
};

TEST_P(ConfigIniTest, ValueRules) {
    struct Case {
        const char* line;
        int32_t* target32;
        uint8_t* target8;
        long expected;
        bool telvikOnly, mardunOnly;
    };
    int32_t port = 0;
    (void)port;
    const Case cases[] = {
        {"ModbusID:= 0", nullptr, &gbytModbusId, 1, false, false},
        {"ModbusID:= 250", nullptr, &gbytModbusId, 250, true, false},
        {"ModbusID:= 250", nullptr, &gbytModbusId, 247, false, true},
        {"ModbusID:= 247", nullptr, &gbytModbusId, 247, false, false},
        {"BaudRate:= 7", nullptr, &gbytBaudIndex, 0, false, false},
        {"BaudRate:= 5", nullptr, &gbytBaudIndex, 5, false, false},
        {"Parity:= 3", nullptr, &gbytParityIndex, 0, false, false},
        {"Parity:= 2", nullptr, &gbytParityIndex, 2, false, false},
        {"StopBit:= 2", nullptr, &gbytStopIndex, 0, false, false},
        {"StopBit:= 1", nullptr, &gbytStopIndex, 1, false, false},
        {"Port:=3", &gintPortSelection, nullptr, 0, false, false},  // the blank is missing: "3" is lost
        {"Port:=13", &gintPortSelection, nullptr, 3, false, false},
        {"Port:= 3", &gintPortSelection, nullptr, 3, false, false},
        {"port:= 4", &gintPortSelection, nullptr, 4, false, false},
        {"   PORT:= 6   ", &gintPortSelection, nullptr, 6, false, false},
        {"// Port:= 5", &gintPortSelection, nullptr, 1, false, false},  // a comment: the default stays
        {"Port:= -32765", &gintPortSelection, nullptr, -32765, false, false},
        {"Port:= 2.5", &gintPortSelection, nullptr, 2, false, false},  // halves to the even neighbour
        {"Port:= 3.5", &gintPortSelection, nullptr, 4, false, false},
        {"Port:= 7x", &gintPortSelection, nullptr, 7, false, false},
        {"Ethernet Port:= 5020", &glngEthernetPort, nullptr, 5020, false, false},
        {"LanguageDlg:= 1", nullptr, &gbytLanguageDlg, 1, false, false},
    };
    for (const Case& c : cases) {
        if ((c.telvikOnly && !telvik()) || (c.mardunOnly && telvik())) continue;
        SetConfigDefaults();
        gbytBaudIndex = gbytParityIndex = gbytStopIndex = 9;
        EXPECT_EQ(Read(Lines({c.line})), "") << c.line;
        const long actual = c.target32 != nullptr ? *c.target32 : *c.target8;
        EXPECT_EQ(actual, c.expected) << c.line;
    }
}

TEST_P(ConfigIniTest, EndianAndLanguage) {
    struct Case {
        const char* line;
        bool bigEndian;
        int16_t language;
    } cases[] = {
        {"Endian:= 0", false, 0},      {"Endian:= 2", true, 0},         {"// nothing", true, 0},
        {"Language:= 900", true, 900}, {"Language:= 2700", true, 2700}, {"Language:= 1800", true, 1800},
        {"Language:= 500", true, 0},   {"Language:= -900", true, 0},
    };
    for (const auto& c : cases) {
        SetConfigDefaults();
        EXPECT_EQ(Read(Lines({c.line})), "") << c.line;
        EXPECT_EQ(gblnBigEndian, c.bigEndian) << c.line;
        EXPECT_EQ(gintLanguageBase, c.language) << c.line;
    }
}

TEST_P(ConfigIniTest, OneBadValueIsReportedAndTheRestIsStillRead) {
    const std::string problems =
        Read(Lines({"LanguageDlg:= 1", "Language:= 900", "ModbusID:= 300", "Port:= 1000", "Value:= 1", "BaudRate:= 3",
                    "StrBaudRate:= 1200", "Parity:= abc", "StrParity:= EVEN", "StopBit:= 1"}));
    EXPECT_NE(problems.find("ModbusID"), std::string::npos) << problems;
    EXPECT_NE(problems.find("Parity"), std::string::npos) << problems;
    EXPECT_EQ(gbytModbusId, 254) << "the bad value is skipped";
    EXPECT_EQ(gbytParityIndex, 0);
    EXPECT_EQ(gbytLanguageDlg, 1);
    EXPECT_EQ(gintLanguageBase, 900);
    EXPECT_EQ(gintPortSelection, 1000);
    EXPECT_EQ(gintUsbDriverFlag, 1);
    EXPECT_EQ(gbytBaudIndex, 3);
    EXPECT_EQ(gstrBaudRate, "1200");
    EXPECT_EQ(gstrParity, "even") << "values are read in lower case";
    EXPECT_EQ(gbytStopIndex, 1);
    EXPECT_NE(Read(Lines({"Port:= 40000"})), "") << "outside 16 bits";
    EXPECT_NE(Read(Lines({"BaudRate:= 256"})), "");
}

TEST_P(ConfigIniTest, FirstLineThatHoldsAKeyWins) {
    Read(Lines({"Ethernet Port:= 502", "Port:= 3"}));
    EXPECT_EQ(gintPortSelection, 502) << "Port:= is found in the Ethernet Port line first";
    EXPECT_EQ(glngEthernetPort, 502);
    Read(Lines({"Port:= 8, ModbusID:= 9"}));  // a comma ends an item
    EXPECT_EQ(gintPortSelection, 8);
    EXPECT_EQ(gbytModbusId, 9);
}

TEST_P(ConfigIniTest, FileWithoutTheSectionKeepsTheDefaults) {
    gintPortSelection = 17;
    SetConfigDefaults();
    EXPECT_EQ(Read("Port:= 9\r\nModbusID:= 7\r\n"), "");
    EXPECT_EQ(gintPortSelection, 1);
    EXPECT_EQ(gbytModbusId, 254);
    Read("[application settings]\r\nPort:= 9\r\n");
    EXPECT_EQ(gintPortSelection, 9) << "the section line is compared without regard to case";
}

TEST_P(ConfigIniTest, MissingFileShowsAnErrorAndGivesTheDefaults) {
    TempFolder folder;
    gintPortSelection = 5;
    gblnBigEndian = false;
    gintLanguageBase = 900;
    ReadConfigIni(folder / "Config.ini");
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(gintPortSelection, 1);
    EXPECT_EQ(gbytModbusId, 254);
    EXPECT_TRUE(gblnBigEndian);
    EXPECT_EQ(gintLanguageBase, 0);
    EXPECT_EQ(gbytLanguageDlg, 0);
}

TEST_P(ConfigIniTest, WrittenFileHas55LinesAndReadsBack) {
    TempFolder folder;
    const std::string path = folder / "Config.ini";
    gbytLanguageDlg = 1;
    gintLanguageBase = 1800;
    gblnBigEndian = false;
    gbytModbusId = 17;
    gintPortSelection = 0x8003;  // USB cable on COM 3
    glngEthernetPort = 502;
    gstrIpAddress = "192.168.1.20";
    gintUsbDriverFlag = 1;
    gbytBaudIndex = 2;
    gstrBaudRate = "2400";
    gbytParityIndex = 1;
    gstrParity = "Even";
    gbytStopIndex = 1;
    gstrStopBits = "2";
    ASSERT_TRUE(WriteConfigIni(path));
    const auto first = ReadBytes(path);
    ASSERT_TRUE(WriteConfigIni(path));
    EXPECT_EQ(ReadBytes(path), first) << "writing twice gives identical files";
    const std::string text(first.begin(), first.end());
    size_t lines = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
    EXPECT_EQ(lines, 55u);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    EXPECT_NE(text.find("\r\nPort:= -32765\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nEndian:= 0\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n") << "line 55 is empty";
    EXPECT_EQ(text.substr(0, 35), "// Comments are written like this\r\n");
    EXPECT_NE(text.find("// First Time USB Driver Installation Setting \r\n"), std::string::npos);

    SetConfigDefaults();
    gstrIpAddress.clear();
    gbytBaudIndex = gbytParityIndex = gbytStopIndex = 0;
    ReadConfigIni(path);
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(gbytLanguageDlg, 1);
    EXPECT_EQ(gintLanguageBase, 1800);
    EXPECT_FALSE(gblnBigEndian);
    EXPECT_EQ(gbytModbusId, 17);
    EXPECT_EQ(gintPortSelection, -32765);
    EXPECT_EQ(glngEthernetPort, 502);
    EXPECT_EQ(gstrIpAddress, "192.168.1.20");
    EXPECT_EQ(gintUsbDriverFlag, 1);
    EXPECT_EQ(gbytBaudIndex, 2);
    EXPECT_EQ(gbytParityIndex, 1);
    EXPECT_EQ(gstrParity, "even");
    EXPECT_EQ(gbytStopIndex, 1);
    EXPECT_EQ(gstrStopBits, "2");
    ASSERT_TRUE(WriteConfigIni(path));
    const auto again = ReadBytes(path);
    EXPECT_EQ(std::string(again.begin(), again.end()).find("Port:= -32765"), text.find("Port:= -32765"));
}

TEST_P(ConfigIniTest, WriteFailureIsShownAndReturnsFalse) {
    TempFolder folder;
    EXPECT_FALSE(WriteConfigIni(folder / "missing/Config.ini"));
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST(ProgramFolder, ExecutableFolderOnlyWhenPrivate) {
    TempFolder folder;
    const std::string exe = folder / "bin", config = folder / "config";
    ASSERT_EQ(0, ::mkdir(exe.c_str(), 0755));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(ProgramFolder(exe), exe);
    ::chmod(exe.c_str(), 0775);
    EXPECT_EQ(ProgramFolder(exe), config + "/Lumora") << "a folder its group can write is not used";
    struct stat st {};
    ASSERT_EQ(0, ::stat((config + "/Lumora").c_str(), &st));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ProgramFolder(folder / "nowhere"), config + "/Lumora");
    ::chmod((config + "/Lumora").c_str(), 0777);
    EXPECT_EQ(ProgramFolder(exe), "") << "never a folder others can write";
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(ProgramFolder, NeverTheFolderOfASharedInstallation) {
    TempFolder folder;
    const std::string exe = folder / "lib", config = folder / "config";
    ASSERT_EQ(0, ::mkdir(exe.c_str(), 0755));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_FALSE(IsSharedInstallation(exe));
    ASSERT_EQ(ProgramFolder(exe), exe) << "a private folder of the user's own";
    // The installation's marker: even its owner (root, for a package) keeps the files at home.
    const std::string marker = exe + "/" + std::string(kInstalledMarkerName);
    ASSERT_EQ(0, ::close(::open(marker.c_str(), O_CREAT | O_WRONLY, 0644)));
    EXPECT_TRUE(IsSharedInstallation(exe));
    EXPECT_EQ(ProgramFolder(exe), config + "/Lumora");
    // A folder of that name is no marker.
    ASSERT_EQ(0, ::unlink(marker.c_str()));
    ASSERT_EQ(0, ::mkdir(marker.c_str(), 0755));
    EXPECT_EQ(ProgramFolder(exe), exe);
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(ConfigIniPath, InTheProgramFolder) {
    const std::string saved = gstrProgramFolder;
    gstrProgramFolder = "/opt/lumora";
    EXPECT_EQ(ConfigIniPath(), "/opt/lumora/Config.ini");
    gstrProgramFolder = saved;
}

INSTANTIATE_EDITIONS(ConfigIniTest);

}  // namespace
