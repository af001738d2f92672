/*
 * Checks the program file format from both ends: what the writer puts into each line, and what the
 * reader accepts, converts, cuts or refuses. Tests fill the global gProgram, turn it into text or
 * a file in a temporary folder, then read it back into the same model or into a copy and compare.
 * Fixture files stand for the older layouts, and their expected values come from small formulas
 * instead of stored tables. The fixture class puts the shared globals into a known state before
 * each test, because the model, the version string, the def.txt path and the hooks outlive a
 * single test.
 */
#include "model/project_file.h"
#include "platform/hook_testing.h"

#include "model/program_model.h"
#include "model/tests/edition_fixture.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace lumora;
using lumora::testing::EditionTest;
namespace fs = std::filesystem;

namespace {

const fs::path kData = LUMORA_MODEL_TEST_DATA;

// Binary mode keeps CR LF as two bytes, which the byte comparisons need. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int CountLines(std::string_view bytes) {
    int n = 0;
    for (char c : bytes) n += c == '\n';
    // A last line without its line feed still counts: "a\nb" gives 2, "a\n" gives 1 and empty
    // input gives 0.
    return n + (!bytes.empty() && bytes.back() != '\n');
}

std::string WithLfOnly(std::string bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays in the text.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out.push_back(bytes[i]);
    }
    return out;
}

// Owns a folder with a random number in its name for the life of one test and deletes it with its
// contents at the end.
class TempDir {
public:
    TempDir() {
        std::random_device r;
        path_ = fs::temp_directory_path() / ("lumora-projfile-" + std::to_string(r()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overloads keep the destructor from throwing. Owner rights are added
        // first, because a folder without them could not be emptied.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }
    // Counts the direct entries only, and a folder counts as one. The write tests use this to see
    // that nothing was left beside the target.
    int FileCount() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(path_)) ++n;
        return n;
    }

private:
    fs::path path_;
};

// Formulas of the fixtures (model/tests/data/make_fixtures.py).
int FixtureCell(int r, int c) {
    static const int rung0[12] = {73, 210, 133, 99, 211, 133, 128, 128, 133, 148, 81, 210};
    if (r == 0) return rung0[c];
    // One marked cell at the far end of the ladder shows a read that stops early or slips by a
    // cell, which a table ending in 128 would hide.
    if (r == 249 && c == 11) return 225;
    return 128;
}
// These formulas have to match the fixture generator. The remainder keeps each value within a
// byte; row and column weigh differently, so that swapped indexes show up.
int Ts(int k, int c) { return (k * 7 + c) % 256; }
int Timer(int k, int c) { return (k * 11 + c * 3) % 256; }
// The last counter value wraps: k = 15, c = 15 gives 240 + 15 + 1 = 256, stored as 0.
int Counter(int k, int c) { return (k * 16 + c + 1) % 256; }
int Analog(int k, int c) { return (k * 6 + c + 2) % 256; }
int Compare(int k, int c) { return (k * 7 + c + 3) % 256; }
int Hour(int k, int c) { return (k * 6 + c + 4) % 256; }
// Stays within the letters A to Z: k = 15, c = 35 gives 65 + 50 % 26 = 89, a "Y".
int SoftText(int k, int c) { return 65 + (k + c) % 26; }
int Scaling(int k, int c) { return (k * 13 + c + 5) % 256; }

// What the fixtures hold in common, whatever their layout.
void ExpectCommonFixtureContent(const ProgramModel& m, bool oldest) {
    // A failing ASSERT leaves only this helper, and the calling test goes on with its own checks.
    for (int r = 0; r < kRungCount; ++r) {
        for (int c = 0; c < kRungCells; ++c)
            ASSERT_EQ(m.gintLadderCells[CellIndex(r, c)], FixtureCell(r, c)) << r << "," << c;
    }
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 7; ++c) ASSERT_EQ(m.gbytTimeSwitchParams[k][c], Ts(k, c));
        for (int c = 0; c < 11; ++c) {
            // Column 2 is the timing mode. Its value depends on the fixture and, for the Mardun
            // layout, on the build that reads it, so the callers check it themselves.
            if (c != 2) {
                ASSERT_EQ(m.gbytTimerParams[k][c], Timer(k, c));
            }
        }
        for (int c = 0; c < 36; ++c) ASSERT_EQ(m.gbytSoftText[k][c], SoftText(k, c));
    }
    for (int k = 0; k < 12; ++k) {
        // Only five columns are common to the layouts; the sixth exists in the Telvik layout
        // alone.
        for (int c = 0; c < 5; ++c) ASSERT_EQ(m.gbytAnalogParams[k][c], Analog(k, c));
    }
    EXPECT_EQ(m.gstrInputComments[0], "  Start, \"green\" button");
    // The euro sign and the S with caron are in the file's code page but not in Latin-1, so a
    // conversion that merely copies byte values would fail here.
    EXPECT_EQ(m.gstrInputComments[1], "Caf\u00E9 \u00F3 \u20AC \u0160 \u00E6\u00DF");
    EXPECT_EQ(m.gstrInputComments[2], "");
    EXPECT_EQ(m.gstrInputComments[7], "I8");
    EXPECT_EQ(m.gstrInputCommentsC[7], "L8");
    EXPECT_EQ(m.gstrOutputComments[0], "Q1");
    EXPECT_EQ(m.gstrOutputCommentsC[3], "W4");
    EXPECT_EQ(m.gstrMarkerComments[15], "M16");
    EXPECT_EQ(m.gstrTimerComments[15], "T16");
    EXPECT_EQ(m.gstrCounterComments[0], "C1");
    EXPECT_EQ(m.gstrAnalogComments[11], "A12");
    EXPECT_EQ(m.gstrClockComments[0], "S1");
    EXPECT_EQ(m.gstrClockComments[15], "S16");
    EXPECT_EQ(m.gstrKeyComments[3], "Z4");
    EXPECT_EQ(m.gstrSoftTextComments[15], "X16");
    EXPECT_EQ(m.gstrRungComments[0], "First line\r\nSecond line");
    EXPECT_EQ(m.gstrRungComments[1], "");
    EXPECT_EQ(m.gstrRungComments[249], "Last rung");
    const char* info[9] = {"Conveyor", "A. Author", "3", "Approver", "2024-05-07", "shown", "six", "seven", "eight"};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m.gstrProjectInfo[k], info[k]);
    (void)oldest;
}

// A model with something other than its default in every table and text.
void FillEverything(ProgramModel& m, unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed, so a seed that fails can be run
    // again with the same values on any platform. The remainders below keep that property, which
    // the standard distributions do not promise.
    std::mt19937 rng(seed);
    auto byte = [&] { return static_cast<uint8_t>(rng() % 256); };
    // Spans the whole 16-bit range: a remainder of 0 gives -32768 and 65535 gives 32767.
    for (auto& cell : m.gintLadderCells) cell = static_cast<int16_t>(static_cast<int>(rng() % 65536) - 32768);
    for (auto& r : m.gbytTimerParams)
        for (auto& v : r) v = byte();
    for (auto& r : m.gbytCounterParams)
        for (auto& v : r) v = byte();
    for (auto& r : m.gbytTimeSwitchParams)
        for (auto& v : r) v = byte();
    for (auto& r : m.gbytAnalogParams)
        for (auto& v : r) v = byte();
    for (auto& r : m.gbytCompareParams)
        for (auto& v : r) v = byte();
    for (auto& r : m.gbytHourMeterParams)
        for (auto& v : r) v = byte();
    for (auto& r : m.gbytAnalogScaling)
        for (auto& v : r) v = byte();
    for (auto& r : m.gbytSoftText)
        for (auto& v : r) v = byte();
    const std::string samples[] = {
        "",
        "plain",
        "  leading spaces",
        "commas, and, more",
        "\"double\" \"quotes\"",
        "Pr\u00F3ba \u00D3",
        "\u00F3\u00D3 \u00E9\u00E8\u00EA \u00FC\u00DF \u20AC \u0160\u017D\u0152 \u201Cq\u201D",
        "trailing  ",
        "\u00FF\u00A0\u0081",
        "tab\there",
    };
    int k = 0;
    // Takes the ten samples in turn and adds a digit from 0 to 6. The pair repeats only after 70
    // texts, so neighbouring texts differ and a section read one line off is noticed. The digit
    // also means that the empty sample is stored as "0", for instance; really empty texts are set
    // by hand further down.
    auto text = [&](std::string& s) {
        s = samples[k % std::size(samples)] + std::to_string(k % 7);
        ++k;
    };
    for (auto* array : {m.gstrInputComments, m.gstrInputCommentsA, m.gstrInputCommentsB, m.gstrInputCommentsC}) {
        for (int i = 0; i < 8; ++i) text(array[i]);
    }
    for (auto* array : {m.gstrOutputComments, m.gstrOutputCommentsA, m.gstrOutputCommentsB, m.gstrOutputCommentsC,
                        m.gstrHourMeterComments, m.gstrKeyComments}) {
        for (int i = 0; i < 4; ++i) text(array[i]);
    }
    for (auto& s : m.gstrMarkerComments) text(s);
    for (auto* array : {m.gstrTimerComments, m.gstrCounterComments, m.gstrCompareComments, m.gstrClockComments,
                        m.gstrSoftTextComments}) {
        for (int i = 0; i < 16; ++i) text(array[i]);
    }
    for (auto& s : m.gstrAnalogComments) text(s);
    for (auto& s : m.gstrRungComments) {
        text(s);
        if (s.find("\u00FF") != std::string::npos)
            s = "rung ,\"quoted\", \u00E9";  // 0xFF is a rung comment's line break
    }
    // The layout test looks for exactly these comments on rungs 0, 1 and 249, so change them
    // together with it. The empty last one checks that an empty text still takes up a line.
    m.gstrRungComments[0] = "two\r\nlines";
    m.gstrRungComments[1] = "three\r\nline\r\ncomment";
    m.gstrRungComments[249] = "";
    for (auto& s : m.gstrProjectInfo) text(s);
    m.gstrProjectInfo[0] = "Footer text\r\nof two lines";  // kept on its line in the file
    m.gstrMarkerComments[5] = "";
    // Model 3 with modules 1, 0, 1 is written as " 3  1  0  1 ". The layout test expects that
    // line, and the bad-file cases search for it to replace parts of it.
    m.gintModel = 3;
    m.gintExtModules[0] = 1;
    m.gintExtModules[1] = 0;
    m.gintExtModules[2] = 1;
    m.gstrProgramName = "round trip.lx4";
    m.gstrProgramPath = "/tmp/round trip.lx4";
}

// Everything the edition's file holds, compared between two models.
void ExpectSameStoredContent(const ProgramModel& a, const ProgramModel& b, bool telvik) {
    // The tables are plain integer arrays without padding, so comparing their bytes compares each
    // value.
    EXPECT_EQ(0, std::memcmp(a.gintLadderCells, b.gintLadderCells, sizeof a.gintLadderCells));
    EXPECT_EQ(0, std::memcmp(a.gbytTimerParams, b.gbytTimerParams, sizeof a.gbytTimerParams));
    EXPECT_EQ(0, std::memcmp(a.gbytTimeSwitchParams, b.gbytTimeSwitchParams, sizeof a.gbytTimeSwitchParams));
    EXPECT_EQ(0, std::memcmp(a.gbytCompareParams, b.gbytCompareParams, sizeof a.gbytCompareParams));
    EXPECT_EQ(0, std::memcmp(a.gbytSoftText, b.gbytSoftText, sizeof a.gbytSoftText));
    // Only the columns that the edition's file stores are compared. In the Mardun build the later
    // columns are not in the file, so a filled model and one read back may differ there.
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < (telvik ? 16 : 6); ++c) ASSERT_EQ(a.gbytCounterParams[k][c], b.gbytCounterParams[k][c]);
    }
    for (int k = 0; k < 12; ++k) {
        for (int c = 0; c < (telvik ? 6 : 5); ++c) ASSERT_EQ(a.gbytAnalogParams[k][c], b.gbytAnalogParams[k][c]);
    }
    if (telvik) {
        EXPECT_EQ(0, std::memcmp(a.gbytHourMeterParams, b.gbytHourMeterParams, sizeof a.gbytHourMeterParams));
        EXPECT_EQ(0, std::memcmp(a.gbytAnalogScaling, b.gbytAnalogScaling, sizeof a.gbytAnalogScaling));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a.gstrHourMeterComments[i], b.gstrHourMeterComments[i]);
    }
    // Compares one group of texts item by item and names the group and index, since a bare text
    // mismatch would not tell which of the many arrays it came from.
    auto same = [](const std::string* x, const std::string* y, int n, const char* what) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(x[i], y[i]) << what << " " << i;
    };
    same(a.gstrInputComments, b.gstrInputComments, 8, "I");
    same(a.gstrInputCommentsA, b.gstrInputCommentsA, 8, "J");
    same(a.gstrInputCommentsB, b.gstrInputCommentsB, 8, "K");
    same(a.gstrInputCommentsC, b.gstrInputCommentsC, 8, "L");
    same(a.gstrOutputComments, b.gstrOutputComments, 4, "Q");
    same(a.gstrOutputCommentsA, b.gstrOutputCommentsA, 4, "U");
    same(a.gstrOutputCommentsB, b.gstrOutputCommentsB, 4, "V");
    same(a.gstrOutputCommentsC, b.gstrOutputCommentsC, 4, "W");
    same(a.gstrMarkerComments, b.gstrMarkerComments, 64, "M");
    same(a.gstrTimerComments, b.gstrTimerComments, 16, "T");
    same(a.gstrCounterComments, b.gstrCounterComments, 16, "C");
    same(a.gstrAnalogComments, b.gstrAnalogComments, 12, "A");
    same(a.gstrCompareComments, b.gstrCompareComments, 16, "P");
    same(a.gstrClockComments, b.gstrClockComments, 16, "clock");
    same(a.gstrKeyComments, b.gstrKeyComments, 4, "Z");
    same(a.gstrSoftTextComments, b.gstrSoftTextComments, 16, "X");
    same(a.gstrRungComments, b.gstrRungComments, kRungCount, "rung");
    same(a.gstrProjectInfo, b.gstrProjectInfo, kProjectInfoCount, "project");
    EXPECT_EQ(a.gintModel, b.gintModel);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.gintExtModules[k], b.gintExtModules[k]);
}

// Brings the shared globals to the same start for each test and supplies a private folder and the
// check for refused files.
class ProjectFileTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        // Both calls are needed, in this order. ResetProgram puts back the model, name and path
        // that NewProgram would keep; NewProgram then sets the edition's defaults, such as
        // Telvik's pulses 00001, which a later ResetProgram would turn back into 0.
        ResetProgram();
        NewProgram();
        // The version is part of the first line written, and several tests compare or replace that
        // line as a whole.
        gstrAppVersion = "1.6.16";
        // With no def.txt path set, a read leaves the program's name and path alone unless the
        // test names a def.txt itself.
        gstrDefFilePath.clear();
    }
    void TearDown() override {
        gstrDefFilePath.clear();
        // Listeners set by a test would otherwise be called by the ResetProgram of the next SetUp.
        gProgramModelHooks = {};
        EditionTest::TearDown();
    }
    // The message of a refused file, and the model left as it was.
    void ExpectRefused(const fs::path& file, TestResponder& responder, const std::string& before) {
        // The caller passes the model's text taken before the read. Comparing whole file texts
        // covers each stored value at once, so a reader that fills part of the model before it
        // fails is caught.
        EXPECT_FALSE(ReadProgramFile(file.string())) << file;
        ASSERT_EQ(responder.shown().size(), 1u) << file;
        EXPECT_EQ(responder.shown()[0].text, "Unable to open file." + file.string());
        EXPECT_EQ(responder.shown()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(responder.shown()[0].title, "Lumora") << "the application's title";
        EXPECT_EQ(ProgramFileText(gProgram), before) << "the model is untouched: " << file;
        // Lets the next refused file again expect exactly one message from the same responder.
        responder.clear();
    }
    TempDir dir_;
};

}  // namespace

// ---- Writing ---------------------------------------------------------------------------------

TEST_P(ProjectFileTest, WritesTheLayoutOfTheBuild) {
    FillEverything(gProgram, 1);
    const std::string text = ProgramFileText(gProgram);
    // The 16 lines more in the Telvik layout are 4 hour meters, 8 analog scalings and 4 hour-meter
    // comments. The shared part is 4 head lines, 250 rungs, 76 parameter lines, 16 soft texts, 208
    // element comments, 250 rung comments and 9 project texts, 813 in all.
    EXPECT_EQ(CountLines(text), telvik() ? 829 : 813);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), telvik() ? "VERSION-1.5.7 : 1.6.16" : "VERSION-1.1.21 : 1.6.16");
    // Every line ends in CR LF and no LF stands alone.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_EQ(text[i - 1], '\r') << i;
        }
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline takes away the LF, and the shortened substr takes away the CR before it. The loop
    // above has already shown that each LF has one.
    for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.size() - 1));
    EXPECT_EQ(lines[1], " 3  1  0  1 ");
    EXPECT_EQ(lines[2], "round trip.lx4");
    // Counters, analog blocks and the soft texts at the places of the layout.
    const std::string counterLine = lines[286];
    // Each number is written with a space on both sides, so a line holds two spaces per value: 16
    // counter values give 32 and 6 give 12.
    EXPECT_EQ(std::count(counterLine.begin(), counterLine.end(), ' '), (telvik() ? 16 : 6) * 2);
    const std::string analogLine = lines[302];
    EXPECT_EQ(std::count(analogLine.begin(), analogLine.end(), ' '), (telvik() ? 6 : 5) * 2);
    // The soft texts start four lines later in the Telvik layout because the hour meters come
    // before them.
    const int softText = telvik() ? 334 : 330;
    EXPECT_EQ(std::count(lines[softText].begin(), lines[softText].end(), ' '), 72);
    const int firstRungComment = telvik() ? 570 : 554;
    EXPECT_EQ(lines[firstRungComment], "two\xFFlines");
    // The literal is split because a hex escape takes in as many hex digits as follow, and the "c"
    // of "comment" is one.
    EXPECT_EQ(lines[firstRungComment + 1],
              "three\xFFline\xFF"
              "comment");
    EXPECT_EQ(lines[firstRungComment + 249], "");
    // A break in a project text is written as 0x0B, unlike the 0xFF of a rung comment.
    EXPECT_EQ(lines[firstRungComment + 250], "Footer text\x0Bof two lines");
    // The comment in the model is not changed by the write.
    EXPECT_EQ(gstrRungComments[0], "two\r\nlines");
}

TEST_P(ProjectFileTest, AnEmptyRungIsTwelveNumbersWithTwoSpacesBetween) {
    const std::string text = ProgramFileText(gProgram);
    std::string empty;
    // Joining " 128 " twelve times puts two spaces between neighbours and one at each end. The
    // line breaks around the searched text make sure that it is a whole line and not part of a
    // longer one.
    for (int i = 0; i < 12; ++i) empty += " 128 ";
    EXPECT_NE(text.find("\r\n" + empty + "\r\n"), std::string::npos);
}

TEST_P(ProjectFileTest, RoundTripGivesTheSameBytesAndEveryValue) {
    for (unsigned seed : {1u, 2u, 3u}) {
        FillEverything(gProgram, seed);
        const ProgramModel original = gProgram;
        const fs::path first = dir_ / "first.lx4", second = dir_ / "second.lx4";
        ASSERT_TRUE(WriteProgramFile(first.string()));

        // Puts the tables and texts back to defaults, so that what is compared below has come from
        // the file.
        NewProgram();
        // The file stores name and path too, and an ordinary read does not take them over. They
        // must equal the first write's values or the second file would differ in those two lines.
        gstrProgramName = original.gstrProgramName;
        gstrProgramPath = original.gstrProgramPath;
        TestResponder responder;
        ASSERT_TRUE(ReadProgramFile(first.string()));
        EXPECT_TRUE(responder.shown().empty());
        ExpectSameStoredContent(original, gProgram, telvik());
        // Writing again after the read also catches differences that the comparison by value
        // leaves out, such as spacing.
        ASSERT_TRUE(WriteProgramFile(second.string()));
        EXPECT_EQ(ReadBytes(first), ReadBytes(second)) << "seed " << seed;
    }
}

TEST_P(ProjectFileTest, TextLineBreaksOtherThanRungCommentsStayOnTheirLine) {
    gstrProjectInfo[0] = "line one\r\nline two";
    gstrProjectInfo[1] = "lone\nfeed and lone\rreturn";
    gstrMarkerComments[0] = "a\r\nb";
    gstrRungComments[2] = "lone\nfeed";
    const std::string text = ProgramFileText(gProgram);
    // The count stays that of a program without breaks; a raw line feed in any of these texts
    // would add a line and shift the sections after it.
    EXPECT_EQ(CountLines(text), telvik() ? 829 : 813);
    ProgramModel back = gProgram;
    // Works on a copy with cleared tables, so the texts checked below cannot be leftovers of the
    // model that was written.
    NewProgramTables(back);
    ASSERT_TRUE(ReadProgramText(text, back, false));
    EXPECT_EQ(back.gstrProjectInfo[0], "line one\r\nline two");
    EXPECT_EQ(back.gstrProjectInfo[1], "lone\r\nfeed and lone\r\nreturn") << "CR LF is the break in memory";
    EXPECT_EQ(back.gstrMarkerComments[0], "a\r\nb");
    EXPECT_EQ(back.gstrRungComments[2], "lone\r\nfeed");
    EXPECT_EQ(back.gstrProjectInfo[8], "");
}

// Each kind of text is held to the length of the box that shows it, with one warning; a text at
// its length is read as it stands, and a file of such texts reads and writes back byte for byte.
TEST_P(ProjectFileTest, TextsLongerThanTheirBoxesAreCutWithAWarning) {
    // One text to lengthen, with its limit. The pointers lead into the global model, so they stay
    // valid while NewProgram replaces the contents between the cases.
    struct Case {
        const char* what;
        std::string* text;
        size_t length;  // 0: read whole
        // Picks the counter in TextCuts that must go up. It is null for the texts kept whole,
        // whose cases leave the loop before it is used.
        int TextCuts::*kind;
    } cases[] = {
        {"rung comment", &gstrRungComments[0], kRungCommentLength, &TextCuts::rungComments},
        {"last rung comment", &gstrRungComments[kRungCount - 1], kRungCommentLength, &TextCuts::rungComments},
        {"input comment", &gstrInputComments[0], kElementCommentLength, &TextCuts::elementComments},
        {"module C output comment", &gstrOutputCommentsC[3], kElementCommentLength, &TextCuts::elementComments},
        {"marker comment", &gstrMarkerComments[63], kElementCommentLength, &TextCuts::elementComments},
        {"soft-text comment", &gstrSoftTextComments[15], kElementCommentLength, &TextCuts::elementComments},
        {"key comment", &gstrKeyComments[3], kElementCommentLength, &TextCuts::elementComments},
        {"footer project, printed whole", &gstrProjectInfo[0], 0, nullptr},
        {"footer date, printed whole", &gstrProjectInfo[4], 0, nullptr},
        {"stored project text", &gstrProjectInfo[8], 0, nullptr},
    };
    const fs::path file = dir_ / "long.lx4";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Texts without a limit are tried with 1000 characters, well above the 600 and 50 of the
        // limited ones.
        const size_t length = c.length ? c.length : 1000;
        // At its length: read as it stands, and the file comes back the same.
        NewProgram();
        *c.text = std::string(length, 'a');
        const std::string exact = ProgramFileText(gProgram);
        ProgramModel back = gProgram;
        NewProgramTables(back);
        TextCuts cuts;
        cuts.rungComments = 7;  // a read starts its count afresh
        ASSERT_TRUE(ReadProgramText(exact, back, false, &cuts));
        EXPECT_FALSE(cuts.any());
        EXPECT_EQ(ProgramFileText(back), exact);

        // Longer, through the file: cut to the length (a line break counts two and is never
        // split), every other text as it was, and the warning says so.
        *c.text = std::string(length - 1, 'b');
        // Without a limit nothing may be lost, so the expected text gets the same long tail as the
        // text that is written.
        if (c.length == 0) *c.text += "\r\n" + std::string(300000, 'c');
        // For a limited text the expected result is one character below the limit. With a limit of
        // 50, 49 letters and a CR LF make 51; the pair does not fit and is not split, so the 49
        // letters remain.
        const std::string expected = ProgramFileText(gProgram);
        *c.text = std::string(length - 1, 'b') + "\r\n" + std::string(300000, 'c');
        WriteBytes(file, ProgramFileText(gProgram));
        NewProgram();
        TestResponder responder;
        ASSERT_TRUE(ReadProgramFile(file.string()));
        EXPECT_EQ(ProgramFileText(gProgram), expected);
        // ReadProgramFile shows only the message, so the same bytes are read once more to get at
        // the counts behind it.
        ASSERT_TRUE(ReadProgramText(ReadBytes(file), back, false, &cuts));
        if (c.length == 0) {
            EXPECT_FALSE(cuts.any()) << "kept whole";
            EXPECT_TRUE(responder.shown().empty());
            continue;
        }
        // The matching counter is 1, and the sum of both being 1 shows that no other text was cut.
        EXPECT_EQ(cuts.*(c.kind), 1);
        EXPECT_EQ(cuts.rungComments + cuts.elementComments, 1);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, TextCutsWarning(cuts));
        EXPECT_EQ(responder.shown()[0].icon, MsgIcon::Exclamation);
    }
    // A lone CR counts as the line break it is written as: a file read at the lengths writes
    // back a file that reads the same.
    for (const auto& [text, length] : {std::pair{&gstrMarkerComments[0], kElementCommentLength},
                                       std::pair{&gstrRungComments[9], kRungCommentLength}}) {
        NewProgram();
        *text = "MARK";
        std::string bytes = ProgramFileText(gProgram);
        // The lone CR is put into the finished bytes because the writer would turn it into the
        // file's own line break. With a limit of 50 the text is 49 letters, a CR and one more
        // letter. If the CR counted as one character, the first read would keep a text that grows
        // when written and is cut by the second read.
        bytes.replace(bytes.find("MARK"), 4, std::string(length - 1, 'b') + "\rb");
        ProgramModel first = gProgram, second = gProgram;
        ASSERT_TRUE(ReadProgramText(bytes, first, false));
        const std::string written = ProgramFileText(first);
        ASSERT_TRUE(ReadProgramText(written, second, false));
        EXPECT_EQ(ProgramFileText(second), written) << length;
    }
    // TextCuts takes the rung count first and the element count second. The cases with 2 and 1
    // cover the plural and the singular wording.
    EXPECT_NE(TextCutsWarning({2, 3}).find("2 rung comments to 600 characters"), std::string::npos);
    EXPECT_NE(TextCutsWarning({1, 3}).find("1 rung comment to 600 characters"), std::string::npos);
    EXPECT_NE(TextCutsWarning({2, 3}).find("3 element comments to 50 characters"), std::string::npos);
}

TEST_P(ProjectFileTest, CharactersOutsideTheCodePageAreWrittenAsQuestionMarks) {
    gstrTimerComments[0] = "\u0141\u00F3d\u017A";  // "Łódź": only o-acute is in the code page
    const fs::path file = dir_ / "p.lx4";
    ASSERT_TRUE(WriteProgramFile(file.string()));
    NewProgram();
    ASSERT_TRUE(ReadProgramFile(file.string()));
    // One question mark stands for one character, not for each byte that the character takes in
    // memory.
    EXPECT_EQ(gstrTimerComments[0], "?\u00F3d?");
}

TEST_P(ProjectFileTest, AFailedWriteKeepsThePreviousFile) {
    const fs::path file = dir_ / "keep.lx4";
    WriteBytes(file, "previous content");
    // A filled program is far larger than the limit set below, so the write gets started and then
    // breaks off.
    FillEverything(gProgram, 4);
    // Limit the size of any file this process writes, so that the write fails part-way.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered. A process may raise that again up to the hard limit, which
    // the restore below depends on.
    small.rlim_cur = 4096;
    // Crossing the limit raises SIGXFSZ, which ends the process by default. It has to be ignored
    // before the limit is set; the write then returns an error that the code can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TestResponder responder;
    const bool written = WriteProgramFile(file.string());
    // Limit and handler are put back before the first check, since a failing ASSERT returns at
    // once and would leave the rest of the test run with the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].title, "Lumora");
    EXPECT_EQ(responder.shown()[0].buttons, MsgButtons::Ok);
    EXPECT_FALSE(responder.shown()[0].text.empty());
    EXPECT_EQ(ReadBytes(file), "previous content");
    EXPECT_EQ(dir_.FileCount(), 1) << "no temporary file is left behind";
}

TEST_P(ProjectFileTest, AWriteThatCannotReplaceTheTargetFailsCleanly) {
    TestResponder responder;
    // A folder stands where the file should go.
    fs::create_directories(dir_ / "taken.lx4" / "inside");
    EXPECT_FALSE(WriteProgramFile((dir_ / "taken.lx4").string()));
    // The inner folder shows that the failed write has not emptied or removed what stood at the
    // target.
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.lx4" / "inside"));
    // The folder itself is the one entry, so no temporary file lies beside it.
    EXPECT_EQ(dir_.FileCount(), 1);
    // A folder that does not exist, and an empty path.
    EXPECT_FALSE(WriteProgramFile((dir_ / "missing" / "x.lx4").string()));
    EXPECT_FALSE(WriteProgramFile(""));
    // Each of the three failures shows its own single message.
    EXPECT_EQ(responder.shown().size(), 3u);
}

TEST_P(ProjectFileTest, AWriteReplacesTheFileAndKeepsItsPermissions) {
    const fs::path file = dir_ / "perm.lx4";
    WriteBytes(file, "old");
    // This is mode 0640. A new file under the common umask of 022 would get 0644, so permissions
    // that are not carried over to the replaced file show up.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteProgramFile(file.string()));
    EXPECT_EQ(ReadBytes(file), ProgramFileText(gProgram));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir_.FileCount(), 1);
}

// ---- Reading the fixtures ----------------------------------------------------------------------

TEST_P(ProjectFileTest, ReadsTheTelvikLayoutInTheTelvikBuild) {
    TestResponder responder;
    // An open sets name and path before it reads. These values differ from whatever the file
    // stores, so the checks below notice if the read replaces them.
    gstrProgramName = "opened.lx4";
    gstrProgramPath = "/home/user/opened.lx4";
    int applied = 0;
    // The listener cannot capture the local counter, so it reaches it through a static pointer.
    // The pointer is assigned on its own line because a static's initializer runs only once, while
    // each edition's run has a new counter.
    static int* appliedCount;
    appliedCount = &applied;
    SoleListener(gProgramModelHooks.applyDeviceModel, [] { ++*appliedCount; });
    const fs::path file = kData / "telvik.lx4";
    if (!telvik()) {
        // The Mardun build knows no newer layout: refused before anything is read.
        EXPECT_FALSE(IsLoadableFileVersion(file.string()));
        ExpectRefused(file, responder, ProgramFileText(gProgram));
        EXPECT_EQ(applied, 0);
        return;
    }
    ASSERT_TRUE(ReadProgramFile(file.string()));
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(applied, 1) << "the device model read is shown";
    EXPECT_EQ(gintModel, 3);
    EXPECT_EQ(gintExtModules[0], 1);
    EXPECT_EQ(gintExtModules[1], 0);
    EXPECT_EQ(gintExtModules[2], 1);
    EXPECT_EQ(gstrProgramName, "opened.lx4") << "a file's stored name never replaces the one it was opened under";
    EXPECT_EQ(gstrProgramPath, "/home/user/opened.lx4");
    ExpectCommonFixtureContent(gProgram, false);
    for (int k = 0; k < 16; ++k) {
        // Rows 0 to 13 cover the fourteen Telvik timing modes, which are read without a shift;
        // rows 14 and 15 start again at 0.
        EXPECT_EQ(gbytTimerParams[k][2], k % 14);
        for (int c = 0; c < 16; ++c) EXPECT_EQ(gbytCounterParams[k][c], Counter(k, c));
        for (int c = 0; c < 7; ++c) EXPECT_EQ(gbytCompareParams[k][c], Compare(k, c));
    }
    for (int k = 0; k < 12; ++k) EXPECT_EQ(gbytAnalogParams[k][5], Analog(k, 5));
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 6; ++c) EXPECT_EQ(gbytHourMeterParams[k][c], Hour(k, c));
    }
    for (int k = 0; k < 8; ++k) {
        for (int c = 0; c < 13; ++c) EXPECT_EQ(gbytAnalogScaling[k][c], Scaling(k, c));
    }
    EXPECT_EQ(gstrMarkerComments[63], "M64");
    EXPECT_EQ(gstrCompareComments[15], "P16");
    EXPECT_EQ(gstrHourMeterComments[0], "H1");
    EXPECT_EQ(gstrHourMeterComments[3], "H4");
}

TEST_P(ProjectFileTest, ReadsTheMardunLayoutInBothBuilds) {
    TestResponder responder;
    // Keeps the new-program values to compare with the sections that this layout does not hold.
    const ProgramModel fresh = gProgram;
    const fs::path file = kData / "mardun.lx3";
    EXPECT_TRUE(IsLoadableFileVersion(file.string()));
    ASSERT_TRUE(ReadProgramFile(file.string()));
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(gintModel, 2);
    EXPECT_EQ(gintExtModules[1], 1);
    ExpectCommonFixtureContent(gProgram, false);
    // Rows 0 to 12 carry the thirteen Mardun modes. In the Telvik build row 3 stays 3, row 4
    // becomes 5 and row 12 becomes 13.
    for (int k = 0; k < 16; ++k) {
        const int mardunMode = k % 13;
        // The Telvik build has one timing mode more: Mardun modes 4 to 12 are Telvik modes 5 to 13.
        EXPECT_EQ(gbytTimerParams[k][2], telvik() && mardunMode > 3 ? mardunMode + 1 : mardunMode) << k;
        for (int c = 0; c < 6; ++c) EXPECT_EQ(gbytCounterParams[k][c], Counter(k, c));
        for (int c = 0; c < 7; ++c) EXPECT_EQ(gbytCompareParams[k][c], Compare(k, c));
    }
    EXPECT_EQ(gstrMarkerComments[63], "M64");
    EXPECT_EQ(gstrCompareComments[0], "P1");
    EXPECT_EQ(gstrClockComments[0], "S1") << "no hour-meter comments in this layout";
    if (telvik()) {
        // Sections the layout lacks keep their new-program values.
        for (int k = 0; k < 16; ++k) {
            // Columns 6 to 10 hold the pulses and 11 to 15 the units, one digit each, so the last
            // digit of each group is the 1.
            EXPECT_EQ(gbytCounterParams[k][10], 1) << "pulses 00001";
            EXPECT_EQ(gbytCounterParams[k][15], 1) << "units 00001";
            EXPECT_EQ(gbytCounterParams[k][6], 0);
        }
        for (int k = 0; k < 12; ++k) EXPECT_EQ(gbytAnalogParams[k][5], 0) << "sign 0";
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 6; ++c) EXPECT_EQ(gbytHourMeterParams[k][c], fresh.gbytHourMeterParams[k][c]);
            EXPECT_EQ(gstrHourMeterComments[k], "");
        }
        EXPECT_EQ(gbytHourMeterParams[0][1], 9) << "preset 99999";
        EXPECT_EQ(0, std::memcmp(gbytAnalogScaling, fresh.gbytAnalogScaling, sizeof gbytAnalogScaling));
        // The maximum fills columns 1 to 6 as 001000, which puts its 1 in column 3.
        for (int k = 0; k < 8; ++k) EXPECT_EQ(gbytAnalogScaling[k][3], 1) << "maximum 1000";
    }
}

TEST_P(ProjectFileTest, ReadsTheMardunModeShiftAtItsEdges) {
    std::string bytes = ReadBytes(kData / "mardun.lx3");
    // Timer lines are lines 271 to 286; k % 13 puts modes 0..12 and then 0..2 into them.
    ProgramModel m = gProgram;
    ASSERT_TRUE(ReadProgramText(bytes, m, false));
    // The shift exists only in the Telvik build; the Mardun build reads its own modes as they are.
    EXPECT_EQ(m.gbytTimerParams[3][2], 3);
    // The first mode that moves is 4. Row 13 holds mode 0 again and shows that the shift goes by
    // the mode, not by the row.
    EXPECT_EQ(m.gbytTimerParams[4][2], telvik() ? 5 : 4);
    EXPECT_EQ(m.gbytTimerParams[12][2], telvik() ? 13 : 12);
    EXPECT_EQ(m.gbytTimerParams[13][2], 0);
}

TEST_P(ProjectFileTest, ReadsTheOldestLayoutOfAShortFile) {
    TestResponder responder;
    const fs::path file = kData / "oldest_short.lx";
    const std::string bytes = ReadBytes(file);
    // The oldest layout has a short and a long form, told apart by the number of lines: up to 693
    // is short. This guards the fixture, so that the test really takes the short path.
    ASSERT_LE(CountLines(bytes), 693);
    EXPECT_TRUE(IsLoadableFileVersion(file.string()));
    // These two values lie in parts that the short layout does not store. They must survive, which
    // shows that the reader leaves such parts alone and does not reset them.
    gstrMarkerComments[20] = "kept";
    gbytCompareParams[0][3] = 9;
    ASSERT_TRUE(ReadProgramFile(file.string()));
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(gintModel, 1);
    EXPECT_EQ(gintExtModules[2], 1);
    ExpectCommonFixtureContent(gProgram, true);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(gbytTimerParams[k][2], k % 13) << "no mode shift for the oldest layout";
        // Counter: flags stay, the four old digits follow a leading 0.
        EXPECT_EQ(gbytCounterParams[k][0], Counter(k, 0));
        EXPECT_EQ(gbytCounterParams[k][1], 0);
        // Four digits move into a five-digit field behind the 0. For k = 8 they are 8, 9, 0, 1, so
        // columns 1 to 5 read 08901.
        for (int d = 0; d < 4; ++d) EXPECT_EQ(gbytCounterParams[k][2 + d], (k + d) % 10);
        if (telvik()) {
            // The old layout has no pulses or units, so both keep the 00001 of a new program.
            for (int c : {6, 7, 8, 9, 11, 12, 13, 14}) EXPECT_EQ(gbytCounterParams[k][c], 0);
            EXPECT_EQ(gbytCounterParams[k][10], 1);
            EXPECT_EQ(gbytCounterParams[k][15], 1);
        }
    }
    // No compare counters and no P comments: they keep what they had; 16 marker comments.
    EXPECT_EQ(gbytCompareParams[0][0], 128);
    EXPECT_EQ(gbytCompareParams[0][3], 9);
    EXPECT_EQ(gstrMarkerComments[15], "M16");
    // Comment 16 is the first one past the stored sixteen and has its empty default, while the
    // spoiled comment 20 keeps its text.
    EXPECT_EQ(gstrMarkerComments[16], "");
    EXPECT_EQ(gstrMarkerComments[20], "kept");
    EXPECT_EQ(gstrCompareComments[0], "");
    if (telvik()) {
        for (int k = 0; k < 12; ++k) EXPECT_EQ(gbytAnalogParams[k][5], 0);
    }
}

TEST_P(ProjectFileTest, ReadsTheOldestLayoutOfALongFile) {
    TestResponder responder;
    const fs::path file = kData / "oldest_long.lx";
    ASSERT_GT(CountLines(ReadBytes(file)), 693);
    ASSERT_TRUE(ReadProgramFile(file.string()));
    EXPECT_TRUE(responder.shown().empty());
    ExpectCommonFixtureContent(gProgram, true);
    for (int k = 0; k < 16; ++k) {
        // flags | operator x 16, a leading 0, the four digits, the operand byte.
        const int flags = (k % 2) * 8 | (k % 6) * 16;
        EXPECT_EQ(gbytCompareParams[k][0], flags) << k;
        EXPECT_EQ(gbytCompareParams[k][1], 0);
        // For k = 7 the digits are 8, 9, 0, 1, so the field with its leading 0 reads 08901.
        for (int d = 0; d < 4; ++d) EXPECT_EQ(gbytCompareParams[k][2 + d], (k + 1 + d) % 10);
        EXPECT_EQ(gbytCompareParams[k][6], (k * 17) % 256);
        EXPECT_EQ(gbytCounterParams[k][1], 0);
        EXPECT_EQ(gbytCounterParams[k][5], (k + 3) % 10);
    }
    EXPECT_EQ(gstrMarkerComments[31], "M32");
    EXPECT_EQ(gstrMarkerComments[32], "") << "32 marker comments in the oldest long layout";
    EXPECT_EQ(gstrCompareComments[0], "P1");
    EXPECT_EQ(gstrCompareComments[15], "P16");
}

TEST_P(ProjectFileTest, ReadsLinesEndingInLineFeedAlone) {
    for (const char* name : {"telvik.lx4", "mardun.lx3", "oldest_short.lx", "oldest_long.lx"}) {
        // The Mardun build refuses this layout, so there is nothing to compare.
        if (!telvik() && std::string(name) == "telvik.lx4") continue;
        const std::string crlf = ReadBytes(kData / name);
        // Both copies start from the same model, so the sections that a layout lacks are equal in
        // them and cannot cause a false difference.
        ProgramModel a = gProgram, b = gProgram;
        ASSERT_TRUE(ReadProgramText(crlf, a, false)) << name;
        ASSERT_TRUE(ReadProgramText(WithLfOnly(crlf), b, false)) << name;
        ExpectSameStoredContent(a, b, telvik());
        // And without a line end after the last line.
        std::string cut = crlf.substr(0, crlf.size() - 2);
        ProgramModel c = gProgram;
        ASSERT_TRUE(ReadProgramText(cut, c, false)) << name;
        EXPECT_EQ(c.gstrProjectInfo[8], "eight");
    }
}

TEST_P(ProjectFileTest, ExtraLinesAfterTheProjectStringsAreIgnored) {
    // The added lines leave the count above 693, so they do not change which form of the layout is
    // read.
    const std::string file = ProgramFileText(gProgram) + "extra\r\n 1 2 3\r\n";
    ProgramModel m = gProgram;
    EXPECT_TRUE(ReadProgramText(file, m, false));
}

TEST_P(ProjectFileTest, AShortVersionedFileHasNoCompareCounters) {
    // The build's own layout made short (at most 693 lines): two rungs a line, no compare
    // counters, 16 marker comments and no compare-counter comments.
    FillEverything(gProgram, 6);
    std::vector<std::string> lines;
    {
        std::istringstream in(ProgramFileText(gProgram));
        for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.size() - 1));
    }
    // 0-based first lines of the sections that change.
    const int compare = 314, afterCompare = 330, comments = telvik() ? 358 : 346, markers = comments + 48,
              timerComments = markers + 64, compareComments = timerComments + 44, afterP = compareComments + 16;
    // The four head lines stay as they are.
    std::vector<std::string> shortFile(lines.begin(), lines.begin() + 4);
    // Joins two rungs into one line of 24 numbers, which brings the ladder from 250 lines down to
    // 125.
    for (int r = 4; r < 254; r += 2) shortFile.push_back(lines[r] + lines[r + 1]);
    shortFile.insert(shortFile.end(), lines.begin() + 254, lines.begin() + compare);
    // Leaves out the compare counters and ends after the first 16 of the 64 marker comments.
    shortFile.insert(shortFile.end(), lines.begin() + afterCompare, lines.begin() + markers + 16);
    shortFile.insert(shortFile.end(), lines.begin() + timerComments, lines.begin() + compareComments);
    shortFile.insert(shortFile.end(), lines.begin() + afterP, lines.end());
    // The sections taken out make 125 + 16 + 48 + 16 = 205 lines, so the Telvik text drops from
    // 829 to 624 and the Mardun text from 813 to 608.
    ASSERT_LE(shortFile.size(), 693u);
    std::string text;
    for (const auto& l : shortFile) text += l + "\r\n";

    const ProgramModel original = gProgram;
    ProgramModel m = gProgram;
    // The cleared tables make it visible that the sections left out stay at their defaults and are
    // not filled from neighbouring lines.
    NewProgramTables(m);
    ASSERT_TRUE(ReadProgramText(text, m, false));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m.gbytCompareParams[k][0], 128) << "no compare counters are read";
    EXPECT_EQ(0, std::memcmp(m.gbytSoftText, original.gbytSoftText, sizeof m.gbytSoftText));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.gstrMarkerComments[i], original.gstrMarkerComments[i]);
    EXPECT_EQ(m.gstrMarkerComments[16], "");
    EXPECT_EQ(m.gstrCompareComments[0], "");
    // This section directly follows the shortened marker comments, so a reader that still expected
    // 64 of them would be 48 lines off here.
    EXPECT_EQ(m.gstrTimerComments[0], original.gstrTimerComments[0]);
    EXPECT_EQ(m.gstrClockComments[15], original.gstrClockComments[15]);
    for (int i = 0; i < kRungCount; ++i) EXPECT_EQ(m.gstrRungComments[i], original.gstrRungComments[i]);
    for (int i = 0; i < kProjectInfoCount; ++i) EXPECT_EQ(m.gstrProjectInfo[i], original.gstrProjectInfo[i]);
}

// ---- def.txt ---------------------------------------------------------------------------------

TEST_P(ProjectFileTest, DefTxtHandsOverASafeStoredNameAndPath) {
    // A stored name and path that pass the test are marked taken; otherwise the read succeeds but
    // leaves the current pair in place.
    struct Case {
        const char* name;
        const char* path;
        bool taken;
    } cases[] = {
        {"plant.lx4", "/home/user/plant.lx4", true},
        {"plant.lx4", "/plant.lx4", true},
        {"plant.lx4", "relative/plant.lx4", false},      // not absolute
        {"plant.lx4", "C:\\work\\plant.lx4", false},     // a Windows path is not absolute here
        {"plant.lx4", "/home/user/other.lx4", false},    // does not end in the name
        {"plant.lx4", "/home/user/myplant.lx4", false},  // ends in the name only as a part of it
        {"../plant.lx4", "/home/../plant.lx4", false},   // not a bare file name
        {"sub/plant.lx4", "/home/sub/plant.lx4", false},
        {"..", "/home/..", false},
        {"", "/home/user/", false},
    };
    // The longest name and path a file can have are taken; longer ones name no file.
    const std::string longest(255, 'n'), tooLong(256, 'n');
    // The limits are 255 characters for a name and 4095 for a path, as on Linux, where the path
    // limit of 4096 includes the closing zero byte. This folder has 1 + 3839 + 1 = 3841
    // characters, so with the 255 of the name the path has 4096, one too many. The rows with
    // slashes hit the edge itself: 4090 + 5 = 4095 is taken and 4091 + 5 = 4096 is not.
    const std::string deep = "/" + std::string(4094 - longest.size(), 'd') + "/";
    const std::string longCases[][3] = {{longest, "/home/" + longest, "y"},
                                        {tooLong, "/home/" + tooLong, "n"},
                                        {longest, deep.substr(0, deep.size() - 1) + "/" + longest, "n"},
                                        {"p.lx4", std::string(4090, '/') + "p.lx4", "y"},
                                        {"p.lx4", std::string(4091, '/') + "p.lx4", "n"}};
    const fs::path def = dir_ / "def.txt";
    // The hand-over happens only for the file whose path is set here, so the cases below write and
    // read exactly that file.
    gstrDefFilePath = DefFilePathIn(dir_.path().string());
    ASSERT_EQ(gstrDefFilePath, def.string());
    for (const auto& c : cases) {
        gstrProgramName = c.name;
        gstrProgramPath = c.path;
        ASSERT_TRUE(WriteProgramFile(def.string()));
        // Other values before the read show whether the pair was really taken from the file or was
        // just still there.
        gstrProgramName = "before.lx4";
        gstrProgramPath = "/before/before.lx4";
        ASSERT_TRUE(ReadProgramFile(def.string()));
        EXPECT_EQ(gstrProgramName, c.taken ? c.name : "before.lx4") << c.name << " " << c.path;
        EXPECT_EQ(gstrProgramPath, c.taken ? c.path : "/before/before.lx4") << c.name << " " << c.path;
    }
    for (const auto& c : longCases) {
        gstrProgramName = c[0];
        gstrProgramPath = c[1];
        ASSERT_TRUE(WriteProgramFile(def.string()));
        gstrProgramName = "before.lx4";
        ASSERT_TRUE(ReadProgramFile(def.string()));
        EXPECT_EQ(gstrProgramName, c[2] == "y" ? c[0] : "before.lx4") << c[0].size() << " " << c[1].size();
    }
}

TEST_P(ProjectFileTest, OnlyTheProgramFoldersDefTxtHandsOverItsNameAndPath) {
    gstrProgramName = "stored.lx4";
    gstrProgramPath = "/stored/stored.lx4";
    const fs::path def = dir_ / "def.txt", copy = dir_ / "copy.lx4";
    ASSERT_TRUE(WriteProgramFile(def.string()));
    ASSERT_TRUE(WriteProgramFile(copy.string()));
    gstrProgramName = "opened.lx4";
    gstrProgramPath = "/opened/opened.lx4";
    gstrDefFilePath = "/elsewhere/def.txt";  // another folder's def.txt is an ordinary file
    ASSERT_TRUE(ReadProgramFile(def.string()));
    EXPECT_EQ(gstrProgramName, "opened.lx4");
    gstrDefFilePath = def.string();
    // A different file is not treated as def.txt either, even with the path set and the same name
    // and path stored in it.
    ASSERT_TRUE(ReadProgramFile(copy.string()));
    EXPECT_EQ(gstrProgramName, "opened.lx4");
    ASSERT_TRUE(ReadProgramFile(def.string()));
    EXPECT_EQ(gstrProgramName, "stored.lx4");
    EXPECT_EQ(gstrProgramPath, "/stored/stored.lx4");
}

// ---- Bad files ---------------------------------------------------------------------------------

TEST_P(ProjectFileTest, BadFilesAreRefusedAndTheModelStaysAsItWas) {
    FillEverything(gProgram, 9);
    const std::string good = ProgramFileText(gProgram);
    NewProgram();
    gstrTimerComments[3] = "current program";
    gintLadderCells[100] = 73;
    // The program in the model differs from the one in the bad files, so values taken over from a
    // refused file change this text.
    const std::string before = ProgramFileText(gProgram);
    const std::string header = good.substr(0, good.find("\r\n") + 2);
    // Steps over the breaks that end the second, third and fourth line, and so gives the offset of
    // the first rung.
    const size_t ladderStart = good.find("\r\n", good.find("\r\n", good.find("\r\n", header.size()) + 2) + 2) + 2;

    // The text is taken by value, so the good file stays whole for the next case. A pattern that
    // is not found fails the test; without that check a case might end up testing something else.
    auto replaceFirst = [&](std::string text, const std::string& from, const std::string& to, size_t at = 0) {
        const size_t p = text.find(from, at);
        EXPECT_NE(p, std::string::npos) << from;
        return text.replace(p, from.size(), to);
    };
    auto lineStart = [&](int line) {  // 1-based
        size_t p = 0;
        for (int i = 1; i < line; ++i) p = good.find('\n', p) + 1;
        return p;
    };
    const int timerLine = 271, counterLine = 287;
    // Each case damages a copy of a good file. Inserted numbers stand at the start of their
    // section, where the reader meets them first: 40000 and -32769 lie outside the 16 bits of a
    // cell, 256 and -1 outside a byte. The last text is cut off by searching backwards from before
    // the final break. The junk string needs its explicit length because it begins with a zero
    // byte. The oversized file only has extra lines at its end, which are ignored otherwise, so it
    // is the size that refuses it.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"header only", header},
        {"cut in the ladder", good.substr(0, ladderStart + 500)},
        {"cut in the comments", good.substr(0, good.size() * 3 / 4)},
        {"last project string missing", good.substr(0, good.rfind("\r\n", good.size() - 3) + 2)},
        {"letters in a number", replaceFirst(good, " 1  0  1 ", " 1  x  1 ")},
        {"digits with letters", good.substr(0, ladderStart) + " 12a " + good.substr(ladderStart)},
        {"a plus sign", good.substr(0, ladderStart) + " +5 " + good.substr(ladderStart)},
        {"a lone minus", good.substr(0, ladderStart) + " - " + good.substr(ladderStart)},
        {"cell beyond 16 bits", good.substr(0, ladderStart) + " 40000 " + good.substr(ladderStart)},
        {"cell below 16 bits", good.substr(0, ladderStart) + " -32769 " + good.substr(ladderStart)},
        {"huge number", good.substr(0, ladderStart) + " 99999999999999999999 " + good.substr(ladderStart)},
        {"byte above 255", good.substr(0, lineStart(timerLine)) + " 256 " + good.substr(lineStart(timerLine))},
        {"negative byte", good.substr(0, lineStart(counterLine)) + " -1 " + good.substr(lineStart(counterLine))},
        {"unknown layout key", replaceFirst(good, telvik() ? "VERSION-1.5.7" : "VERSION-1.1.21", "VERSION-1.9.0")},
        {"version line too short",
         replaceFirst(good, telvik() ? "VERSION-1.5.7 : 1.6.16" : "VERSION-1.1.21 : 1.6.16", "VERSION-1.")},
        {"device model outside the table",
         replaceFirst(good, " 3  1  0  1 ", telvik() ? " 6  1  0  1 " : " 4  1  0  1 ")},
        {"negative device model", replaceFirst(good, " 3  1  0  1 ", " -1  1  0  1 ")},
        {"module flag 2", replaceFirst(good, " 3  1  0  1 ", " 3  2  0  1 ")},
        {"tab between numbers", replaceFirst(good, " 3  1 ", " 3\t1 ")},
        {"binary junk", std::string("\x00\x01\x02\xFF\xFE", 5) + good.substr(100, 3000)},
        {"oversized", good + std::string(kMaxProjectFileBytes, '\n')},
    };
    // In the Telvik build this key is its own, so the case makes sense only here.
    if (!telvik())
        cases.push_back({"a Telvik file in the Mardun build", replaceFirst(good, "VERSION-1.1.21", "VERSION-1.5.7")});
    TestResponder responder;
    for (const auto& [what, bytes] : cases) {
        const fs::path file = dir_ / ("bad " + what + ".lx4");
        WriteBytes(file, bytes);
        SCOPED_TRACE(what);
        ExpectRefused(file, responder, before);
    }
    // Neither a path without a file nor a folder may end differently from a damaged file: one
    // message and an unchanged model.
    ExpectRefused(dir_ / "no such file.lx4", responder, before);
    ExpectRefused(dir_.path(), responder, before);  // a folder
}

TEST_P(ProjectFileTest, TruncatedAtEveryLineFails) {
    FillEverything(gProgram, 5);
    const std::string good = ProgramFileText(gProgram);
    std::vector<size_t> ends;
    // Collects the offset just behind each line break, so a cut at ends[k] keeps k + 1 complete
    // lines.
    for (size_t p = 0; (p = good.find("\r\n", p)) != std::string::npos; p += 2) ends.push_back(p + 2);
    ASSERT_EQ(ends.size(), telvik() ? 829u : 813u);
    // Every cut before the last line's end loses an item; a short file may be read as one of
    // fewer lines, which has other sections, but still runs out of items.
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
        // A new copy for each cut keeps one attempt from affecting the next. The loop stops before
        // the last offset, as that would be the complete file.
        ProgramModel m = gProgram;
        EXPECT_FALSE(ReadProgramText(std::string_view(good).substr(0, ends[k]), m, false))
            << "cut after line " << k + 1;
    }
}

TEST_P(ProjectFileTest, OverflowingConversionsAreRefused) {
    // An oldest compare counter whose operator does not fit the four high bits.
    std::string bytes = ReadBytes(kData / "oldest_long.lx");
    // This is the fixture's compare counter 0; its last number is the operator, which is moved
    // into the high four bits of the first byte.
    const std::string firstCompare = " 0  1  2  3  4  0  0 ";
    const size_t p = bytes.find(firstCompare);
    ASSERT_NE(p, std::string::npos);
    ProgramModel ok = gProgram;
    // The unchanged text is read first, so the refusal below can come only from the replaced
    // number.
    ASSERT_TRUE(ReadProgramText(bytes, ok, false));
    // Operator 16 would give 16 x 16 = 256, which no longer fits a byte; 15 would still give 240.
    bytes.replace(p, firstCompare.size(), " 0  1  2  3  4  0  16 ");
    ProgramModel m = gProgram;
    EXPECT_FALSE(ReadProgramText(bytes, m, false));
    if (telvik()) {
        // A Mardun timer mode of 255 cannot move up by one.
        std::string mardun = ReadBytes(kData / "mardun.lx3");
        const size_t t = mardun.find(" 0  3  0  9 ");  // first timer line: columns 0, 1, mode 0, 3
        ASSERT_NE(t, std::string::npos);
        // The searched text is 12 characters long. Mode 255 is a valid byte in the file, but
        // raised by one it would be 256.
        mardun.replace(t, 12, " 0  3  255  9 ");
        ProgramModel n = gProgram;
        EXPECT_FALSE(ReadProgramText(mardun, n, false));
    }
}

// ---- Old element numbers, version gate, name conversion --------------------------------------

TEST_P(ProjectFileTest, ConvertOldElementNumbersRewritesOnlyTheOldRanges) {
    // The cases sit on both edges of the two old ranges. 49 to 64 move up by 161 to 210 to 225,
    // and 10 to 24 move up by 160 to 170 to 184. The neighbours 9, 25, 48 and 65 stay, as does a
    // negative cell.
    const struct {
        int16_t in, out;
    } cases[] = {{49, 210}, {64, 225}, {10, 170},  {24, 184},  {48, 48}, {65, 65},
                 {9, 9},    {25, 25},  {128, 128}, {210, 210}, {-5, -5}};
    for (size_t i = 0; i < std::size(cases); ++i) gintLadderCells[i] = cases[i].in;
    ConvertOldElementNumbers();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(gintLadderCells[i], cases[i].out) << cases[i].in;
    // A current program is unchanged.
    ProgramModel m = gProgram;
    // The fixture's cells are all outside the old ranges, and so are the results of a conversion,
    // so running it on a converted program changes nothing.
    ASSERT_TRUE(ReadProgramText(ReadBytes(kData / "mardun.lx3"), m, false));
    const ProgramModel read = m;
    ConvertOldElementNumbers(m);
    EXPECT_EQ(0, std::memcmp(read.gintLadderCells, m.gintLadderCells, sizeof m.gintLadderCells));
}

TEST_P(ProjectFileTest, LoadableFileVersion) {
    // The expectations are the same in both builds. The 1.5.7 key is turned down here even in the
    // Telvik build, although ReadProgramFile reads that layout there. A first line without a
    // version, as in the oldest files, passes.
    const struct {
        const char* firstLine;
        bool loadable;
    } cases[] = {{"VERSION-1.1.21 : 1.0.9", true},
                 {"VERSION-1.5.7 : 1.6.16", false},
                 {" 1  0  0  0 ", true},
                 {"VERSION-VERSION-1.1.0", true},
                 {"VERSION", false},
                 {"xxVERSION-1.1", true},
                 {"version-1.5.7", true}};
    for (const auto& c : cases) {
        const fs::path file = dir_ / "v.lx3";
        // What follows the first line is no valid program, which shows that this check does not
        // look at it.
        WriteBytes(file, std::string(c.firstLine) + "\r\nrest\r\n");
        EXPECT_EQ(IsLoadableFileVersion(file.string()), c.loadable) << c.firstLine;
    }
    EXPECT_FALSE(IsLoadableFileVersion((dir_ / "missing").string()));
    WriteBytes(dir_ / "empty", "");
    EXPECT_FALSE(IsLoadableFileVersion((dir_ / "empty").string()));
}

TEST_P(ProjectFileTest, SendConvertsAnOldFileTypeBesideTheOriginal) {
    const std::string current = telvik() ? "lx4" : "lx3";
    // The folder name contains the old type as well, so replacing the first match in the path
    // would point to another folder.
    auto t = SendFileTargetOf("plant.lx2", "/lx2 files/plant.lx2");
    EXPECT_EQ(t.name, "plant." + current);
    EXPECT_EQ(t.path, "/lx2 files/plant." + current) << "only the type changes, not the folder";
    EXPECT_EQ(t.notice, "This file is in old format(.lx2). The file will now be saved in new file format(." + current +
                            ")\r\nOriginal file will not be changed ");

    t = SendFileTargetOf("plant.lx3", "/p/plant.lx3");
    if (telvik()) {
        EXPECT_EQ(t.name, "plant.lx4");
        EXPECT_EQ(t.path, "/p/plant.lx4");
        EXPECT_EQ(t.notice,
                  "This file is in old format(.lx3). The file will now be saved in new file format(.lx4)\r\n"
                  "Original file will not be changed ");
    } else {
        EXPECT_EQ(t.name, "plant.lx3");
        EXPECT_EQ(t.path, "/p/plant.lx3");
        EXPECT_TRUE(t.notice.empty()) << "the Mardun build's own type";
    }
    // A file of the newest type is left as it is in both builds; the Mardun build does not convert
    // it back to its own type.
    t = SendFileTargetOf("plant.lx4", "/p/plant.lx4");
    EXPECT_EQ(t.path, "/p/plant.lx4");
    EXPECT_TRUE(t.notice.empty());
    // A program that has not been saved has an empty path, and it must stay empty instead of
    // becoming a bare file type.
    t = SendFileTargetOf("Untitled." + current, "");
    EXPECT_EQ(t.path, "");
    EXPECT_TRUE(t.notice.empty());
    t = SendFileTargetOf("plant.LX2", "/p/plant.LX2");
    EXPECT_TRUE(t.notice.empty()) << "the type is compared case-sensitively";
}

INSTANTIATE_EDITIONS(ProjectFileTest);
