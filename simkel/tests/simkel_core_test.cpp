// The firmware logic as C++: display texts, the check, compaction, clock arithmetic,
// option texts, digit editing and the message view.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "simkel/simkel_state.h"
#include "simkel/tests/simkel_testkit.h"
#include "platform/tests/hang_watchdog.h"

#include <sys/stat.h>

using namespace lumora::simkel;
using simkel_test::Program;

namespace {
// Exercises the firmware logic by calling its functions directly and reading the results from the
// global gFw, without the exported interface. The fixture gives each test its own folder and a
// fixed clock; Load writes a program as the data file and initialises the simulator from it, so
// the program takes the same path as a real one. Tests that skip Load work on whatever gFw holds,
// and therefore set the fields they depend on first. Row turns a line of the screen buffer into
// text for comparison.
class CoreTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel out of each other's
        // files.
        dir =
            std::filesystem::temp_directory_path() / ("simkel-core-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // Both paths are set before Load, which writes to the first one and then initialises from
        // it.
        gHost.dataPath = (dir / "CORE.LAD").string();
        gHost.retainedPath = (dir / "RET.LAD").string();
        SetTestClock(true, 1000);
        SetTestLocalTime(true, 2026, 12, 22, 10, 0, 0);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Load(const Program& p) {
        simkel_test::WriteFile(gHost.dataPath, simkel_test::DataFile(p));
        InitialiseSimulator();
    }
    std::string Row(int r) {
        std::string s;
        for (int c = 0; c < 12; ++c) {
            uint16_t g = gFw.ScreenBuffer[r * 12 + c];
            // Glyph 128 is the device blank; a glyph outside printable ASCII becomes #, so Row
            // shows that something is there but not which glyph. Compare ScreenBuffer itself where
            // that matters.
            s += g == 128 ? ' ' : (g > 32 && g < 127 ? static_cast<char>(g) : '#');
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};
}  // namespace

// The data file and RET.LAD are read and written only as regular files: a FIFO in the place
// of either is neither waited on nor replaced, and reads leave the buffer as it was.
TEST_F(CoreTest, AFifoInPlaceOfTheDataFilesIsNotWaitedOn) {
    for (const std::string* path : {&gHost.dataPath, &gHost.retainedPath}) {
        std::filesystem::remove(*path);
        // Opening a FIFO normally blocks until the other end is opened. Nobody opens it here, so a
        // plain open would hang the test.
        ASSERT_EQ(::mkfifo(path->c_str(), 0600), 0);
    }
    gFw.retainedAccess = true;
    uint8_t buffer[16];
    // A known pattern, so that any byte stored by one of the two reads shows up in the comparison
    // below.
    std::memset(buffer, 0x5A, sizeof buffer);
    {
        // Lives only for this block, so the time limit covers the four file calls and nothing
        // else.
        lumora::testing::HangWatchdog watchdog("the simulator's data files as FIFOs");
        ReadDataFile(buffer, 0, sizeof buffer);
        WriteDataFile(buffer, 0, sizeof buffer);
        ReadRetentiveFile(buffer, 0, sizeof buffer);
        WriteRetentiveFile(buffer, 0, sizeof buffer);
    }
    gFw.retainedAccess = false;
    for (uint8_t b : buffer) EXPECT_EQ(b, 0x5A);
    for (const std::string* path : {&gHost.dataPath, &gHost.retainedPath})
        EXPECT_TRUE(std::filesystem::is_fifo(*path)) << *path;
}

TEST_F(CoreTest, ShowTextRows) {
    ShowText("PROGRAM\rRUN\rPARAMETERS\rUTILITIES");
    EXPECT_EQ(Row(0), "PROGRAM");
    EXPECT_EQ(Row(3), "UTILITIES");
    EXPECT_EQ(gFw.ScreenBuffer[9], 128);
    ShowText("AB");
    EXPECT_EQ(Row(0), "AB");
    for (int i = 2; i < 48; ++i) ASSERT_EQ(gFw.ScreenBuffer[i], 128) << i;
    // A row of exactly twelve glyphs fills the line and moves on by itself; the return then skips
    // one more, which is why X lands on row 2 and row 1 stays empty.
    ShowText("ABCDEFGHIJKL\rX");
    EXPECT_EQ(Row(0), "ABCDEFGHIJKL");
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Row(2), "X");
    ShowText("A\r\rB");
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Row(2), "B");
}

TEST_F(CoreTest, CursorStyleTwoAlternatesWithTheCoveredGlyph) {
    ShowText("A");
    gFw.cursorStyle = 2;
    gFw.cursorRow = gFw.cursorCol = 0;
    // The counter runs in steps of 100 ms, so 6 is the end of a 600 ms phase and 5 is one step
    // short of it. The first call puts cursor glyph 28 over the A, the call at 5 changes nothing,
    // and the next at 6 brings the A back.
    gFw.counter100 = 6;
    BlinkCursor();
    EXPECT_EQ(gFw.ScreenBuffer[0], 28);
    gFw.counter100 = 5;
    BlinkCursor();
    EXPECT_EQ(gFw.ScreenBuffer[0], 28) << "600 ms per phase";
    gFw.counter100 = 6;
    BlinkCursor();
    EXPECT_EQ(gFw.ScreenBuffer[0], 'A');
}

TEST_F(CoreTest, Checksum5) {
    EXPECT_EQ(Checksum5(nullptr, 0), 5);
    const uint8_t three[3] = {1, 2, 3};
    EXPECT_EQ(Checksum5(three, 3), 11);
    // The sum starts at 5 and is kept to 16 bits: 65531 ones plus 5 make 65536, which wraps to 0.
    std::vector<uint8_t> ones(65531, 1);
    EXPECT_EQ(Checksum5(ones.data(), ones.size()), 0);
}

// A cell of 128 is blank, while 0 is a real element, so rung 5 counts as used. It moves up to rung
// 1, its 7 goes from index 61 to 13, and the old place must read blank again.
TEST_F(CoreTest, CompactRungs) {
    std::memset(gFw.prog, 128, kGridCells);
    gFw.prog[0] = 0;
    gFw.prog[5 * 12] = 0;
    gFw.prog[5 * 12 + 1] = 7;
    CompactRungs();
    EXPECT_EQ(gFw.usedRungs, 2);
    EXPECT_EQ(gFw.prog[12 + 1], 7);
    EXPECT_EQ(gFw.prog[5 * 12 + 1], 128);
    std::memset(gFw.prog, 128, kGridCells);
    CompactRungs();
    EXPECT_EQ(gFw.usedRungs, 0);
}

// Arguments are day, month and two-digit year counted from 2000; the result runs from Monday as 1.
// 29 February 2024 was a Thursday, 4, and 1 January 2000 a Saturday, 6.
TEST_F(CoreTest, WeekdayArithmetic) {
    EXPECT_EQ(ComputeWeekday(19, 12, 26), 6);
    EXPECT_EQ(ComputeWeekday(29, 2, 24), 4);
    EXPECT_EQ(ComputeWeekday(1, 1, 0), 6);
}

TEST_F(CoreTest, ValidateLadderCodes) {
    Program empty;
    Load(empty);
    EXPECT_EQ(ValidateLadder(), 1);
    ASSERT_EQ(gFw.errorCount, 1);
    EXPECT_EQ(gFw.errors[0].code, 50);

    Program p;
    // Six sound rungs, of which 1, 2, 3 and 5 are then damaged. Rungs 0 and 4 stay valid, so
    // exactly four errors are due.
    for (int r = 0; r < 6; ++r) p.Rung(r, {{simkel_test::kI, 1}}, 0, simkel_test::kQ, 1);
    *p.cell(1, 2) = 132;  // a single wire bit
    *p.cell(2, 10) = 77;  // a coil kind outside the table
    *p.cell(3, 1) = 200;  // an element number outside the table
    *p.cell(4, 9) = 3;    // a reset coil: valid
    *p.cell(5, 0) = 133;  // a link in position 1
    Load(p);
    EXPECT_EQ(ValidateLadder(), 1);
    ASSERT_EQ(gFw.errorCount, 4) << "the fourth ends the check";
    // An element the simulator has no row for is named, not reported as a broken connection.
    EXPECT_EQ(gFw.errors[0].code, kNotRunnable);
    // The expected order is not by rung. Elements that cannot run come first, then the connection
    // errors by column: rung 5 fails at column 0 and so precedes rung 1, which fails at column 2.
    EXPECT_EQ(gFw.errors[0].rung, 2);
    EXPECT_EQ(gFw.errors[0].kind, 77);
    EXPECT_EQ(gFw.errors[1].code, kNotRunnable);
    EXPECT_EQ(gFw.errors[1].rung, 3);
    EXPECT_EQ(gFw.errors[1].number, 200);
    EXPECT_EQ(gFw.errors[2].code, 99);
    EXPECT_EQ(gFw.errors[2].rung, 5);
    EXPECT_EQ(gFw.errors[3].rung, 1);
    EXPECT_EQ(gFw.errors[3].code, 99);
}

// A code is recorded at the rung's next connection column; what column 8 notes is never
// recorded, so such a rung is accepted, while a fault at column 5 is recorded at column 8.
TEST_F(CoreTest, ValidateLadderRecordsNothingNotedAtColumnEight) {
    struct Case {
        const char* what;
        int col;
        uint8_t wire;
        bool coil;
        int result;
    } cases[] = {
        {"column 8: a wire from contact 3 and no coil", 8, 129, false, 0},
        {"column 8: wire bit 4 alone before the coil", 8, 132, true, 0},
        {"column 5: a single wire bit", 5, 129, true, 1},
    };
    for (const Case& c : cases) {
        Program p;
        p.Rung(0, {{simkel_test::kI, 1}}, 0, simkel_test::kQ, 1);
        p.Rung(1, {{simkel_test::kI, 2}, {simkel_test::kI, 3}, {simkel_test::kI, 4}}, 0, simkel_test::kQ, 2);
        *p.cell(1, c.col) = c.wire;
        // Blanks the function, kind and number of the coil together; a coil with only some of them
        // blank would be a different fault.
        if (!c.coil) *p.cell(1, 9) = *p.cell(1, 10) = *p.cell(1, 11) = 128;
        Load(p);
        EXPECT_EQ(ValidateLadder(), c.result) << c.what;
        // The result doubles as the expected count, which works because no case has more than one
        // error.
        ASSERT_EQ(gFw.errorCount, c.result) << c.what;
        if (c.result) {
            EXPECT_EQ(gFw.errors[0].code, 99) << c.what;
            EXPECT_EQ(gFw.errors[0].rung, 1) << c.what;
        } else {
            // An accepted program is also run, with inputs I1 to I4 on, to show that the odd rung
            // does no harm to its neighbour and does not switch its own output.
            gFw.runFlags = 1;
            SyncRunState();
            gFw.InputByte[0] = 0x0F;
            RunScan();
            RunScan();
            EXPECT_EQ(gFw.state[176] & kOn, kOn) << c.what << ": the sound rung still drives Q1";
            EXPECT_EQ(gFw.state[177] & kOn, 0) << c.what << ": Q2 is not driven";
        }
    }
}

// A contact only reads the timer. No coil here triggers T2, so it must not be marked as used even
// though it has a record.
TEST_F(CoreTest, TimerUsedOnlyWithATriggerRung) {
    Program p;
    p.Rung(0, {{simkel_test::kT, 2}}, 2, simkel_test::kQ, 1);  // T2 as contact of a set coil
    p.Timer(2, 0, 10, 0, 0, 0);
    Load(p);
    MarkUsedBlocks();
    EXPECT_EQ(gFw.prog[kTimerRecords + 7] & 1, 0);
    EXPECT_TRUE(gFw.noBlocksUsed);
}

TEST_F(CoreTest, OptionTexts) {
    // the timer mode of value 5 is "F": (5 - 113 + 1) mod 256 = 149
    EXPECT_EQ(OptionTexts[149], 'F');
    EXPECT_EQ(OptionTexts[20], 133);
    EXPECT_EQ(OptionTexts[21], 133);
    EXPECT_EQ(OptionTexts[34], 'S');
    EXPECT_EQ(OptionTexts[35], 'U');
    // Baud value 4: four cells per text, and the texts begin one past offset 119, at 120.
    const uint8_t baud4[4] = {'0', '6', '0', '0'};
    EXPECT_EQ(std::memcmp(&OptionTexts[119 + 4 * 4 + 1], baud4, 4), 0);
}

// Kind 1 is the upper half of the byte: 0x25 yields 2, and writing 7 gives 0x75 with the lower 5
// kept. A null pointer reads as 0.
TEST_F(CoreTest, FieldAccessKeepsTheOtherBits) {
    uint8_t b = 0x25;
    EXPECT_EQ(GetFieldValue(&b, 1), 2);
    SetFieldValue(&b, 1, 7);
    EXPECT_EQ(b, 0x75);
    EXPECT_EQ(GetFieldValue(nullptr, 5), 0);
    SetFieldValue(nullptr, 5, 3);  // nothing to write
}

TEST_F(CoreTest, TimerScreenVisibility) {
    Program p;
    p.Rung(0, {{simkel_test::kI, 1}}, 0, simkel_test::kT, 1);
    p.Timer(1, 3, 10, 20);
    Load(p);
    gFw.paramType = 1;
    gFw.shownKind = 10;
    gFw.blockNumber = 1;
    BindParameterScreen();
    EXPECT_EQ(NextVisibleField(10, 1), 10) << "mode 3: the preset selector is shown";
    // The mode is changed in the record after the screen was bound, so visibility has to be worked
    // out from the current record at each call.
    gFw.prog[kTimerRecords + 2] = 7;
    EXPECT_NE(NextVisibleField(10, 1), 10) << "mode 7: it is not";
}

TEST_F(CoreTest, TimeSwitchWeekWindowAndOvernightEqualTimes) {
    Program p;
    // Times are hour * 256 + minute, here 22:00 to 06:00 on all days. Because the end is earlier
    // than the start, the window belongs to the day on which it began.
    p.TimeSwitch(1, 1, 7, 22 * 256, 6 * 256);
    p.TimeSwitch(2, 1, 5, 8 * 256, 8 * 256);  // equal times: an overnight window
    Load(p);
    gFw.clkWeekday = 1;
    gFw.clkHour = 5;
    TimeSwitchStage();
    EXPECT_TRUE(ContactState(14, 1)) << "Monday 05:00 is in Sunday night's window";
    gFw.clkWeekday = 3;
    gFw.clkHour = 9;
    TimeSwitchStage();
    EXPECT_TRUE(ContactState(14, 2));
}

TEST_F(CoreTest, MessageRelaysRankFromTheHighestNumber) {
    Program p;
    Load(p);
    const int x = ElementKindTable[30].Base;
    gFw.state[x + 2] |= 1;  // X3's rung true
    gFw.state[x + 6] |= 1;  // X7's
    UpdateMessageRelays();
    UpdateMessageRelays();
    EXPECT_EQ(gFw.mvActive, 2);
    // The selection is a zero-based index, so 6 means X7; X3 also counts as active but ranks
    // second.
    EXPECT_EQ(gFw.mvSelected, 6) << "position 1 selects X7";
}

TEST_F(CoreTest, MessageWithAnEmbeddedAnalogValue) {
    Program p;
    Load(p);
    uint8_t* m = gFw.prog + kSoftTexts;
    // Four letters, then a field introduced by 96. Its four bytes occupy four cells, which is why
    // the value 818 appears with a leading zero as 0818.
    const uint8_t text[8] = {'T', 'E', 'M', 'P', 96, 4, 1, 0};
    std::memcpy(m, text, 8);
    gFw.AnalogValue[2] = 818;
    gFw.mvSelected = 0;
    gFw.mvPosition = 2;
    gFw.mvActive = 3;
    RenderMessage();
    EXPECT_EQ(Row(0).substr(0, 8), "TEMP0818");
    EXPECT_EQ(Row(3).substr(7), "02/03");
    // A field whose index lies outside its table shows marks, never reads outside.
    m[5] = 200;
    RenderMessage();
    EXPECT_EQ(Row(0).substr(4, 4), "????");
}

// Rungs are counted from 0, so 123 is displayed as 124.
TEST_F(CoreTest, IconRowOfRung123) {
    gFw.cursorRung = 123;  // shows 1, 2, 4
    ShowCursorRungNumber();
    auto digit = [](int first) {
        int v = 0;
        // Gathers seven segments into one number, the first as bit 0. 48 is binary 110000, which
        // means only segments 4 and 5 are lit. The tens place lists its segments in another order,
        // so its numbers cannot be compared with the other two.
        for (int k = 0; k < 7; ++k) v |= gFw.IconRow[first + k] << k;
        return v;
    };
    EXPECT_EQ(digit(5), 48);   // 1
    EXPECT_EQ(digit(13), 59);  // 2 in the tens' order
    EXPECT_EQ(digit(20), 51);  // 4
}
