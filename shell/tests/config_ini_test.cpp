/*
 * Checks how Config.ini is read into the global settings, written from them and located on disk.
 * Lines builds a file text, Read passes it to ReadConfigText and returns the reported problems,
 * and the test then inspects the globals; the writer tests go through ConfigIniText or
 * WriteConfigIni and read the result back. Because the settings outlive a test, the fixture resets
 * them before and after, and several tests first plant values that the expected result has to
 * replace. The ProgramFolder tests do without the fixture: they point XDG_CONFIG_HOME into a
 * temporary folder and vary permissions and files there.
 */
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

// The section line is part of every text built here because the reader ignores keys in a file
// without it. Lines end in CR LF, as in the file the program writes.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text = "// Comments are written like this\r\n[APPLICATION SETTINGS]\r\n";
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// Runs the tests under both editions, since some results differ: telvik() tells which one is
// current.
class ConfigIniTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        SetConfigDefaults();
        // These settings are put to known values by hand, so a test does not depend on what ran
        // before it. Tests that omit the serial keys rely on baud index 0 and a default
        // SerialLine.
        glngEthernetPort = 502;
        gstrIpAddress.clear();
        gintUsbDriverFlag = 0;
        gCommSettings.baudIndex = 0;
        gCommSettings.line = SerialLine{};
    }
    // The defaults go back before the base class ends the edition, so later tests do not inherit
    // this test's settings.
    void TearDown() override {
        SetConfigDefaults();
        EditionTest::TearDown();
    }
    // An empty result means that no value was reported as unusable. A value that is merely pulled
    // into range is not reported, so tests check the globals as well.
    std::string Read(const std::string& text) {
        std::string problems;
        ReadConfigText(text, problems);
        return problems;
    }
    // Records the message boxes of the running test. The test framework builds a new fixture
    // object for each test, so counts of shown() start at zero.
    TestResponder responder;
};

// Every case must read without a reported problem, including those whose value is changed: ID 0
// becomes 1, baud index 7 becomes 0, and ID 250 becomes 247 in the Mardun edition while Telvik
// keeps it.
TEST_P(ConfigIniTest, ValueRules) {
    // Exactly one of the two targets is set in a case, matching the width of the setting; the
    // other is null. With both edition flags false the case runs in both editions.
    struct Case {
        const char* line;
        int32_t* target32;
        uint8_t* target8;
        long expected;
        bool telvikOnly, mardunOnly;
    };
    int32_t port = 0;
    (void)port;
    // The character straight after ":=" is dropped, whatever it is. "Port:= 3" loses its blank and
    // gives 3, "Port:=13" loses the 1 and also gives 3, and "Port:=3" has nothing left, which
    // reads as 0.
    const Case cases[] = {
        {"ModbusID:= 0", nullptr, &gbytModbusId, 1, false, false},
        {"ModbusID:= 250", nullptr, &gbytModbusId, 250, true, false},
        {"ModbusID:= 250", nullptr, &gbytModbusId, 247, false, true},
        {"ModbusID:= 247", nullptr, &gbytModbusId, 247, false, false},
        {"BaudRate:= 7", nullptr, &gCommSettings.baudIndex, 0, false, false},
        {"BaudRate:= 5", nullptr, &gCommSettings.baudIndex, 5, false, false},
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
        // No case expects 9, so the 0 for "BaudRate:= 7" has to come from the reader and not from
        // a value left standing.
        gCommSettings.baudIndex = 9;
        EXPECT_EQ(Read(Lines({c.line})), "") << c.line;
        const long actual = c.target32 != nullptr ? *c.target32 : *c.target8;
        EXPECT_EQ(actual, c.expected) << c.line;
    }
}

// The serial settings: the index keys decide, with the Part's range rules; the texts count
// where the index is missing or names no list entry. Every spelling the program ever wrote
// ("None" in the first shipped file, "NONE" from the dialog, "none" after a read and a write)
// reads as the same setting.
TEST_P(ConfigIniTest, SerialSettingsInEverySpellingWritten) {
    // The arrays behind the initializer lists live as long as cases, because aggregate
    // initialization extends their lifetime. A constructor that took the list and stored it would
    // leave it dangling.
    struct Case {
        std::initializer_list<const char*> lines;
        uint8_t baudIndex;
        SerialLine line;
    } cases[] = {
        {{"BaudRate:= 0", "StrBaudRate:= 9600", "Parity:= 0", "StrParity:= None", "StopBit:= 0", "StrStopBit:= 1"},
         0,
         {9600, SerialParity::None, 8, 1}},
        {{"BaudRate:= 0", "StrBaudRate:= 9600", "Parity:= 0", "StrParity:= NONE", "StopBit:= 0", "StrStopBit:= 1"},
         0,
         {9600, SerialParity::None, 8, 1}},
        {{"BaudRate:= 0", "StrBaudRate:= 9600", "Parity:= 0", "StrParity:= none", "StopBit:= 0", "StrStopBit:= 1"},
         0,
         {9600, SerialParity::None, 8, 1}},
        {{"BaudRate:= 1", "StrBaudRate:= 4800", "Parity:= 1", "StrParity:= EVEN", "StopBit:= 1", "StrStopBit:= 2"},
         1,
         {4800, SerialParity::Even, 8, 2}},
        {{"BaudRate:= 1", "StrBaudRate:= 4800", "Parity:= 1", "StrParity:= Even", "StopBit:= 1", "StrStopBit:= 2"},
         1,
         {4800, SerialParity::Even, 8, 2}},
        {{"BaudRate:= 3", "StrBaudRate:= 1200", "Parity:= 2", "StrParity:= odd", "StopBit:= 0", "StrStopBit:= 1"},
         3,
         {1200, SerialParity::Odd, 8, 1}},
        // Out of range: parity 3 and stop bit 2 become the first entries; baud 7 becomes 0.
        {{"BaudRate:= 7", "StrBaudRate:= 9600", "Parity:= 3", "StopBit:= 2"}, 0, {9600, SerialParity::None, 8, 1}},
        // Baud indexes 4 and 5 stay, and the rate is the file's own.
        {{"BaudRate:= 5", "StrBaudRate:= 19200", "Parity:= 0", "StopBit:= 0"}, 5, {19200, SerialParity::None, 8, 1}},
        // No serial keys at all: the settings stay as they were.
        {{"Port:= 2"}, 0, {9600, SerialParity::None, 8, 1}},
    };
    for (const Case& c : cases) {
        // The last case has no serial keys and expects exactly these values to survive, so they
        // must be set anew before each read.
        gCommSettings.baudIndex = 0;
        gCommSettings.line = SerialLine{};
        EXPECT_EQ(Read(Lines(c.lines)), "") << *c.lines.begin();
        EXPECT_EQ(gCommSettings.baudIndex, c.baudIndex) << *c.lines.begin();
        EXPECT_EQ(gCommSettings.line, c.line) << *c.lines.begin();
    }
}

// StrBaudRate where BaudRate gives no index (the key search finds "BaudRate:= " in the
// StrBaudRate line itself when the file has no BaudRate line, and its value is then out of
// range): a rate of the list picks its entry; a rate of its own counts only beside an
// entry-less index (4, 5) and is not used otherwise. Either way the file written from the
// settings reads back as the same settings.
TEST_P(ConfigIniTest, BaudRateTextReadsBackAsWritten) {
    // problem tells whether the read must report something. It can be true although the settings
    // end up usable: in "StrBaudRate:= 4800" the BaudRate search takes 4800 as an index, which is
    // reported, and then the text picks entry 1 of the list.
    struct Case {
        std::initializer_list<const char*> lines;
        uint8_t baudIndex;
        uint32_t baudRate;
        bool problem;
    } cases[] = {
        {{"StrBaudRate:= 999"}, 0, 9600, true},
        {{"StrBaudRate:= 19200"}, 0, 9600, true},
        {{"StrBaudRate:= 4800"}, 1, 4800, true},
        {{"StrBaudRate:= 1200"}, 3, 1200, true},
        {{"StrBaudRate:= 2"}, 2, 2400, false},  // read as the index 2 as well
        {{"BaudRate:= x", "StrBaudRate:= 2400"}, 2, 2400, true},
        {{"BaudRate:= 0", "StrBaudRate:= 999"}, 0, 9600, false},
        {{"BaudRate:= 4", "StrBaudRate:= 999"}, 4, 999, false},
    };
    for (const Case& c : cases) {
        gCommSettings.baudIndex = 0;
        gCommSettings.line = SerialLine{};
        EXPECT_EQ(Read(Lines(c.lines)).empty(), !c.problem) << *c.lines.begin();
        EXPECT_EQ(gCommSettings.baudIndex, c.baudIndex) << *c.lines.begin();
        EXPECT_EQ(gCommSettings.line.baudRate, c.baudRate) << *c.lines.begin();
        // The copy is taken before the text is made and the globals are wiped, so the second read
        // is compared with the first one's result and not with itself. The index 4 case shows why
        // both fields count: its rate 999 can come back from StrBaudRate alone.
        const CommSettings read = gCommSettings;
        const std::string written = ConfigIniText();
        gCommSettings.baudIndex = 0;
        gCommSettings.line = SerialLine{};
        EXPECT_EQ(Read(written), "") << *c.lines.begin();
        EXPECT_EQ(gCommSettings.baudIndex, read.baudIndex) << *c.lines.begin() << ": read back as written";
        EXPECT_EQ(gCommSettings.line, read.line) << *c.lines.begin() << ": read back as written";
    }
}

// Endian acts as a flag: 0 clears it, 2 sets it, and without the key the default true stays.
// Language accepts the bases 900, 1800 and 2700 here; 500 and -900 give 0 without a reported
// problem.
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
        // Puts the language base back to 0, so the 1800 of one case cannot carry over into the
        // next.
        SetConfigDefaults();
        EXPECT_EQ(Read(Lines({c.line})), "") << c.line;
        EXPECT_EQ(gblnBigEndian, c.bigEndian) << c.line;
        EXPECT_EQ(gintLanguageBase, c.language) << c.line;
    }
}

// A value that does not fit its type is reported and skipped, and reading goes on with the next
// key. ModbusID 300 is too large for a byte and "abc" is no number, while the keys after them
// still take effect.
TEST_P(ConfigIniTest, OneBadValueIsReportedAndTheRestIsStillRead) {
    const std::string problems =
        Read(Lines({"LanguageDlg:= 1", "Language:= 900", "ModbusID:= 300", "Port:= 1000", "Value:= 1", "BaudRate:= 3",
                    "StrBaudRate:= 1200", "Parity:= abc", "StrParity:= EVEN", "StopBit:= 1"}));
    EXPECT_NE(problems.find("ModbusID"), std::string::npos) << problems;
    EXPECT_NE(problems.find("Parity"), std::string::npos) << problems;
    // 254 holds in both editions: Mardun lowers a 254 that it reads to 247, but here nothing
    // usable was read and the default stays.
    EXPECT_EQ(gbytModbusId, 254) << "the bad value is skipped";
    EXPECT_EQ(gbytLanguageDlg, 1);
    EXPECT_EQ(gintLanguageBase, 900);
    EXPECT_EQ(gintPortSelection, 1000);
    EXPECT_EQ(gintUsbDriverFlag, 1);
    EXPECT_EQ(gCommSettings.baudIndex, 3);
    EXPECT_EQ(gCommSettings.line, (SerialLine{1200, SerialParity::Even, 8, 2}))
        << "the unusable Parity index leaves the parity to StrParity";
    EXPECT_NE(Read(Lines({"Port:= 40000"})), "") << "outside 16 bits";
    // 256 does not fit the byte of the index and is reported, unlike 7, which fits and silently
    // becomes 0.
    EXPECT_NE(Read(Lines({"BaudRate:= 256"})), "");
}

// Keys are searched as plain text inside the lines, in file order, so a key that ends another key
// can match the longer one. Whoever reorders the written file must keep the Port line ahead of the
// Ethernet Port line, or the port selection reads back as 502.
TEST_P(ConfigIniTest, FirstLineThatHoldsAKeyWins) {
    Read(Lines({"Ethernet Port:= 502", "Port:= 3"}));
    EXPECT_EQ(gintPortSelection, 502) << "Port:= is found in the Ethernet Port line first";
    EXPECT_EQ(glngEthernetPort, 502);
    // The value of Port stops at the comma, and ModbusID is found although it does not begin the
    // line.
    Read(Lines({"Port:= 8, ModbusID:= 9"}));  // a comma ends an item
    EXPECT_EQ(gintPortSelection, 8);
    EXPECT_EQ(gbytModbusId, 9);
}

TEST_P(ConfigIniTest, FileWithoutTheSectionKeepsTheDefaults) {
    // 17 is neither the default 1 nor the 9 in the text, so the 1 expected below shows both that
    // the defaults were set and that the read changed nothing.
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
    // The three values differ from the defaults, and SetConfigDefaults is not called here:
    // ReadConfigIni itself has to restore them when the file is missing.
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
    // The setting is held in 32 bits but written as a signed 16-bit number: 0x8003 is 32771, and
    // 32771 - 65536 = -32765. It therefore reads back as -32765, with the same low 16 bits.
    gintPortSelection = 0x8003;  // USB cable on COM 3
    glngEthernetPort = 502;
    gstrIpAddress = "192.168.1.20";
    gintUsbDriverFlag = 1;
    SetSerialChoice(gCommSettings, 2, 1, 1);  // 2400 baud, even parity, 2 stop bits
    ASSERT_TRUE(WriteConfigIni(path));
    const auto first = ReadBytes(path);
    ASSERT_TRUE(WriteConfigIni(path));
    EXPECT_EQ(ReadBytes(path), first) << "writing twice gives identical files";
    const std::string text(first.begin(), first.end());
    size_t lines = 0;
    // Counts CR LF pairs, so a line that ended in LF alone would make the total fall short of 55.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
    EXPECT_EQ(lines, 55u);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    // The leading line break ties the match to the start of a line; without it the text could also
    // match inside another key's line.
    EXPECT_NE(text.find("\r\nPort:= -32765\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nEndian:= 0\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n") << "line 55 is empty";
    // The first line has 33 characters, and its CR LF makes 35.
    EXPECT_EQ(text.substr(0, 35), "// Comments are written like this\r\n");
    EXPECT_NE(text.find("// First Time USB Driver Installation Setting \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nBaudRate:= 2\r\nStrBaudRate:= 2400\r\n\r\n// Parity\r\nParity:= 1\r\nStrParity:= EVEN\r\n"
                        "\r\n// StopBit\r\nStopBit:= 1\r\nStrStopBit:= 2\r\n\r\n"),
              std::string::npos);
    // Kept before the globals are wiped, as the comparison after reading needs the values that
    // were written.
    const CommSettings written = gCommSettings;

    SetConfigDefaults();
    // The address and the serial settings are cleared by hand, so what the checks find in them
    // must come from the file.
    gstrIpAddress.clear();
    gCommSettings.baudIndex = 0;
    gCommSettings.line = SerialLine{};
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
    EXPECT_EQ(gCommSettings.baudIndex, written.baudIndex);
    EXPECT_EQ(gCommSettings.line, written.line) << "the serial settings read back are those written";
    ASSERT_TRUE(WriteConfigIni(path));
    const auto again = ReadBytes(path);
    EXPECT_EQ(std::string(again.begin(), again.end()).find("Port:= -32765"), text.find("Port:= -32765"));
    EXPECT_EQ(again, first) << "a file read and written again keeps its bytes";
}

// The file the program ships reads to the defaults and writes back byte for byte; its serial
// lines are those of 9600 baud, no parity, one stop bit.
TEST_P(ConfigIniTest, ShippedFileRoundTrips) {
    const std::string shipped = DefaultConfigIniText();
    EXPECT_NE(shipped.find("\r\nBaudRate:= 0\r\nStrBaudRate:= 9600\r\n"), std::string::npos);
    EXPECT_NE(shipped.find("\r\nParity:= 0\r\nStrParity:= NONE\r\n"), std::string::npos);
    EXPECT_NE(shipped.find("\r\nStopBit:= 0\r\nStrStopBit:= 1\r\n"), std::string::npos);
    // Starts from settings that differ from the shipped ones in rate, parity, stop bits and index,
    // so a key the reader passed over would show.
    gCommSettings.line = SerialLine{4800, SerialParity::Odd, 8, 2};
    gCommSettings.baudIndex = 1;
    EXPECT_EQ(Read(shipped), "");
    EXPECT_EQ(gCommSettings.line, SerialLine{});
    EXPECT_EQ(gCommSettings.baudIndex, 0);
    // The Mardun reader lowers the unset ID 254 to 247; nothing else changes.
    std::string expected = shipped;
    // 14 is the length of "ModbusID:= 254". The replacement is equally long, and every other byte
    // must still match.
    if (!telvik()) expected.replace(expected.find("ModbusID:= 254"), 14, "ModbusID:= 247");
    EXPECT_EQ(ConfigIniText(), expected);
}

// The parent folder does not exist, which makes the write fail whatever rights the test runs with.
TEST_P(ConfigIniTest, WriteFailureIsShownAndReturnsFalse) {
    TempFolder folder;
    EXPECT_FALSE(WriteConfigIni(folder / "missing/Config.ini"));
    EXPECT_EQ(responder.shown().size(), 1u);
}

// The folder beside the executable is used while nobody but its owner can write to it; otherwise
// the choice falls to the configuration folder. The expected paths name Telvik, so the test relies
// on that edition being selected when it starts.
TEST(ProgramFolder, ExecutableFolderOnlyWhenPrivate) {
    TempFolder folder;
    const std::string exe = folder / "bin", config = folder / "config";
    ASSERT_EQ(0, ::mkdir(exe.c_str(), 0755));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv may invalidate the text that getenv returned. Afterwards old
    // serves just to tell an unset variable from an empty one, which the restore at the end keeps
    // apart.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(ProgramFolder(exe), exe + "/Telvik");
    ::chmod(exe.c_str(), 0775);
    EXPECT_EQ(ProgramFolder(exe), config + "/Lumora/Telvik") << "a folder its group can write is not used";
    struct stat st {};
    // Neither config nor Lumora existed before, so ProgramFolder created them, and the new folder
    // must be open to its owner alone.
    ASSERT_EQ(0, ::stat((config + "/Lumora").c_str(), &st));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ProgramFolder(folder / "nowhere"), config + "/Lumora/Telvik");
    ::chmod((config + "/Lumora").c_str(), 0777);
    // Now both candidates can be written by others, the executable's folder by its group and
    // Lumora by everyone, and the empty string says that no folder is left.
    EXPECT_EQ(ProgramFolder(exe), "") << "never a folder others can write";
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// The mode of the executable's folder stays 0755 throughout, so the marker alone changes the
// answer.
TEST(ProgramFolder, NeverTheFolderOfASharedInstallation) {
    TempFolder folder;
    const std::string exe = folder / "lib", config = folder / "config";
    ASSERT_EQ(0, ::mkdir(exe.c_str(), 0755));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_FALSE(IsSharedInstallation(exe));
    ASSERT_EQ(ProgramFolder(exe), exe + "/Telvik") << "a private folder of the user's own";
    // The installation's marker: even its owner (root, for a package) keeps the files at home.
    const std::string marker = exe + "/" + std::string(kInstalledMarkerName);
    // A failed open gives -1, and closing -1 fails too, so this one check covers both calls.
    ASSERT_EQ(0, ::close(::open(marker.c_str(), O_CREAT | O_WRONLY, 0644)));
    EXPECT_TRUE(IsSharedInstallation(exe));
    EXPECT_EQ(ProgramFolder(exe), config + "/Lumora/Telvik");
    // A folder of that name is no marker.
    ASSERT_EQ(0, ::unlink(marker.c_str()));
    // The marker's name now belongs to a folder, so a test for mere existence would wrongly find a
    // shared installation.
    ASSERT_EQ(0, ::mkdir(marker.c_str(), 0755));
    EXPECT_EQ(ProgramFolder(exe), exe + "/Telvik");
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// The path is only put together from the global, so the folder need not exist. The global is
// restored for the tests that follow.
TEST(ConfigIniPath, InTheProgramFolder) {
    const std::string saved = gstrProgramFolder;
    gstrProgramFolder = "/opt/lumora";
    EXPECT_EQ(ConfigIniPath(), "/opt/lumora/Config.ini");
    gstrProgramFolder = saved;
}

// The TEST_P cases above run through this instantiation; the plain TEST cases do not depend on it.
INSTANTIATE_EDITIONS(ConfigIniTest);

}  // namespace
