// The panel's own rules against a recording stand-in of Simkel's exports: key codes, the start
// key's clock and LEDs, input switches, voltage sliders and their thresholds; and against the
// real library where Simkel's own thresholds could disagree with the panel's.
#include "simpanel/tests/panel_fixture.h"

#include <sstream>

using namespace lumora;
using namespace lumora::testing;

namespace {

std::vector<std::string> gCalls;
uint8_t gStatus = 0;
uint8_t gOutputs[4] = {};

template <int M>
void RecVoltage(uint16_t a, uint16_t b) {
    gCalls.push_back("V" + std::to_string(M) + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
}
template <int M>
void RecInputs(uint8_t mask) {
    gCalls.push_back("I" + std::to_string(M) + "(" + std::to_string(mask) + ")");
}
template <int M>
uint8_t RecOutputs() {
    return gOutputs[M];
}

SimkelExports Recorder() {
    SimkelExports e;
    e.InitialiseDLL = [](const char*, uint16_t mode) { gCalls.push_back("Init(" + std::to_string(mode) + ")"); };
    e.StartDLLTimer = [] { gCalls.push_back("Start"); };
    e.EndDLLTimer = [] { gCalls.push_back("End"); };
    e.RunInfiniteLoopFunction = [](intptr_t) { return gStatus; };
    e.SetNewKeyCode = [](uint8_t k) { gCalls.push_back("Set(" + std::to_string(k) + ")"); };
    e.ResetNewKeyCode = [](uint8_t k) { gCalls.push_back("Reset(" + std::to_string(k) + ")"); };
    e.UpdateVoltage[0] = RecVoltage<0>;
    e.UpdateVoltage[1] = RecVoltage<1>;
    e.UpdateVoltage[2] = RecVoltage<2>;
    e.UpdateVoltage[3] = RecVoltage<3>;
    e.UpdateInputs[0] = RecInputs<0>;
    e.UpdateInputs[1] = RecInputs<1>;
    e.UpdateInputs[2] = RecInputs<2>;
    e.UpdateInputs[3] = RecInputs<3>;
    e.UpdateOutputs[0] = RecOutputs<0>;
    e.UpdateOutputs[1] = RecOutputs<1>;
    e.UpdateOutputs[2] = RecOutputs<2>;
    e.UpdateOutputs[3] = RecOutputs<3>;
    return e;
}

std::string Calls() {
    std::ostringstream out;
    for (size_t i = 0; i < gCalls.size(); ++i) out << (i ? " " : "") << gCalls[i];
    gCalls.clear();
    return out.str();
}

class PanelLogic : public PanelTest {
protected:
    void OpenRecorded(int16_t model, bool a = false, bool b = false, bool c = false) {
        gProgram.gintModel = model;
        gProgram.gintExtModules[0] = a;
        gProgram.gintExtModules[1] = b;
        gProgram.gintExtModules[2] = c;
        gStatus = 0;
        std::memset(gOutputs, 0, sizeof gOutputs);
        panel = std::make_unique<DevSimulation>(Recorder(), Host());
        panel->Load();
        while (panel->TimerOn(DevSimTimer::Timer1)) panel->Timer1Tick();
        gCalls.clear();
    }
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    void Hold(int seconds) {
        for (int s = 0; s < seconds; ++s) panel->TimeDifferanceTick();
    }
    KeypadKeyArea Key(const char* shape) {
        for (const auto& k : KeypadKeyAreas())
            if (std::strcmp(k.shape, shape) == 0) return k;
        return StartKeyArea();
    }
};

TEST_P(PanelLogic, ModeAndPicturesOfEachModel) {
    struct Case {
        int16_t model;
        uint16_t mode;
        bool lcd;
        bool sliders;
        const char* supply;
    };
    std::vector<Case> cases = {{0, 0, true, false, "AC_ON"},
                               {1, 1, true, true, "DC_ON"},
                               {2, 2, false, false, "AC_ON"},
                               {3, 3, false, true, "DC_ON"}};
    if (telvik()) {
        cases.push_back({4, 0, true, false, "AC_ON"});
        cases.push_back({5, 2, false, false, "AC_ON"});
    }
    for (const Case& c : cases) {
        gProgram.gintModel = c.model;
        gProgram.gintExtModules[0] = 1;
        gProgram.gintExtModules[1] = 0;
        gProgram.gintExtModules[2] = 1;
        gCalls.clear();
        DevSimulation p(Recorder(), Host());
        p.Load();
        EXPECT_EQ(Calls(), "Init(" + std::to_string(c.mode) + ") Start") << c.model;
        EXPECT_EQ(p.keyVisible[0], c.lcd) << c.model;
        EXPECT_EQ(p.startKeyVisible, !c.lcd) << c.model;
        EXPECT_EQ(p.powerLed, !c.lcd) << c.model;
        EXPECT_EQ(p.TimerOn(DevSimTimer::tmrBlinkingRunStopLEDTimer), !c.lcd) << c.model;
        EXPECT_EQ(p.supplyPicture, c.supply) << c.model;
        EXPECT_EQ(p.modules[kModuleBase].slidersVisible, c.sliders) << c.model;
        EXPECT_EQ(p.modules[kModuleExtA].slidersVisible, c.sliders) << c.model;
        EXPECT_FALSE(p.modules[kModuleExtB].slidersVisible) << "B is not fitted";
        EXPECT_FALSE(p.modules[kModuleExtB].visible);
        EXPECT_TRUE(p.modules[kModuleExtC].visible);
        EXPECT_EQ(p.busSegments, (std::array<bool, 6>{true, true, true, true, true, true})) << "across B to C";
        EXPECT_EQ(p.busDrops, (std::array<bool, 4>{true, true, false, true}));
        EXPECT_EQ(p.modules[0].lblVolt[0], telvik() ? "00.00" : "0000");
        EXPECT_TRUE(p.TimerOn(DevSimTimer::Timer1));
        bool changed;
        p.Close(changed);
    }
    // No module: no bus at all.
    gProgram.gintExtModules[0] = gProgram.gintExtModules[2] = 0;
    DevSimulation bare(Recorder(), Host());
    bare.Load();
    EXPECT_EQ(bare.busSegments, (std::array<bool, 6>{}));
    EXPECT_EQ(bare.busDrops, (std::array<bool, 4>{}));
    bool changed;
    bare.Close(changed);
}

TEST_P(PanelLogic, KeypadCodesByMouseAndKeyboard) {
    OpenRecorded(1, true);
    const auto del = Key("DelKey"), ok = Key("OkKey");
    panel->MouseDown(del.left, del.top + 17);  // both bounds belong to the key
    EXPECT_FALSE(panel->keyVisible[0]) << "pressed look";
    panel->InfinitTick(0);                 // a pass reads each press before what follows it goes out
    panel->MouseUp(ok.left + 17, ok.top);  // released over OK
    EXPECT_TRUE(panel->keyVisible[0]);
    // OK on model 1 re-sends the base and module A voltages, each followed by its mask.
    EXPECT_EQ(Calls(), "Set(3) Reset(6) V0(0,0) I0(0) V1(0,0) I1(0)");
    panel->MouseDown(del.left + 5, del.top + 5);
    panel->InfinitTick(0);
    panel->MouseUp(150, 150);  // between keys: only the press went out
    EXPECT_EQ(Calls(), "Set(3)");
    for (int key : {kVkLeft, kVkDown, kVkRight, kVkUp, kVkEscape, kVkInsert}) {
        panel->KeyDown(key);
        panel->InfinitTick(0);
        panel->KeyUp(key);
    }
    panel->KeyDown(16);  // Shift: nothing
    EXPECT_EQ(Calls(),
              "Set(5) Reset(5) Set(7) Reset(7) Set(0) Reset(0) Set(2) Reset(2) Set(1) Reset(1) Set(4) Reset(4)");
    panel->KeyDown(kVkReturn);
    panel->InfinitTick(0);
    panel->KeyDown(kVkReturn);  // a repeat sends the code again
    panel->InfinitTick(0);
    panel->KeyUp(kVkReturn);
    EXPECT_EQ(Calls(), "Set(6) Set(6) Reset(6) V0(0,0) I0(0) V1(0,0) I1(0)");
}

TEST_P(PanelLogic, StartKeyHoldTimes) {
    OpenRecorded(3);
    const auto start = StartKeyArea();
    const double x = start.left + 3, y = start.top + 17;
    // A short press starts the run: code 9, Run LED steady; model 3 re-sends its voltages.
    panel->MouseDown(x, y);
    EXPECT_FALSE(panel->startKeyVisible);
    EXPECT_TRUE(panel->TimerOn(DevSimTimer::tmrTimeDifferance));
    Hold(1);
    panel->MouseUp(x, y);
    EXPECT_EQ(Calls(), "Reset(9) V0(0,0) I0(0)");
    EXPECT_TRUE(panel->blnRunLedSteady);
    EXPECT_TRUE(panel->runLed);
    EXPECT_FALSE(panel->TimerOn(DevSimTimer::tmrBlinkingRunStopLEDTimer));
    // With the Run LED steady a 10 s hold gives 9 and the LED blinks again.
    panel->KeyDown(kVkReturn);
    Hold(10);
    EXPECT_TRUE(panel->runLed) << "no LED change during the hold";
    panel->KeyUp(kVkReturn);
    EXPECT_EQ(Calls(), "Reset(9) V0(0,0) I0(0)");
    EXPECT_FALSE(panel->blnRunLedSteady);
    EXPECT_TRUE(panel->TimerOn(DevSimTimer::tmrBlinkingRunStopLEDTimer));
    // 2 to 5 s: code 10, Run dark while held, steady after.
    panel->MouseDown(x, y);
    Hold(3);
    EXPECT_FALSE(panel->runLed);
    panel->MouseUp(x, y);
    EXPECT_EQ(Calls(), "Reset(10) V0(0,0) I0(0)");
    EXPECT_TRUE(panel->runLed);
    panel->KeyDown(kVkReturn);
    panel->KeyUp(kVkReturn);  // steady: back to blinking
    Calls();
    // 5 s or more: Power blinks while held; code 11, Power lit, Run stays dark, no toggle.
    panel->MouseDown(x, y);
    Hold(6);
    EXPECT_TRUE(panel->TimerOn(DevSimTimer::tmrBlinkingPowerLEDTimer));
    EXPECT_TRUE(panel->blnStartKeyLongHold);
    panel->MouseUp(x + 40, y);  // released off the key: nothing sent, the clock goes on
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(panel->TimerOn(DevSimTimer::tmrTimeDifferance));
    EXPECT_TRUE(panel->startKeyVisible);
    panel->MouseDown(x, y);  // the next press restarts the count
    EXPECT_EQ(panel->dblStartKeySeconds, 0);
    Hold(5);
    panel->MouseUp(x, y);
    EXPECT_EQ(Calls(), "Reset(11) V0(0,0) I0(0)");
    EXPECT_TRUE(panel->powerLed);
    EXPECT_FALSE(panel->runLed);
    EXPECT_FALSE(panel->blnRunLedSteady);
    EXPECT_FALSE(panel->TimerOn(DevSimTimer::tmrBlinkingPowerLEDTimer));
}

TEST_P(PanelLogic, ErrorResultOfAPass) {
    OpenRecorded(2);
    panel->KeyDown(kVkReturn);
    panel->KeyUp(kVkReturn);
    ASSERT_TRUE(panel->blnRunLedSteady);
    gStatus = 1;
    panel->InfinitTick(0);
    EXPECT_FALSE(panel->runLed);
    EXPECT_TRUE(panel->TimerOn(DevSimTimer::tmrBlinkingErrorLEDTimer));
    EXPECT_FALSE(panel->blnRunLedSteady);
    panel->BlinkErrorTick();
    EXPECT_TRUE(panel->errorLed);
    gStatus = 0;
    gOutputs[0] = 0x05;
    panel->InfinitTick(0);
    EXPECT_FALSE(panel->errorLed);
    EXPECT_FALSE(panel->TimerOn(DevSimTimer::tmrBlinkingErrorLEDTimer));
    EXPECT_EQ(panel->modules[0].outputOn, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(panel->modules[0].outputLed, (std::array<bool, 4>{true, false, true, false}));
    // An LCD model shows base outputs without LEDs; modules always light theirs.
    OpenRecorded(0, true);
    gOutputs[0] = 1;
    gOutputs[1] = 8;
    panel->InfinitTick(0);
    EXPECT_TRUE(panel->modules[0].outputOn[0]);
    EXPECT_FALSE(panel->modules[0].outputLed[0]);
    EXPECT_TRUE(panel->modules[1].outputLed[3]);
}

TEST_P(PanelLogic, InputSwitchesAndTheirLeds) {
    OpenRecorded(2, true);
    panel->SetInput(kModuleBase, 2, true);
    EXPECT_EQ(Calls(), "I0(4)");
    EXPECT_TRUE(panel->modules[0].inputLed[2]) << "LED model";
    EXPECT_TRUE(panel->modules[0].inputOn[2]);
    EXPECT_TRUE(panel->TimerOn(DevSimTimer::tmrInfinit));
    panel->SetInput(kModuleBase, 2, true);  // no change, no click
    EXPECT_EQ(Calls(), "");
    OpenRecorded(0, true);
    panel->SetInput(kModuleBase, 2, true);
    panel->SetInput(kModuleExtA, 0, true);
    EXPECT_EQ(Calls(), "I0(4) I1(1)");
    EXPECT_FALSE(panel->modules[0].inputLed[2]) << "no base LEDs on LCD models";
    EXPECT_TRUE(panel->modules[1].inputLed[0]);
    // Inputs 7 and 8 of an AC model move no slider.
    panel->SetInput(kModuleBase, 6, true);
    EXPECT_EQ(Calls(), "I0(68)");
    EXPECT_EQ(panel->modules[0].scrVolt[0], panel->sliderMax());
}

TEST_P(PanelLogic, SlidersAndThresholds) {
    OpenRecorded(1, true);
    const int max = panel->sliderMax();
    panel->SetSlider(kModuleBase, 0, max - 1);  // one step up
    EXPECT_EQ(panel->modules[0].lblVolt[0], telvik() ? "00.01" : "0001");
    EXPECT_EQ(Calls(), "V0(1,0) I0(0)");
    panel->SetSlider(kModuleBase, 0, max - 818);
    Calls();
    EXPECT_EQ(panel->modules[0].chkInput[6], 0) << "818 leaves it";
    panel->SetSlider(kModuleBase, 0, max - 819);
    EXPECT_EQ(panel->modules[0].lblVolt[0], telvik() ? "08.19" : "0819");
    EXPECT_EQ(panel->modules[0].chkInput[6], 1);
    EXPECT_EQ(panel->bytInputMaskBase, 0x40);
    EXPECT_EQ(Calls(), "V0(819,0) I0(64) I0(64)") << "the switch's own mask, then the slider's";
    panel->SetSlider(kModuleBase, 0, max - 409);
    EXPECT_EQ(panel->modules[0].chkInput[6], 1) << "409 leaves it on";
    Calls();
    panel->SetSlider(kModuleBase, 0, max - 408);
    EXPECT_EQ(panel->modules[0].chkInput[6], 0);
    if (telvik()) {
        // The switch finds the bar at 592, under 614, and drops it to 0 V at once.
        EXPECT_EQ(Calls(), "V0(408,0) V0(0,0) I0(0) I0(0) I0(0)");
        EXPECT_EQ(panel->modules[0].lblVolt[0], "00.00");
    } else {
        EXPECT_EQ(Calls(), "V0(408,0) I0(0) I0(0)") << "bar value 615 stays";
        EXPECT_EQ(panel->modules[0].lblVolt[0], "0408");
    }
    // The top of the range.
    panel->SetSlider(kModuleExtA, 1, 0);
    EXPECT_EQ(panel->modules[1].lblVolt[1], telvik() ? "10.00" : "1023");
    EXPECT_EQ(panel->modules[1].chkInput[7], 1);
    EXPECT_TRUE(panel->modules[1].inputLed[7]);
    // 8.50 V switches input 8 on; switching it off drops the slider to 0 V, on again to full.
    panel->SetSlider(kModuleBase, 1, 150);
    EXPECT_EQ(panel->modules[0].chkInput[7], 1);
    EXPECT_EQ(panel->modules[0].scrVolt[1], 150);
    panel->SetInput(kModuleBase, 7, false);
    EXPECT_EQ(panel->modules[0].scrVolt[1], max);
    panel->SetInput(kModuleBase, 7, true);
    EXPECT_EQ(panel->modules[0].scrVolt[1], 0);
    panel->SetInput(kModuleBase, 6, true);
    EXPECT_EQ(panel->modules[0].scrVolt[0], 0) << "full voltage";
    EXPECT_TRUE(panel->TimerOn(DevSimTimer::tmrInfinit));
}

// Simkel's own thresholds (150, 235) would light input 7 at 3.00 V; the panel's mask after the
// voltage keeps the device at the panel's view (on above 8.18 V, off below 4.09 V).
TEST_P(PanelLogic, SimkelAgreesOnInputsSevenAndEight) {
    ImageBuilder b;
    b.Rung(0, {{kI, 7}}, 0, kQ, 1);
    b.Rung(1, {{kI, 8}}, 0, kQ, 2);
    b.Take(3);
    Open();
    Click("StartKey");
    const int max = panel->sliderMax();
    panel->SetSlider(kModuleBase, 0, max - 300);
    panel->SetSlider(kModuleBase, 1, max - 300);
    Advance(200);
    EXPECT_EQ(Simkel().UpdateOutputs[0](), 0) << "3.00 V is off for the panel";
    panel->SetSlider(kModuleBase, 0, max - 900);
    Advance(200);
    EXPECT_EQ(Simkel().UpdateOutputs[0](), 1);
    panel->SetSlider(kModuleBase, 0, max - 500);  // between the thresholds: stays on
    Advance(200);
    EXPECT_EQ(Simkel().UpdateOutputs[0](), 1);
    EXPECT_EQ(panel->modules[0].chkInput[6], 1);
}

INSTANTIATE_EDITIONS(PanelLogic);

}  // namespace
