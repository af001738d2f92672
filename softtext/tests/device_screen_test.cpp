// The device screen during a PC simulation, driven by the real scan on the fake clock: which
// message is shown by priority and position, the live fields, the default screen, the
// failures, and the device keys with their Z-key mode.
#include "softtext/tests/screen_clock_fake.h"
#include "softtext/tests/softtext_fixture.h"

namespace lumora::testing {
namespace {

// Tests lay rungs, message bytes and block parameters first, call Start, then switch panel inputs
// and scan. The order matters because Start compiles the program, so a rung laid after it would
// not be part of the compiled run.
class DeviceScreenRun : public SimEditionTest {
protected:
    void SetUp() override {
        SimEditionTest::SetUp();
        gblnSoftTextReturnTop = false;
        // Code 32 is a space, so cells that a test does not write with PutBytes draw as blanks and
        // whole-line comparisons stay predictable.
        for (int m = 0; m < kSoftTextCount; ++m) FillMessage(m, 32);
    }
    void TearDown() override {
        // The connection holds a callback that captures this fixture, so it is dropped before run
        // mode ends and the base class tears down.
        connection.reset();
        gblnRunMode = false;
        SimEditionTest::TearDown();
    }
    // Compiles the program and starts a run with the screen connected to the scan.
    void Start() {
        // A program that does not compile leaves Start here, with run mode still off and the
        // screen not connected; the responder's last text then says why.
        ASSERT_TRUE(env->Prepare()) << env->responder.lastText();
        gblnRunMode = true;
        gDeviceScreen.Load();
        // The callback reads ticked at the time it is called, so a test can flip the flag between
        // two scans.
        connection = ConnectDeviceScreenToScan([this] { return ticked; });
    }
    // Message x (1-based) shown while input I<n> is on.
    void TextOnInput(int x, int input, int row) { PutRung(row, kKindInputI, input, kCoilContactor, kKindTextX, x); }
    int16_t Scan(int millis = 10) { return env->Step(millis); }
    std::string Line(int line) const { return ScreenLine(gDeviceScreen, line); }

    bool ticked = true;
    HookConnection connection;
    DeviceScreen& screen = gDeviceScreen;
    // A fixed reading, Thursday 5 March 2026 at 09:07, lets the default screen and the date and
    // time fields be compared as exact text.
    FakeScreenClock clock{[] {
        ScreenClockReading r;
        r.day = 5, r.month = 3, r.year = 2026, r.hour = 9, r.minute = 7, r.weekdayLetters = "TH";
        return r;
    }};
};

TEST_P(DeviceScreenRun, NoActiveMessageShowsTheDefaultScreen) {
    PutRung(0, kKindInputI, 4, kCoilContactor, kKindOutputQ, 2);
    // X1 hangs on I8, which stays off, so the program has a message but no active one.
    TextOnInput(1, 8, 1);
    Start();
    gintPanelInputs[0] = gintPanelInputs[2] = gintPanelInputs[3] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(screen.lblMessageNum, "No message");
    EXPECT_EQ(Line(0), "I12345678   ");
    EXPECT_EQ(Line(1), "          TH");
    EXPECT_EQ(Line(2), "Q1234  09:07");
    for (int c = 0; c < 36; ++c) {
        const bool red = c == 1 || c == 3 || c == 4 || c == 26;
        EXPECT_EQ(screen.back[c], red ? kScreenCellOn : kScreenCellPlain) << c;
    }
}

TEST_P(DeviceScreenRun, HigherMessagesComeFirstAndTheKeysStepThroughThem) {
    TextOnInput(3, 1, 0);
    TextOnInput(10, 2, 1);
    PutBytes(2, 0, {'T', 'H', 'R', 'E', 'E'});
    PutBytes(9, 0, {'T', 'E', 'N'});
    Start();
    gintPanelInputs[0] = gintPanelInputs[1] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(screen.lblMessageNum, "Priority Message 1 of 2");
    EXPECT_EQ(Line(0).substr(0, 3), "TEN");
    // Outside Z-key mode Z4 scrolls to the next position. The text for that position is drawn by
    // the next scan, not by the key press.
    screen.ZKeyButton_MouseDown(DeviceKey::Z4);
    screen.ZKeyButton_MouseUp(DeviceKey::Z4);
    EXPECT_EQ(Line(0), "            ");  // the position change clears the screen
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(screen.lblMessageNum, "Priority Message 2 of 2");
    EXPECT_EQ(Line(0).substr(0, 5), "THREE");
    screen.ZKeyButton_MouseDown(DeviceKey::Z4);  // already last: nothing
    EXPECT_EQ(screen.ScrollMsg.value, 2);
    // Ten seconds after the press the first message comes back.
    ASSERT_EQ(Scan(9'000), kScanDone);
    EXPECT_EQ(screen.lblMessageNum, "Priority Message 2 of 2");
    // 9,000 ms leaves position 2 in place; a further 1,100 ms makes 10,100 ms, past the ten
    // seconds whichever of the two Z4 presses they are counted from.
    ASSERT_EQ(Scan(1'100), kScanDone);
    EXPECT_EQ(screen.lblMessageNum, "Priority Message 1 of 2");
    EXPECT_EQ(Line(0).substr(0, 3), "TEN");
    // The first message drops out at position 2: the other is shown as 1 of 1.
    screen.ZKeyButton_MouseDown(DeviceKey::Z4);
    // Only X3 stays active, so position 2 no longer exists and the display has to fall back to
    // position 1. The checks come after two scans and do not fix which of them does it.
    gintPanelInputs[1] = 0;
    ASSERT_EQ(Scan(), kScanDone);
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(screen.lblMessageNum, "Priority Message 1 of 1");
    EXPECT_EQ(Line(0).substr(0, 5), "THREE");
}

TEST_P(DeviceScreenRun, AResetRungOrAMissingCoilKeepsAMessageOff) {
    TextOnInput(10, 1, 0);
    // Both rungs drive X10. While I1 and I2 are on together the reset wins, and once I2 goes off
    // the contactor rung alone brings the message back.
    PutRung(1, kKindInputI, 2, kCoilReset, kKindTextX, 10);
    PutBytes(0, 0, {'O', 'N', 'E'});  // X1 has no coil
    Start();
    gintPanelInputs[0] = gintPanelInputs[1] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(screen.lblMessageNum, "No message");
    // Zero means that no message is active. X1 does not count although it has text, because no
    // rung drives it.
    EXPECT_EQ(screen.FindActiveSoftTextMessage(0), 0);
    gintPanelInputs[1] = 0;
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(screen.lblMessageNum, "Priority Message 1 of 1");
}

TEST_P(DeviceScreenRun, TheUntickedViewItemStopsTheDrawingNotTheRun) {
    TextOnInput(1, 1, 0);
    PutBytes(0, 0, {'A'});
    Start();
    ticked = false;
    gintPanelInputs[0] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(Line(0), "            ");
    // Nothing needs reconnecting: the next scan finds the flag set again and draws the message
    // that was active all along.
    ticked = true;
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(Line(0).substr(0, 1), "A");
}

TEST_P(DeviceScreenRun, CounterTimerAndClockFields) {
    // I1 and I2 stay off in this test. These rungs only place C2 and T4 in the program, since a
    // field of a block that stands nowhere is drawn blank.
    PutRung(0, kKindInputI, 1, kCoilCount, kKindCounterC, 2);
    PutRung(1, kKindInputI, 2, kCoilTrigger, kKindTimerT, 4);
    TextOnInput(1, 3, 2);
    // C2: set point 0 0 1 2 3, one decimal in the Telvik build.
    gbytCounterParams[1][0] = telvik() ? (1 << 5) : 0;
    const uint8_t digits[] = {0, 0, 1, 2, 3};
    std::copy(std::begin(digits), std::end(digits), &gbytCounterParams[1][1]);
    // T4 in a two-preset mode, preset 1 of 00:30 (minutes and seconds), preset 2 of 005.0 s.
    gbytTimerParams[3][1] = 0x01;
    gbytTimerParams[3][2] = 4;
    // Four digits for each preset, starting at byte 3: 0,0,3,0 reads 00:30 in minutes and seconds,
    // and 0,0,5,0 reads 005.0 in seconds.
    const uint8_t t[] = {0, 0, 3, 0, 0, 0, 5, 0};
    std::copy(std::begin(t), std::end(t), &gbytTimerParams[3][3]);
    // A field is the mark 96, a type, a block number and an option, then 32 up to its width. Type
    // 2 is a counter and option 0 its set point; the field starts at cell 0.
    PutBytes(0, 0, {96, 2, 2, 0, 32, 32, 32});
    // For a timer in a two-preset mode option 2 shows the first preset and option 0 the second,
    // hence 00:30 here and 005.0 from cell 12.
    PutBytes(0, 7, {96, 1, 4, 2, 32});
    PutBytes(0, 12, {96, 1, 4, 0, 32});
    PutBytes(0, 17, {96, 7, 32, 1, 32});
    PutBytes(0, 24, {96, 7, 32, 0, 32, 32, 32, 32});
    Start();
    gintPanelInputs[2] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(Line(0), telvik() ? "0012.3 00:30" : "00123  00:30");
    EXPECT_EQ(Line(1), "005.009:07  ");
    EXPECT_EQ(Line(2).substr(0, 8), "05/03/26");
    // A PV field shows the present value with the counter's decimals.
    PutBytes(0, 0, {96, 2, 2, 1});
    CounterRunState.Value[1] = telvik() ? 12.3f : 12.6f;
    // Redrawing without a scan shows exactly the value just put into the run state. With no
    // decimals 12.6 is rounded to 00013, not cut to 12.
    ASSERT_TRUE(screen.EvaluateSoftTextScreen(true));
    EXPECT_EQ(Line(0).substr(0, 6), telvik() ? "0012.3" : "00013 ");
}

TEST_P(DeviceScreenRun, ATimersPresentValueCountsOnTheScreen) {
    // I1 starts T1 (on-delay 00:30 in minutes and seconds); X1 shows its present value.
    PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
    TextOnInput(1, 1, 1);
    gbytTimerParams[0][1] = 1;
    // The preset's digits are bytes 3 to 6, so a 3 in byte 5 alone makes 00:30.
    gbytTimerParams[0][5] = 3;
    PutBytes(0, 0, {96, 1, 1, 1, 32});
    Start();
    gintPanelInputs[0] = 1;
    std::vector<std::string> seen;
    // Forty steps of one second outlast the 30-second preset, so the last text recorded is the
    // value at which the timer stops. Only changes are recorded, which makes the index in seen
    // follow the seconds.
    for (int s = 0; s < 40; ++s) {
        ASSERT_EQ(Scan(1000), kScanDone);
        const std::string shown = Line(0).substr(0, 5);
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    }
    ASSERT_GE(seen.size(), 25u);
    EXPECT_EQ(seen[1], "00:01");
    EXPECT_EQ(seen[10], "00:10");
    EXPECT_EQ(seen.back(), "00:30");
}

TEST_P(DeviceScreenRun, TimerValuesInTheirTimeBases) {
    PutRung(0, kKindInputI, 2, kCoilTrigger, kKindTimerT, 1);
    TextOnInput(1, 1, 1);
    PutBytes(0, 0, {96, 1, 1, 1, 32});
    Start();
    gintPanelInputs[0] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    struct Case {
        double seconds;
        int base;
        const char* text;
    };
    // Base 0 shows seconds with one decimal. Bases 1 and 2 first round to whole seconds: 59.7
    // becomes 60 and shows 01:00. Base 2 then cuts to whole minutes, so 3599.4 becomes 3599 s and
    // shows 00:59, while 3599.6 becomes 3600 s and shows 01:00.
    const Case cases[] = {{12.34, 0, "012.3"}, {125.4, 1, "02:05"},  {59.4, 1, "00:59"},  {59.7, 1, "01:00"},
                          {5400, 2, "01:30"},  {3599.4, 2, "00:59"}, {3599.6, 2, "01:00"}};
    for (const Case& c : cases) {
        gbytTimerParams[0][1] = static_cast<uint8_t>(c.base);
        TimerRunState.ElapsedSeconds[0] = c.seconds;
        ASSERT_TRUE(screen.EvaluateSoftTextScreen(true));
        EXPECT_EQ(Line(0).substr(0, 5), c.text) << c.seconds;
    }
}

TEST_P(DeviceScreenRun, ATwoPresetTimersPresentValueTakesTheBaseOfItsRunningPreset) {
    PutRung(0, kKindInputI, 2, kCoilTrigger, kKindTimerT, 1);
    TextOnInput(1, 1, 1);
    PutBytes(0, 0, {96, 1, 1, 1, 32});
    gbytTimerParams[0][1] = 0x01;  // preset 1 in minutes and seconds, preset 2 in seconds
    gbytTimerParams[0][2] = 4;
    Start();
    gintPanelInputs[0] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    TimerRunState.ElapsedSeconds[0] = 62.5;
    // The phase says which preset is running and thereby picks the time base. The same 62.5 s
    // reads 01:02 in phase 1, where the exact half second does not round up, and 062.5 in phase 2.
    gbytTimerPhase[0] = 1;
    ASSERT_TRUE(screen.EvaluateSoftTextScreen(true));
    EXPECT_EQ(Line(0).substr(0, 5), "01:02");
    gbytTimerPhase[0] = 2;
    ASSERT_TRUE(screen.EvaluateSoftTextScreen(true));
    EXPECT_EQ(Line(0).substr(0, 5), "062.5");
}

TEST_P(DeviceScreenRun, AnAnalogFieldInTheMardunBuildShowsTheRawCount) {
    if (telvik()) GTEST_SKIP() << "the Telvik build shows the scaled value";
    TextOnInput(1, 1, 0);
    PutBytes(0, 0, {96, 4, 2, 32, 32, 'V'});
    Start();
    gintPanelInputs[0] = 1;
    gintAnalogInputs[1] = 37;
    ASSERT_EQ(Scan(), kScanDone);
    // The field is five cells wide here, four digits and a blank, so the V in cell 5 lies just
    // behind it and is drawn as text.
    EXPECT_EQ(Line(0).substr(0, 6), "0037 V");
}

TEST_P(DeviceScreenRun, HourMeterAndAnalogFields) {
    if (!telvik()) GTEST_SKIP() << "hour meters and scaled inputs are the Telvik build's";
    PutRung(0, kKindInputI, 2, kCoilEnable, kKindHourMeterH, 1);
    TextOnInput(1, 1, 1);
    PutBytes(0, 0, {96, 8, 1, 1, 32, 32, 32});
    PutBytes(0, 12, {96, 8, 1, 0, 32, 32, 32});
    PutBytes(0, 24, {96, 4, 1, 32, 32, 32, 32, 32});
    // V1: Max 10000, Min 0, 2 decimals; the raw count gives 1234.56.
    gbytAnalogScaling[0][0] = 2;
    const uint8_t max[] = {0, 1, 0, 0, 0, 0};
    std::copy(std::begin(max), std::end(max), &gbytAnalogScaling[0][1]);
    Start();
    gintPanelInputs[0] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    struct Case {
        int base;
        double maintenance;
        const char* value;
        const char* setPoint;
    };
    // Base 0 shows hours with two decimals, base 1 with one, base 2 whole hours. Present values
    // are cut, not rounded: 359 s is 0.0997 h and shows 0000.0, and 5400 s in base 2 shows 1. The
    // set point digits 00150 only get their point moved.
    const Case cases[] = {{1, 3600, "0001.0", "0015.0"},
                          {0, 3600, "001.00", "001.50"},
                          {1, 359, "0000.0", "0015.0"},
                          {2, 5400, "00001_", "00150_"},
                          {1, 5400, "0001.5", "0015.0"}};
    const uint8_t digits[] = {0, 0, 1, 5, 0};
    std::copy(std::begin(digits), std::end(digits), &gbytHourMeterParams[0][1]);
    for (const Case& c : cases) {
        // The time base is stored from bit 2 up in the same byte as the used flag, so the flag has
        // to be written again with each new base.
        gbytHourMeterParams[0][0] = static_cast<uint8_t>(kFlagUsed | (c.base << 2));
        HourMeterRunState.MaintenanceSeconds[0] = c.maintenance;
        gintAnalogInputs[0] = 123;
        ASSERT_TRUE(screen.EvaluateSoftTextScreen(true));
        EXPECT_EQ(Line(0).substr(0, 6), c.value) << c.base << " " << c.maintenance;
        EXPECT_EQ(Line(1).substr(0, 6), c.setPoint) << c.base;
    }
    gintAnalogInputs[0] = 123;
    ASSERT_TRUE(screen.EvaluateSoftTextScreen(true));
    // With two decimals the maximum 10000 stands for 100.00, and the count 123 shows as 12.30,
    // centred in the eight cells of the field.
    EXPECT_EQ(Line(2).substr(0, 8), " 012.30 ");
}

TEST_P(DeviceScreenRun, AnAnalogInputOfAMissingModuleEndsTheRunOnce) {
    TextOnInput(1, 1, 0);
    PutBytes(0, 0, {96, 4, 5, 32, 32, 32, 32, 32});
    Start();
    gintPanelInputs[0] = 1;
    EXPECT_EQ(Scan(), kScanFailed);
    // The second scan still fails but adds no second message, which is why the list of shown
    // messages is checked only after both.
    EXPECT_EQ(Scan(), kScanFailed);
    ASSERT_EQ(env->responder.shown().size(), 1u);
    EXPECT_EQ(env->responder.lastText(), "Extension module B is not selected.");
    EXPECT_EQ(env->responder.shown()[0].icon, MsgIcon::None);
}

TEST_P(DeviceScreenRun, AnUnusedBlockBlanksItsFieldAndTheLineGoesOn) {
    TextOnInput(1, 1, 0);
    PutBytes(0, 0, {96, 1, 6, 1, 32, 'A', 'B'});  // T6 stands nowhere
    Start();
    gintPanelInputs[0] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    // The missing timer still takes its five cells, so A and B keep their places at cells 5 and 6.
    EXPECT_EQ(Line(0).substr(0, 7), "     AB");
}

TEST_P(DeviceScreenRun, BytesThatNameNoFieldAreDrawnAsCharacters) {
    // These rungs place C1, T1 and, in the Telvik build, H1, so that the fields below are turned
    // down for their bytes and not because the block is absent.
    PutRung(0, kKindInputI, 2, kCoilCount, kKindCounterC, 1);
    PutRung(1, kKindInputI, 2, kCoilTrigger, kKindTimerT, 1);
    if (telvik()) PutRung(2, kKindInputI, 2, kCoilEnable, kKindHourMeterH, 1);
    TextOnInput(1, 1, 3);
    PutBytes(0, 0, {96, 2, 0, 1});   // counter 0
    PutBytes(0, 4, {96, 1, 17, 1});  // timer 17
    // A date needs eight cells, and from column 8 only four are left on the line.
    PutBytes(0, 8, {96, 7, 32, 0});  // a date that would run past its line
    PutBytes(0, 12, {96, 2, 1, 1});  // counter 1 with 7 decimals (Telvik)
    PutBytes(0, 19, {96, 8, 1, 1});  // hour meter in time base 3 (Telvik)
    PutBytes(0, 33, {96, 4, 0});     // a mark in the last cells
    gbytCounterParams[0][0] = static_cast<uint8_t>(kFlagUsed | (7 << 5));
    gbytHourMeterParams[0][0] = static_cast<uint8_t>(kFlagUsed | (3 << 2));
    Start();
    gintPanelInputs[0] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    // Code 96 is the backquote itself, so a mark that opens no field shows up as that character.
    EXPECT_EQ(Line(0).substr(0, 1), "`");
    EXPECT_EQ(Line(0).substr(4, 1), "`");
    EXPECT_EQ(Line(0).substr(8, 1), "`");
    if (telvik()) {
        EXPECT_EQ(Line(1).substr(0, 1), "`");
        EXPECT_EQ(Line(1).substr(7, 1), "`");
    }
    EXPECT_EQ(Line(2).substr(9, 1), "`");
    // Unlike the missing extension module, malformed field bytes neither raise a message nor end
    // the run.
    EXPECT_TRUE(env->responder.shown().empty());
}

INSTANTIATE_EDITIONS(DeviceScreenRun);

// ---- the keys ----

using DeviceScreenKeys = DeviceScreenRun;

TEST_P(DeviceScreenKeys, ScrollModeZ1AndZ3DoNothing) {
    PutRung(0, kKindKeyZ, 1, kCoilContactor, kKindOutputQ, 1);
    Start();
    screen.ZKeyButton_MouseDown(DeviceKey::Z1);
    screen.ZKeyButton_MouseDown(DeviceKey::Z3);
    EXPECT_EQ(Img(kOperandBaseZ), 0);
    EXPECT_EQ(Img(kOperandBaseZ + 2), 0);
    // The image keeps the inverse of Z1 to Z4 four places above the contacts, so an unpressed Z1
    // reads 0 at the base and 1 at base + 4.
    EXPECT_EQ(Img(kOperandBaseZ + 4), 1);
    screen.ZKeyButton_MouseUp(DeviceKey::Z2);
    EXPECT_EQ(Img(kOperandBaseZ + 1), 0);
    EXPECT_EQ(Img(kOperandBaseZ + 5), 1);
    EXPECT_FALSE(screen.frameZKeysPics);
}

TEST_P(DeviceScreenKeys, ZKeyModeClosesTheContactsForTenSeconds) {
    PutRung(0, kKindKeyZ, 1, kCoilContactor, kKindOutputQ, 1);
    Start();
    screen.ZKeyButton_MouseDown(DeviceKey::ALT);
    EXPECT_TRUE(screen.gblnAllowZKeys);
    EXPECT_TRUE(screen.frameZKeysPics);
    screen.ZKeyButton_MouseDown(DeviceKey::Z1);
    EXPECT_EQ(Img(kOperandBaseZ), 1);
    EXPECT_EQ(Img(kOperandBaseZ + 4), 0);
    EXPECT_TRUE(screen.keyPressed[0]);
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(Img(kOperandBaseQ), 1);
    // Z1 held for twelve seconds: the panel goes after ten, the contact stays closed.
    ASSERT_EQ(Scan(9'900), kScanDone);
    EXPECT_TRUE(screen.gblnAllowZKeys);
    ASSERT_EQ(Scan(2'000), kScanDone);
    EXPECT_FALSE(screen.gblnAllowZKeys);
    EXPECT_FALSE(screen.frameZKeysPics);
    EXPECT_EQ(Img(kOperandBaseZ), 1);
    // The release must open the contact even though Z-key mode has already ended, or Z1 would stay
    // closed. Q1 follows at the next scan.
    screen.ZKeyButton_MouseUp(DeviceKey::Z1);
    EXPECT_EQ(Img(kOperandBaseZ), 0);
    EXPECT_FALSE(screen.keyPressed[0]);
    ASSERT_EQ(Scan(), kScanDone);
    EXPECT_EQ(Img(kOperandBaseQ), 0);
}

TEST_P(DeviceScreenKeys, AltTwiceAndZ2Z4InZKeyMode) {
    TextOnInput(1, 1, 0);
    TextOnInput(2, 1, 1);
    Start();
    gintPanelInputs[0] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    ASSERT_EQ(screen.ScrollMsg.value, 1);
    screen.ZKeyButton_MouseDown(DeviceKey::ALT);
    // In Z-key mode Z4 closes its contact instead of scrolling, so the position stays at 1
    // although a second message is active.
    screen.ZKeyButton_MouseDown(DeviceKey::Z4);
    EXPECT_EQ(screen.ScrollMsg.value, 1);
    EXPECT_EQ(Img(kOperandBaseZ + 3), 1);
    screen.ZKeyButton_MouseUp(DeviceKey::Z4);
    screen.ZKeyButton_MouseDown(DeviceKey::ALT);
    EXPECT_FALSE(screen.gblnAllowZKeys);
    // Leaving the mode by hand also cancels its timeout; -1 means that none is pending.
    EXPECT_EQ(screen.ZKeyTimerDue, -1);
    screen.ZKeyButton_MouseDown(DeviceKey::Z4);
    EXPECT_EQ(screen.ScrollMsg.value, 2);
    // DEL, ESC and OK do nothing.
    for (int k : {DeviceKey::DEL, DeviceKey::ESC, DeviceKey::OK}) screen.ZKeyButton_MouseDown(k);
    EXPECT_EQ(screen.ScrollMsg.value, 2);
    EXPECT_FALSE(screen.gblnAllowZKeys);
}

TEST_P(DeviceScreenKeys, DeviceKeysHeldOverSeveralPollsActOncePerPress) {
    TextOnInput(1, 1, 0);
    TextOnInput(2, 1, 1);
    TextOnInput(3, 1, 2);
    Start();
    gintPanelInputs[0] = 1;
    ASSERT_EQ(Scan(), kScanDone);
    // Repeated reports of a held key count as one press. The third active message leaves room for
    // a wrong extra step to show: the position must be 2, not 3.
    for (int poll = 0; poll < 3; ++poll) screen.DeviceKeyReported(DeviceKey::Z4, true);
    EXPECT_EQ(screen.ScrollMsg.value, 2);
    screen.DeviceKeyReported(DeviceKey::Z4, false);
    screen.DeviceKeyReported(DeviceKey::Z4, true);
    EXPECT_EQ(screen.ScrollMsg.value, 3);
    screen.DeviceKeyReported(DeviceKey::Z4, false);
    for (int poll = 0; poll < 3; ++poll) screen.DeviceKeyReported(DeviceKey::ALT, true);
    EXPECT_TRUE(screen.gblnAllowZKeys);
    screen.DeviceKeyReported(DeviceKey::ALT, false);
    // A Z key held in Z-key mode keeps restarting the mode's ten seconds.
    screen.DeviceKeyReported(DeviceKey::Z2, true);
    // Advance counts in microseconds. The report after six seconds restarts the timeout, so at the
    // Poll twelve seconds after ALT only six of the ten have run.
    env->pump.Advance(6'000'000);
    screen.DeviceKeyReported(DeviceKey::Z2, true);
    env->pump.Advance(6'000'000);
    screen.Poll();
    EXPECT_TRUE(screen.gblnAllowZKeys);
    EXPECT_EQ(Img(kOperandBaseZ + 1), 1);
    screen.DeviceKeyReported(DeviceKey::Z2, false);
    EXPECT_EQ(Img(kOperandBaseZ + 1), 0);
}

// The alias shares the fixture but gives these tests a suite name of their own, so they need their
// own instantiation to run for the editions.
INSTANTIATE_EDITIONS(DeviceScreenKeys);

}  // namespace
}  // namespace lumora::testing
