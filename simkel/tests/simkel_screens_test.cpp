// More of the LCD models' screens: settings, Modbus, Z keys, messages, the run ladder
// view, the error list and the block screens of the ladder editor.
#include <algorithm>

#include "simkel/tests/simkel_fixture.h"

using namespace simkel_test;

class ScreensTest : public SimkelTest {};

namespace {
Program OneRung() {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kQ, 1);
    return p;
}
}  // namespace

TEST_F(ScreensTest, ExtensionModulesAndBacklight) {
    auto f = DataFile(OneRung());
    f[3] = 2;
    f[4] = 5;
    WriteFile(path, f);
    Boot(0);
    Keys({kUp, kOk, kDown, kDown, kOk});  // UTILITIES > EXT MOD
    auto s = Screen();
    EXPECT_EQ(s[37], 151) << "A fitted: inverted";
    EXPECT_EQ(s[40], 'B');
    EXPECT_EQ(s[43], 153);
    Keys({kZ3, kAlt, kUp, kAlt, kOk});  // fit B and save
    EXPECT_EQ(ReadFile(path)[4], 7);
    EXPECT_EQ(Row(0), "SET CLOCK");
    Keys({kDown, kOk});  // BACKLIT CONF
    EXPECT_EQ(Text(3, 4, 4), "OFF ");
    Keys({kAlt, kUp, kAlt, kEsc});  // AUTO, left without saving
    EXPECT_EQ(Row(1), "SAVE & EXIT") << "the settings edit menu";
    Keys({kDown, kDown, kOk});  // EXIT reads the stored settings again
    EXPECT_EQ(Row(0), "SET CLOCK");
    EXPECT_EQ(ReadFile(path)[3], 2);
}

TEST_F(ScreensTest, ModbusScreenRaisesAnIdBelowOne) {
    Start(OneRung(), 0);
    auto f = ReadFile(path);
    f[8160] = 0;  // written back as 0 after the start: the screen draws 001
    WriteFile(path, f);
    Keys({kOk, kUp, kOk});  // PROGRAM > MODBUS COFG
    EXPECT_EQ(Row(0), "SLV ID  001");
    EXPECT_EQ(Text(1, 8, 4), "9600");
    EXPECT_EQ(Text(2, 8, 4), "NONE");
    Keys({kZ3, kAlt, kUp, kUp, kUp, kUp, kAlt, kOk});  // baud index 4
    f = ReadFile(path);
    EXPECT_EQ(f[8159], 4);
    EXPECT_EQ(Row(3), "MODBUS COFG");
}

TEST_F(ScreensTest, ZKeysActAsInputsInZKeyMode) {
    Program p;
    p.Rung(0, {{kZ, 1}}, 0, kQ, 1);
    Start(p, 0);
    Keys({kDown, kOk, kOk});  // run
    lib.SetNewKeyCode(kZ1);
    Passes(3);
    lib.ResetNewKeyCode(kZ1);
    Pass();
    EXPECT_EQ(Out(), 0) << "Z-key mode off: Z1 stays OFF";
    Key(kAlt);  // Z-key mode on
    Pass();
    EXPECT_EQ(Screen()[0], 'Z');
    EXPECT_EQ(Screen()[1], 210);
    lib.SetNewKeyCode(kZ1);
    Passes(3);
    EXPECT_EQ(Out(), 1);
    EXPECT_EQ(Screen()[1], 170) << "Z1 in its on-form";
    lib.ResetNewKeyCode(kZ1);
    Passes(3);
    EXPECT_EQ(Out(), 0);
    Key(kAlt);  // off again: back to the run display
    Pass();
    EXPECT_EQ(Row(3).substr(0, 3), "ESC");
}

TEST_F(ScreensTest, RunDisplayShowsTheActiveMessage) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kX, 3);
    const uint8_t text[8] = {'T', 'E', 'M', 'P', 96, 4, 1, 0};  // and V2
    std::copy(text, text + 8, p.area.begin() + 3488 + 2 * 36);
    Start(p, 0);
    Keys({kDown, kOk, kOk});
    lib.UpdateVoltage[0](0, 818);
    In(1);
    Passes(3);
    EXPECT_EQ(Row(0).substr(0, 8), "TEMP0818");
    EXPECT_EQ(Text(3, 7, 5), "01/01");
    In(0);
    Passes(3);
    EXPECT_EQ(Row(0).substr(0, 1), "I") << "no message: the I/O display";
}

TEST_F(ScreensTest, RunLadderViewShowsLiveStates) {
    Start(OneRung(), 0);
    Keys({kDown, kOk, kOk, kEsc, kUp, kOk});  // run, run menu, PRG RUN
    In(1);
    Passes(2);
    auto s = Screen();
    EXPECT_EQ(s[1], 170) << "I1 conducts: its number in the on-form";
    EXPECT_EQ(s[10], 'Q');
    EXPECT_EQ(s[11], 170) << "Q1's number in its on-form";
    EXPECT_EQ(s[0], 0) << "while running the cursor cell shows the block in the hidden phase";
    Key(kEsc);
    EXPECT_EQ(Row(0), "PAUSE");
}

TEST_F(ScreensTest, ErrorListLeadsBackIntoTheEditor) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kQ, 1);
    p.Rung(1, {{kI, 2}}, 0, kQ, 2);
    *p.cell(1, 5) = 129;  // a single wire bit on rung 2
    Start(p, 0);
    Keys({kDown, kOk, kOk});
    EXPECT_EQ(Row(0), "Er{133}99/Ln{133}002");
    Key(kEsc);  // into the ladder editor at that rung
    EXPECT_EQ(Row(0).substr(0, 1), "I");
    EXPECT_EQ(Screen()[1], 211) << "I2 on the top row";
    EXPECT_EQ(Icons()[20 + 0] | Icons()[20 + 1] << 1, 0b10) << "rung 002: units digit 2";
}

TEST_F(ScreensTest, AltOnATimerNumberOpensItsScreen) {
    Program p;
    p.Rung(0, {{kT, 3}}, 0, kQ, 1);
    p.Timer(3, 2, 77);
    Start(p, 0);
    Keys({kOk, kOk, kAlt, kZ3, kAlt});  // PROGRAM > EDIT, on T3: mode 1, number, open
    EXPECT_EQ(Screen()[10], 'T');
    EXPECT_EQ(Screen()[11], '3');
    EXPECT_EQ(Text(0, 0, 1), "C") << "mode 2: single pulse";
    EXPECT_EQ(Text(3, 4, 5), "007.7");
    Key(kEsc);
    EXPECT_EQ(Screen()[0], 'T') << "back in the ladder editor";
}

TEST_F(ScreensTest, DeleteTheProgram) {
    Start(OneRung(), 0);
    Keys({kOk, kDown, kOk});
    EXPECT_EQ(Row(0), "DELETE!");
    Key(kOk);
    Pass();
    EXPECT_EQ(Row(0), "DELETE!") << "kept until the next key";
    auto f = ReadFile(path);
    EXPECT_EQ(std::count(f.begin() + 16, f.begin() + 3016, 128), 3000);
    Key(kEsc);
    EXPECT_EQ(Row(0), "PROGRAM");
}

TEST_F(ScreensTest, ParametersWithoutBlocks) {
    Start(OneRung(), 0);
    Keys({kDown, kDown, kOk});
    EXPECT_EQ(Row(0), "SPECIAL");
    EXPECT_EQ(Row(2), "NOT USED.");
    Key(kUp);
    EXPECT_EQ(Row(0), "PROGRAM") << "back at MAIN";
}

TEST_F(ScreensTest, ClockScreenShowsThePcClock) {
    lib.SetTestLocalTime(1, 2026, 12, 22, 9, 41, 0);
    Start(OneRung(), 0);
    Advance(1100);
    Keys({kUp, kOk, kOk});  // UTILITIES > SET CLOCK
    EXPECT_EQ(Row(1), "22/12/26");
    EXPECT_EQ(Row(3), "09{29}41");
}

TEST_F(ScreensTest, JumpFromAMessageValueToItsTimer) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kX, 1);
    p.Rung(1, {{kI, 2}}, 0, kT, 1);
    p.Rung(2, {{kI, 3}}, 0, kT, 2);
    p.Timer(1, 0, 123);
    p.Timer(2, 0, 45, 0, 0, 1 | 2);  // locked
    const uint8_t text[12] = {'P', '1', 96, 1, 0, 0, 128, 'P', '2', 96, 1, 1};
    std::copy(text, text + 12, p.area.begin() + 3488);
    p.area[3488 + 12] = 0;  // T2's option: Preset1
    Start(p, 0);
    Keys({kDown, kOk, kOk});
    In(1);
    Passes(3);
    EXPECT_EQ(Text(0, 0, 7), "P1012.3");
    Key(kZ3);  // onto the first value
    Key(kAlt);
    Pass();
    EXPECT_EQ(Screen()[10], 'T');
    EXPECT_EQ(Screen()[11], '1');
    Key(kEsc);
    Pass();
    EXPECT_EQ(Text(0, 0, 7), "P1012.3") << "back on the message";
    // The locked timer shows the notice, which goes away on its own.
    Keys({kZ3, kZ3, kAlt});
    Pass();
    EXPECT_EQ(Row(0), "PARAMETER");
    EXPECT_EQ(Row(1), "LOCKED");
    Advance(3000);
    EXPECT_NE(Row(0), "PARAMETER") << "the notice counts down on the one-second flag";
}

TEST_F(ScreensTest, ResetClearsRetainedDataContinueKeepsThem) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kC, 1);
    p.Counter(1, 100, true);
    Start(p, 0);
    auto count = [&](int n) {
        for (int i = 0; i < n; ++i) {
            In(1);
            Passes(2);
            In(0);
            Passes(2);
        }
    };
    auto retained = [&] { return ReadFile(RetPath()).at(20); };
    Keys({kDown, kOk, kOk});  // CONTINUE
    count(3);
    EXPECT_EQ(retained(), 3);
    Keys({kEsc, kOk});  // PAUSE
    Key(kOk);           // CONTINUE keeps them
    count(1);
    EXPECT_EQ(retained(), 4);
    Keys({kEsc, kOk, kDown, kOk});  // PAUSE, RESET
    Passes(2);
    EXPECT_EQ(retained(), 0);
    count(2);
    EXPECT_EQ(retained(), 2);
}

TEST_F(ScreensTest, CleanCheckShowsTheCheckResultMenu) {
    Start(OneRung(), 0);
    Keys({kOk, kOk, kEsc, kUp, kOk});  // PROGRAM > EDIT > ESC > SHOW ERROR
    EXPECT_EQ(Row(0), "EDIT");
    EXPECT_EQ(Row(3), "SHOW ERROR");
    Keys({kDown, kDown, kOk});  // EXIT
    EXPECT_EQ(Row(0), "PROGRAM");
}

TEST_F(ScreensTest, ParameterListStepsToTheNextUsedKind) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kT, 4);
    p.Rung(1, {{kI, 2}}, 0, kC, 2);
    p.Timer(4, 0, 10);
    p.Counter(2, 321);
    Start(p, 0);
    Keys({kDown, kDown, kOk});  // the list starts with the counters: C2
    EXPECT_EQ(Screen()[31], 'C');
    EXPECT_EQ(Screen()[32], '2');
    EXPECT_EQ(Text(0, 1, 5), "00321");
    Keys({kAlt, kDown, kAlt});  // kind field: C -> T, the first used timer
    EXPECT_EQ(Screen()[10], 'T');
    EXPECT_EQ(Screen()[11], '4');
}
