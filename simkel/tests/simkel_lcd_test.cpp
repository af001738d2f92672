// LCD models through the exports: menus, parameter screens, password, keypad editing and
// the picture on the surface.
#include <algorithm>

#include "simkel/tests/simkel_fixture.h"

using namespace simkel_test;

namespace {
Program TimerProgram() {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kT, 1);
    p.Rung(1, {{kT, 1}}, 0, kQ, 1);
    p.Timer(1, 0, 50);
    return p;
}

// Where the blinking block cursor stands, once the blink has shown it.
int CursorCell(const std::vector<uint16_t>& s) {
    auto it = std::find(s.begin(), s.end(), 0);
    return it == s.end() ? -1 : static_cast<int>(it - s.begin());
}
}  // namespace

class LcdTest : public SimkelTest {
protected:
    // Let the blink show the cursor: it toggles every 600 ms.
    int ShownCursor() {
        for (int i = 0; i < 30; ++i) {
            int c = CursorCell(Screen());
            if (c >= 0) return c;
            Advance(50);
        }
        return -1;
    }
};

TEST_F(LcdTest, MainScreenAfterStart) {
    Start(TimerProgram(), 0);
    Pass();
    EXPECT_EQ(Row(0), "PROGRAM");
    EXPECT_EQ(Row(1), "RUN");
    EXPECT_EQ(Row(2), "PARAMETERS");
    EXPECT_EQ(Row(3), "UTILITIES");
    auto s = Screen();
    EXPECT_EQ(s[7], 128) << "rows are padded with the device blank";
    EXPECT_EQ(ShownCursor(), 0);
}

TEST_F(LcdTest, WalkingTheMainMenu) {
    Start(TimerProgram(), 0);
    Keys({kDown, kDown, kDown, kDown});
    EXPECT_EQ(ShownCursor(), 0) << "four times down wraps to PROGRAM";
    Key(kUp);
    EXPECT_EQ(ShownCursor() / 12, 3) << "up from PROGRAM goes to UTILITIES";
    // A held key is dispatched once.
    Keys({kDown});
    lib.SetNewKeyCode(kDown);
    Passes(10);
    lib.ResetNewKeyCode(kDown);
    Pass();
    EXPECT_EQ(ShownCursor() / 12, 1);
    // A key without a code on this screen changes nothing.
    Key(kDel);
    EXPECT_EQ(ShownCursor() / 12, 1);
    Key(kOk);  // RUN
    EXPECT_EQ(Row(0), "CONTINUE");
    EXPECT_EQ(Row(1), "RESET");
    Key(kEsc);
    EXPECT_EQ(Row(0), "PROGRAM");
    EXPECT_EQ(ShownCursor() / 12, 1) << "ESC highlights the item that led to the screen";
}

TEST_F(LcdTest, RunFromTheMenuShowsTheLiveDisplay) {
    Start(TimerProgram(), 0);
    Keys({kDown, kOk, kOk});  // RUN > CONTINUE
    In(1);
    Advance(5200);
    EXPECT_EQ(Out(), 1);
    auto s = Screen();
    EXPECT_EQ(s[0], 'I');
    EXPECT_EQ(s[1], 170) << "input 1 in its on-form";
    EXPECT_EQ(s[2], 211) << "input 2 off";
    EXPECT_EQ(s[24], 'Q');
    EXPECT_EQ(s[25], 170);
    EXPECT_EQ(Row(1).substr(10), "TU");
    Key(kEsc);  // run menu
    EXPECT_EQ(Row(0), "PAUSE");
    Key(kOk);  // PAUSE
    EXPECT_EQ(Row(0), "CONTINUE");
    In(0);
    Passes(3);
    EXPECT_EQ(Out(), 1) << "paused: the outputs are frozen";
    Key(kEsc);
    EXPECT_EQ(Row(0), "CONTINUE") << "ESC does nothing while paused";
    Key(kOk);  // CONTINUE
    Passes(2);
    EXPECT_EQ(Out(), 0);
    Keys({kEsc, kDown, kOk});  // STOP
    EXPECT_EQ(Row(0), "PROGRAM");
}

TEST_F(LcdTest, EditATimerPresetDigitByDigit) {
    Start(TimerProgram(), 0);
    Keys({kDown, kDown, kOk});  // PARAMETERS: the list opens on the used timer
    EXPECT_EQ(Screen()[10], 'T');
    EXPECT_EQ(Screen()[11], '1') << "T1";
    EXPECT_EQ(Text(3, 4, 5), "005.0");
    Keys({kZ3, kZ3, kZ3, kZ3});  // number, mode, base, preset
    Key(kAlt);
    Key(kUp);                         // 1050
    Keys({kZ3, kUp, kUp});            // 1250
    Keys({kZ3, kDown, kDown});        // 1230
    Keys({kZ3, kUp, kUp, kUp, kUp});  // 1234
    EXPECT_EQ(Text(3, 4, 5), "123.4");
    Key(kAlt);
    EXPECT_EQ(Text(3, 4, 5), "123.4");
    Key(kOk);  // save from the list
    EXPECT_EQ(Row(0), "PROGRAM");
    auto f = ReadFile(path);
    EXPECT_EQ(f[16 + 3003] | f[16 + 3004] << 8, 1234);
    // The new preset runs: 123.4 s.
    Keys({kUp, kOk, kOk});  // PARAMETERS was highlighted: RUN > CONTINUE
    In(1);
    Advance(123000);
    EXPECT_EQ(Out(), 0);
    Advance(1000);
    EXPECT_EQ(Out(), 1);
}

TEST_F(LcdTest, DigitEditingKeepsPresetsAboveZeroAndEscCancels) {
    Program p = TimerProgram();
    p.Timer(1, 0, 1);  // 000.1
    Start(p, 0);
    Keys({kDown, kDown, kOk, kZ3, kZ3, kZ3, kZ3, kAlt, kZ1, kDown});
    EXPECT_EQ(Text(3, 4, 5), "000.9") << "a timer preset cannot become zero";
    Key(kEsc);
    EXPECT_EQ(Text(3, 4, 5), "000.1") << "ESC restores the stored value";
    EXPECT_EQ(Screen()[10], 'T') << "and stays on the screen";
}

TEST_F(LcdTest, SetAndRemoveThePassword) {
    Start(TimerProgram(), 0);
    auto typeCode = [&] { Keys({kAlt, kUp, kAlt, kOk}); };  // 1000
    Keys({kUp, kOk, kDown, kOk});                           // UTILITIES > PASSWORD (off)
    EXPECT_EQ(Row(0), "  PASSWORD");
    EXPECT_EQ(Screen()[46], 27);
    Keys({kOk});  // a typed 0 changes nothing
    EXPECT_EQ(Row(0), "  PASSWORD");
    typeCode();
    auto f = ReadFile(path);
    EXPECT_EQ(f[0] | f[1] << 8, 1000);
    EXPECT_EQ(f[2], 2);
    EXPECT_EQ(Row(0), "SET CLOCK") << "back in UTILITIES";
    Keys({kEsc, kDown});
    Key(kOk);  // PROGRAM now asks for the password
    EXPECT_EQ(Row(0), "  PASSWORD");
    EXPECT_EQ(Screen()[46], 26);
    typeCode();
    EXPECT_EQ(Row(0), "EDIT");
    Key(kEsc);
    Keys({kUp, kOk});  // UTILITIES through the gate
    typeCode();
    EXPECT_EQ(Row(0), "SET CLOCK");
    Keys({kDown, kOk});
    Keys({kAlt, kUp, kUp, kAlt, kOk});  // 2000: wrong, the password stays on
    EXPECT_EQ(ReadFile(path)[2], 2);
    EXPECT_EQ(Row(0), "  PASSWORD");
    Keys({kAlt, kDown, kAlt, kOk});  // 1000
    f = ReadFile(path);
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(f[0] | f[1] << 8, 0);
}

TEST_F(LcdTest, FourWrongPasswordsOfferToDeleteEverything) {
    Start(TimerProgram(), 0);
    Keys({kUp, kOk, kDown, kOk, kAlt, kUp, kAlt, kOk});  // password 1000
    Key(kEsc);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Row(0), "PROGRAM");
        Keys({kOk, kAlt, kUp, kUp, kAlt, kOk});  // 2000 through the gate
    }
    EXPECT_EQ(Row(0), "DELETE ALL!");
    Key(kOk);
    Passes(2);
    EXPECT_EQ(Row(0), "PROGRAM");
    auto f = ReadFile(path);
    EXPECT_EQ(std::count(f.begin(), f.begin() + 8, 0), 8) << "settings cleared";
    EXPECT_EQ(std::count(f.begin() + 16, f.begin() + 16 + 3000, 128), 3000) << "program deleted";
}

TEST_F(LcdTest, EditARungOnTheKeypad) {
    Program empty;
    Start(empty, 0);
    Keys({kOk, kOk});  // PROGRAM > EDIT
    EXPECT_EQ(Icons()[20 + 4], 1) << "rung 001: units digit 1 lights its lower right segment";
    Key(kAlt);                   // I1 in position 1
    Keys({kZ3, kZ3, kZ3, kZ3});  // over the positions to the coil
    Key(kAlt);                   // Q1 as a contactor, wired to the left
    Keys({kZ3, kUp});            // coil number: Q2
    auto s = Screen();
    EXPECT_EQ(s[0], 'I');
    EXPECT_EQ(s[1], 210);
    EXPECT_EQ(s[2], 133);
    EXPECT_EQ(s[9], 148);
    EXPECT_EQ(s[10], 'Q');
    EXPECT_EQ(s[11], 211);
    Key(kEsc);
    EXPECT_EQ(Row(0), "EDIT");
    Keys({kDown, kOk});  // SAVE & EXIT
    EXPECT_EQ(Row(0), "PROGRAM");
    auto f = ReadFile(path);
    const uint8_t rung[12] = {0, 1, 133, 133, 133, 133, 133, 133, 133, 0, 22, 2};
    EXPECT_TRUE(std::equal(rung, rung + 12, f.begin() + 16));
    Keys({kDown, kOk, kOk});  // RUN > CONTINUE
    In(1);
    Passes(2);
    EXPECT_EQ(Out(), 2);
}

TEST_F(LcdTest, InsertOnAFullLastRungOverflows) {
    Program p;
    p.Rung(249, {{kI, 1}}, 0, kQ, 1);  // compaction moves it to rung 0; fill them all
    for (int r = 0; r < 250; ++r) p.Rung(r, {{kI, 1}}, 0, kQ, 1);
    Start(p, 0);
    Keys({kOk, kOk, kOk});  // PROGRAM > EDIT, OK on column 0
    EXPECT_EQ(Row(0), "LINE");
    EXPECT_EQ(Row(1), "OVERFLOW");
}

TEST_F(LcdTest, CheckErrorsAreListed) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kQ, 1);
    *p.cell(0, 2) = 132;  // a single wire bit
    Start(p, 0);
    Keys({kDown, kOk, kOk});  // RUN > CONTINUE
    EXPECT_EQ(Row(0), "Er{133}99/Ln{133}001");
    In(1);
    Passes(3);
    EXPECT_EQ(Out(), 0);
}

TEST_F(LcdTest, LongImageIsRewrittenOnlyInTheDeviceArea) {
    auto file = DataFile(TimerProgram(), 0, 4190, 0xAB);
    WriteFile(path, file);
    Boot(0);
    auto before = ReadFile(path);
    ASSERT_EQ(before.size(), 8164u) << "the Modbus ID repair extends the file";
    // A parameter change on the device: timer 1's preset 005.0 -> 105.0, saved.
    Keys({kDown, kDown, kOk, kZ3, kZ3, kZ3, kZ3, kAlt, kUp, kAlt, kOk});
    auto f = ReadFile(path);
    ASSERT_EQ(f.size(), 8164u);
    std::vector<size_t> changed;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] != before[i]) changed.push_back(i);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0], 16u + 3003) << "the preset's low byte";
    EXPECT_EQ(changed[1], 16u + 3004);
    EXPECT_EQ(f[16 + 3003] | f[16 + 3004] << 8, 1050);
    for (size_t i = 4082; i < 16 + 4190; ++i) ASSERT_EQ(f[i], 0xAB) << i;
}

TEST_F(LcdTest, DisplayMappingOnTheSurface) {
    Start(TimerProgram(), 0);
    Passes(12);  // one full refresh cycle
    // "P" at row 0, column 0: LCD column 16 is the glyph's blank first column.
    EXPECT_EQ(Pixel(20, 137), 0xFF00FF80u) << "column 16, bit 0: background green";
    EXPECT_EQ(Pixel(22, 137), 0xFF000000u) << "column 17: the left stroke of P";
    EXPECT_EQ(Pixel(22, 146), 0xFF000000u) << "bit 6 of column 17 at y = 125 + 12 + 9";
    EXPECT_EQ(Pixel(156, 137), 0xFF00FF80u) << "column 101 is drawn";
    EXPECT_EQ(Pixel(157, 137), 0xFF123456u) << "column 102 is not";
    EXPECT_EQ(Pixel(0, 137), 0xFF123456u) << "columns below 4 are not";
    // Row 3 "UTILITIES": page 3 starts at y = trunc(32 * 1.6 + 125) = 176.
    EXPECT_EQ(Pixel(22, 176), 0xFF000000u) << "left stroke of U";
    // The rung number of the ladder view in the icon page.
    Keys({kOk, kOk});
    Passes(12);
    EXPECT_EQ(Pixel(151, 123), 0xFFFFFFFFu) << "units digit 1: upper right segment lit";
    EXPECT_EQ(Pixel(148, 120), 0xFF00FF80u) << "its top segment dark";
}

TEST_F(LcdTest, LedModelsDrawNothing) {
    Start(TimerProgram(), 2);
    Passes(24);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF123456u), 200 * 200);
}

TEST_F(LcdTest, SecondStartReleasesTheFirst) {
    Start(TimerProgram(), 0);
    Keys({kDown, kOk, kOk});
    In(1);
    Advance(1000);
    lib.InitialiseDLL(path.c_str(), 0);  // without EndDLLTimer in between
    Pass();
    EXPECT_EQ(Row(0), "PROGRAM");
    EXPECT_EQ(Out(), 0);
    Advance(3000);
    EXPECT_EQ(Screen()[0], 'P') << "the first run's timer was stopped: no ticks, no blink";
    lib.StartDLLTimer();
    EXPECT_EQ(ShownCursor(), 0);
}

TEST_F(LcdTest, StartInRunModeAtPowerUpKeepsRetainedData) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kQ, 1);
    p.Rung(1, {{kI, 2}}, 0, kC, 1);
    p.Counter(1, 1000, true);
    auto f = DataFile(p);
    f[5] = 1;
    WriteFile(path, f);
    // a retained value of 7 for C1 in both copies
    std::vector<uint8_t> ret(96, 0);
    ret[20] = 7;
    ret[24] = 12;  // checksum 5 + 7
    ret[86] = 7;
    ret[90] = 12;
    WriteFile(RetPath(), ret);
    Boot(0);
    In(1);
    Passes(4);
    EXPECT_EQ(Out(), 1) << "running from power-up";
    EXPECT_EQ(ReadFile(RetPath())[20], 7) << "the first pass keeps the retained data";
    // An LED model does not start from the header.
    Boot(2);
    Passes(4);
    EXPECT_EQ(Out(), 0);
}
