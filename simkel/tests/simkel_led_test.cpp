// LED models through the exports: start key, inputs, voltages, outputs, blocks, data files
// and retained counters.
#include <algorithm>

#include "simkel/tests/simkel_fixture.h"

using namespace simkel_test;

namespace {
Program InputToOutput() {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kQ, 1);
    return p;
}
}  // namespace

// StartKey(9) works as a toggle: it starts a stopped program and stops a running one. The helper
// also runs a scan of its own, which is why Q1 can be read right after it with no Pass in between.
TEST_F(SimkelTest, StartKeyRunsAndStopsAProgram) {
    Start(InputToOutput(), 2);
    In(1);
    lib.SetNewKeyCode(6);  // no effect on an LED model
    EXPECT_EQ(Passes(3), 0);
    EXPECT_EQ(Out(), 0);
    StartKey(9);
    EXPECT_EQ(Out(), 1) << "the output follows I1 in the scan that first sees it";
    In(0);
    Pass();
    EXPECT_EQ(Out(), 0);
    // Q1 has to be on again before the stop, otherwise the 0 read afterwards would not show that
    // stopping switches the output off.
    In(1);
    Pass();
    StartKey(9);  // stop
    EXPECT_EQ(Out(), 0);
    Passes(3);
    EXPECT_EQ(Out(), 0) << "stopped: nothing is scanned";
}

TEST_F(SimkelTest, LongPressSetsTheErrorStatusUntilAGoodStart) {
    Start(InputToOutput(), 2);
    StartKey(11);
    EXPECT_EQ(Pass(), 1);
    // Releasing the key directly, instead of calling StartKey, leaves the pass to the test, so the
    // status returned by that very pass can be checked.
    lib.ResetNewKeyCode(9);
    EXPECT_EQ(Pass(), 0);
    In(1);
    Pass();
    EXPECT_EQ(Out(), 1);
}

TEST_F(SimkelTest, ProgramErrorsRefuseTheStartOnLedModels) {
    Program p;  // empty grid: error 50
    Start(p, 2);
    lib.ResetNewKeyCode(9);
    EXPECT_EQ(Pass(), 1);
    // An element index outside the table is a program error, never a read outside a table.
    Program bad = InputToOutput();
    *bad.cell(0, 1) = 9;  // I9 does not exist
    Start(bad, 3);
    In(0xFF);
    lib.ResetNewKeyCode(9);
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(Out(), 0);
}

TEST_F(SimkelTest, ModesFourAndFiveAreLedModels) {
    // Start leaves the program stopped in each round. Without it, StartKey(9) in the second round
    // would stop the program still running from the first.
    for (uint16_t mode : {4, 5}) {
        Start(InputToOutput(), mode);
        In(1);
        lib.SetNewKeyCode(kOk);
        Pass();
        EXPECT_EQ(Out(), 0);
        StartKey(9);
        EXPECT_EQ(Out(), 1) << mode;
    }
}

// The voltages switch with a dead band: 236 turns an input on, 149 turns it off, and 150 to 235
// keeps the last state. In the first step 200 lies in the band, so I7 keeps the 0 from In(0) while
// 900 turns I8 on, and the outputs read 2.
TEST_F(SimkelTest, VoltageThresholdsDriveInputsSevenAndEight) {
    Program p;
    p.Rung(0, {{kI, 7}}, 0, kQ, 1);
    p.Rung(1, {{kI, 8}}, 0, kQ, 2);
    Start(p, 2);
    StartKey(9);
    In(0);
    lib.UpdateVoltage[0](200, 900);
    Pass();
    EXPECT_EQ(Out(), 2);
    lib.UpdateVoltage[0](236, 149);
    Pass();
    EXPECT_EQ(Out(), 1);
    lib.UpdateVoltage[0](150, 235);  // in the band: unchanged
    Pass();
    EXPECT_EQ(Out(), 1);
    In(0x80);  // the whole byte is replaced, bits 6 and 7 included
    Pass();
    EXPECT_EQ(Out(), 2);
}

TEST_F(SimkelTest, ExtensionModulesHaveTheirOwnBytes) {
    Program p;
    p.Rung(0, {{kJ, 2}}, 0, kU, 3);
    Start(p, 2, 1);
    StartKey(9);
    // Index 1 addresses the extension module. The value 2 is bit 1, so J2 conducts, and U3 appears
    // as bit 2, value 4, in Out(1).
    lib.UpdateInputs[1](2);
    Pass();
    EXPECT_EQ(Out(1), 4);
    EXPECT_EQ(Out(0), 0);
}

TEST_F(SimkelTest, OutputsReadZeroBeforeAnyPass) {
    Start(InputToOutput(), 2);
    In(0xFF);
    EXPECT_EQ(Out(), 0);
}

TEST_F(SimkelTest, OnDelayTimerOnTheControllableClock) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kT, 1);
    p.Rung(1, {{kT, 1}}, 0, kQ, 1);
    p.Timer(1, 0, 50);  // 5.0 s
    Start(p, 2);
    StartKey(9);
    In(1);
    // The two readings, at 4800 and 5200 ms, lie 200 ms on either side of the preset, so the test
    // does not depend on the exact pass in which the timer expires.
    Advance(4800);
    EXPECT_EQ(Out(), 0);
    Advance(400);
    EXPECT_EQ(Out(), 1);
    In(0);
    Passes(2);
    EXPECT_EQ(Out(), 0);
}

// The cycle begins with its ON phase. Counted from the trigger, Q1 is on until 2000 ms, off until
// 3000 ms, then on again; the checks fall at about 1900, 2200 and 3200 ms.
TEST_F(SimkelTest, CyclicTimerAlternatesUntilReset) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kT, 1);
    p.Rung(1, {{kI, 2}}, 1, kT, 1);
    p.Rung(2, {{kT, 1}}, 0, kQ, 1);
    p.Timer(1, 3, 10, 20);  // OFF 1.0 s, ON 2.0 s
    Start(p, 2);
    StartKey(9);
    In(1);
    Passes(3);
    EXPECT_EQ(Out(), 1);
    In(0);  // removing the trigger changes nothing
    Advance(1900);
    EXPECT_EQ(Out(), 1);
    Advance(300);
    EXPECT_EQ(Out(), 0);
    Advance(1000);
    EXPECT_EQ(Out(), 1);
    // In(2) also keeps I1 off, so nothing triggers the timer anew during the 3 seconds that
    // follow, a full OFF plus ON period.
    In(2);  // reset
    Passes(3);
    EXPECT_EQ(Out(), 0);
    Advance(3000);
    EXPECT_EQ(Out(), 0);
}

TEST_F(SimkelTest, CounterAndCompareBlock) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kC, 1);
    p.Rung(1, {{kI, 2}}, 1, kC, 1);  // "D": count down while true
    p.Rung(2, {{kC, 1}}, 0, kQ, 1);
    p.Rung(3, {{kP, 1}}, 0, kQ, 2);
    p.Counter(1, 3);
    p.Compare(1, 1, 0, 2, 10, true);  // C1 >= 10
    Start(p, 2);
    StartKey(9);
    // One call gives I1 one rising edge and then drops it, while the bits in held stay on through
    // both passes. With held = 2 the "D" rung on I2 stays true, so the same edges count down:
    // three of them take C1 from 10 to 7.
    auto edge = [&](uint8_t held) {
        In(static_cast<uint8_t>(held | 1));
        Pass();
        In(held);
        Pass();
    };
    edge(0);
    edge(0);
    EXPECT_EQ(Out() & 1, 0);
    edge(0);
    EXPECT_EQ(Out() & 1, 1) << "ON from the third edge";
    for (int i = 0; i < 6; ++i) edge(0);
    Pass();
    EXPECT_EQ(Out() & 2, 0) << "C1 = 9";
    edge(0);
    Pass();
    EXPECT_EQ(Out() & 2, 2) << "C1 = 10";
    for (int i = 0; i < 3; ++i) edge(2);
    Pass();
    EXPECT_EQ(Out() & 2, 0) << "C1 = 7";
}

TEST_F(SimkelTest, TimeSwitchOverNightWindow) {
    Program p;
    p.Rung(0, {{kS, 1}}, 0, kQ, 1);
    // The hour sits in the high byte, so 22 * 256 stands for 22:00. A window belongs to the day on
    // which it opens: Saturday 05:59 is still on because Friday's window reaches into it, whereas
    // Monday 05:00 is off because Sunday opens none. The end is exclusive, as 06:00 is already
    // off.
    p.TimeSwitch(1, 1, 5, 22 * 256, 6 * 256);  // Monday-Friday 22:00-06:00
    struct Case {
        int day, hour, minute;  // December 2026: the 21st is a Monday
        bool on;
    } cases[] = {{22, 1, 0, true},  {25, 23, 30, true}, {26, 5, 59, true},
                 {26, 6, 0, false}, {21, 5, 0, false},  {22, 12, 0, false}};
    for (const Case& c : cases) {
        lib.SetTestLocalTime(1, 2026, 12, c.day, c.hour, c.minute, 0);
        Start(p, 2);
        StartKey(9);
        Advance(1100);  // the device clock is read at the one-second tick
        EXPECT_EQ(Out(), c.on ? 1 : 0) << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST_F(SimkelTest, AnalogCompareWithHysteresis) {
    Program p;
    p.Rung(0, {{kA, 1}}, 0, kQ, 1);
    p.Analog(1, 1, 2, 2);  // V1 >= V2
    Start(p, 2);
    StartKey(9);
    lib.UpdateVoltage[0](500, 500);
    Pass();
    Pass();
    EXPECT_EQ(Out(), 1);
    // The switch-off point lies below the switch-on point: at 1 under V2 the result holds, at 2
    // under it drops.
    lib.UpdateVoltage[0](499, 500);
    Passes(2);
    EXPECT_EQ(Out(), 1);
    lib.UpdateVoltage[0](498, 500);
    Passes(2);
    EXPECT_EQ(Out(), 0);
}

TEST_F(SimkelTest, RemoteControlAndSetResetCoils) {
    Program p;
    p.Rung(0, {{kI, 1}}, 1, kQ, 1);  // toggles on each rising edge
    p.Rung(1, {{kI, 2}}, 2, kQ, 2);  // set
    p.Rung(2, {{kI, 3}}, 3, kQ, 2);  // reset
    p.Rung(3, {{kI, 5}}, 1, kQ, 3);  // remote control ...
    p.Rung(4, {{kI, 6}}, 0, kQ, 3);  // ... and a contactor on the same output
    Start(p, 2);
    StartKey(9);
    In(1);
    Pass();
    EXPECT_EQ(Out() & 1, 1);
    In(0);
    Passes(2);
    EXPECT_EQ(Out() & 1, 1) << "holds where the toggle left it";
    In(1);
    Pass();
    EXPECT_EQ(Out() & 1, 0);
    In(16);
    Pass();
    EXPECT_EQ(Out() & 4, 4);
    // I5 is held while I6 comes and goes. When I6 drops, the contactor rung alone would switch Q3
    // off, so the 4 read below shows that its result is ignored.
    In(16 | 32);
    Pass();
    In(16);  // the true remote-control rung suppresses the contactor
    Passes(2);
    EXPECT_EQ(Out() & 4, 4);
    In(0);
    In(2);
    Pass();
    EXPECT_EQ(Out() & 2, 2);
    // I2 stays on while I3 joins it, so the set and the reset rung are both true in the same scan.
    In(2 | 4);
    Pass();
    EXPECT_EQ(Out() & 2, 0) << "reset wins over set";
}

TEST_F(SimkelTest, ParallelRungsAndNormallyClosedContacts) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kQ, 1);
    *p.cell(0, 2) = 128 + 1 + 4 + 8;
    // Rungs 1 and 2 have no coil; their wires join rung 0, which makes Q1 = I1 or I2 or I3. On top
    // of the blank 128, bit 8 links a cell to the rung below and bit 2 to the rung above, so the
    // middle cell is 139 and the last one, with nothing below it, 131.
    for (int r = 1; r <= 2; ++r) {
        *p.cell(r, 0) = kI;
        *p.cell(r, 1) = static_cast<uint8_t>(r + 1);
        *p.cell(r, 2) = static_cast<uint8_t>(128 + 1 + 2 + (r == 1 ? 8 : 0));
    }
    p.Rung(3, {{kINc, 4}}, 0, kQ, 2);
    p.Rung(4, {{kI, 5}}, 0, kM, 1);
    p.Rung(5, {{kM, 1}}, 0, kQ, 3);
    Start(p, 2);
    StartKey(9);
    for (uint8_t in : {0, 1, 2, 4}) {
        In(in);
        Pass();
        EXPECT_EQ(Out() & 1, in ? 1 : 0) << int(in);
        EXPECT_EQ(Out() & 2, 2) << "i4 conducts while I4 is off";
    }
    In(8);
    Pass();
    EXPECT_EQ(Out() & 2, 0);
    In(16);
    Pass();
    EXPECT_EQ(Out() & 4, 0) << "the relay reaches its contact one scan later";
    Pass();
    EXPECT_EQ(Out() & 4, 4);
}

// ---- data file ----------------------------------------------------------------------------------
TEST_F(SimkelTest, ShortDataFileGrowsToTheCommunicationArea) {
    Start(InputToOutput(), 2);
    auto f = ReadFile(path);
    ASSERT_EQ(f.size(), 8164u);
    EXPECT_EQ(f[8160], 1);
    EXPECT_EQ(f[8161], 0);
    // The 16-byte header and the 4066-byte device area end at 4082; the growth must fill the gap
    // behind them with zeros.
    for (size_t i = 16 + 4066; i < 8148; ++i) ASSERT_EQ(f[i], 0) << i;
}

TEST_F(SimkelTest, ModbusIdRepair) {
    // IDs 1 to 247 are kept and others become 1. The file already has its full size, so the repair
    // is tested apart from the growth.
    for (auto [stored, expected] : {std::pair{248, 1}, std::pair{247, 247}, std::pair{0, 1}}) {
        auto f = DataFile(InputToOutput());
        f.resize(8164, 0);
        f[8160] = static_cast<uint8_t>(stored);
        WriteFile(path, f);
        Boot(2);
        auto g = ReadFile(path);
        ASSERT_EQ(g.size(), 8164u);
        EXPECT_EQ(g[8160], expected) << stored;
    }
}

TEST_F(SimkelTest, MissingDataFileIsCreated) {
    Boot(2);
    auto f = ReadFile(path);
    ASSERT_EQ(f.size(), 8164u);
    // This byte holds the default Modbus ID 1. Clearing it in the local copy lets one count check
    // that the rest of the file is zero.
    f[8160] = 0;
    EXPECT_EQ(std::count(f.begin(), f.end(), 0), 8164);
    lib.ResetNewKeyCode(9);
    EXPECT_EQ(Pass(), 1) << "an all-zero program area is no valid program";
}

// ---- retained counters ----------------------------------------------------------------------------
namespace {
// I1, I2 and I3 count C3, C9 and C5. Only the first two are retained, and they are stored packed
// in number order: C3 at offset 20, C9 at 24, then the checksum at 28. The second copy lies 66
// bytes further on.
Program RetainedCounters() {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kC, 3);
    p.Rung(1, {{kI, 2}}, 0, kC, 9);
    p.Rung(2, {{kI, 3}}, 0, kC, 5);
    p.Counter(3, 100, true);
    p.Counter(9, 100, true);
    p.Counter(5, 100, false);
    return p;
}
uint32_t At32(const std::vector<uint8_t>& f, size_t o) {
    // The top byte is widened before the shift, because a value of 128 or more would otherwise
    // move into the sign bit of an int.
    return f[o] | f[o + 1] << 8 | f[o + 2] << 16 | static_cast<uint32_t>(f[o + 3]) << 24;
}
}  // namespace

class RetainedTest : public SimkelTest {
protected:
    // Each count needs a rising edge, so the input must drop for a pass before the next one. That
    // second pass also lets the last edge reach the counter before the file is read.
    void Count(uint8_t bit, int times) {
        for (int i = 0; i < times; ++i) {
            In(bit);
            Pass();
            In(0);
            Pass();
        }
    }
};

TEST_F(RetainedTest, ValuesAndChecksumsInBothCopies) {
    Start(RetainedCounters(), 2);
    StartKey(9);
    Count(1, 5);
    Count(2, 7);
    Count(4, 2);
    auto r = ReadFile(RetPath());
    ASSERT_GE(r.size(), 96u);
    EXPECT_EQ(At32(r, 20), 5u);
    EXPECT_EQ(At32(r, 24), 7u);
    // 17 = 5 + 5 + 7: a fixed 5 plus C3 and C9. The 2 counted on C5 is not part of it.
    EXPECT_EQ(r[28] | r[29] << 8, 17);
    EXPECT_EQ(At32(r, 86), 5u);
    EXPECT_EQ(At32(r, 90), 7u);
    EXPECT_EQ(r[94] | r[95] << 8, 17);
}

TEST_F(RetainedTest, SurviveARestartAndFallBackToTheSecondCopy) {
    Start(RetainedCounters(), 2);
    StartKey(9);
    Count(1, 5);
    Count(2, 7);
    Count(4, 2);
    StartKey(9);  // stop
    // Restart the simulator with copy 0 damaged.
    auto r = ReadFile(RetPath());
    // The flipped bit turns C3's stored 5 into 16389, so copy 0 no longer matches its checksum and
    // the values have to come from copy 1.
    r[21] ^= 0x40;
    WriteFile(RetPath(), r);
    Boot(2);
    StartKey(9);
    Count(1, 1);  // C3 6, C9 restored to 7, C5 (not retained) from 0
    r = ReadFile(RetPath());
    EXPECT_EQ(At32(r, 20), 6u);
    EXPECT_EQ(At32(r, 24), 7u);
    EXPECT_EQ(At32(r, 86), 6u);
    EXPECT_EQ(r[28] | r[29] << 8, 5 + 6 + 7);
}

TEST_F(RetainedTest, MissingOrShortFileGivesZeros) {
    // 0 stands for a removed file. 25 bytes cut the first copy inside C9's value and lose the
    // second copy entirely, so neither can be used.
    for (size_t keep : {size_t{0}, size_t{25}}) {
        Start(RetainedCounters(), 2);
        StartKey(9);
        Count(1, 4);
        StartKey(9);
        auto r = ReadFile(RetPath());
        r.resize(keep);
        if (keep == 0) {
            std::filesystem::remove(RetPath());
        } else {
            WriteFile(RetPath(), r);
        }
        Boot(2);
        StartKey(9);
        Count(2, 1);
        r = ReadFile(RetPath());
        EXPECT_EQ(At32(r, 20), 0u) << keep;
        EXPECT_EQ(At32(r, 24), 1u) << keep;
    }
}

TEST_F(RetainedTest, ResetStartClearsTheRetainedData) {
    Start(RetainedCounters(), 2);
    StartKey(9);
    Count(1, 3);
    StartKey(9);
    StartKey(10);  // 2 to 5 s: reload, clear the retained data, start
    auto r = ReadFile(RetPath());
    EXPECT_EQ(At32(r, 20), 0u);
    // With both counters at 0 only the fixed 5 of the checksum remains.
    EXPECT_EQ(r[28] | r[29] << 8, 5);
    EXPECT_EQ(r[94] | r[95] << 8, 5);
    In(1);
    Passes(2);  // the coil result reaches the counter stage one scan later
    EXPECT_EQ(ReadFile(RetPath())[20], 1) << "running again after the clear";
}
