// The simulated device against the PC simulation: a Telvik program with every element kind
// (inputs I, J, K, L, a closed Z key contact, timer, counter, compare counter, time switch,
// analog compare, relays with a retentive coil, the outputs of every module, a soft-text
// message and an hour meter with its reset) runs on the real Simkel behind the panel and in
// With PC's scan, fed the same inputs; the sixteen outputs agree at every step, and the hour
// meter's contact closes after the same enabled time in both.
#include "simpanel/tests/panel_fixture.h"
#include "simulation/tests/sim_fixture.h"

#include <functional>
#include <utility>

using namespace lumora;
using namespace lumora::testing;

namespace {

// Image codes of the kinds the shared builder does not name.
constexpr uint8_t kJ = 2, kK = 4, kL = 6, kZClosed = 9, kSwitch = 14, kA = 16, kU = 24, kV = 26, kW = 28, kX = 30,
                  kH = 31;
// Image coil codes: contactor (also timer trigger, count, hour-meter enable), reset of an hour
// meter, retentive set of a relay.
constexpr uint8_t kContactor = 0, kHourMeterReset = 1, kRetentiveSet = 5;

inline void (*TestLocalTime())(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    static auto set = [] {
        void* h = ::dlopen(SIMKEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        return reinterpret_cast<void (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
            h ? ::dlsym(h, "SimkelSetTestLocalTime") : nullptr);
    }();
    return set;
}

class WithPcAgreement : public PanelTest {
protected:
    std::unique_ptr<SimEnvironment> env;

    void SetUp() override {
        PanelTest::SetUp();
        env = std::make_unique<SimEnvironment>();
        gstrProgramFolder = dir.string();
        gstrProgramName = "pump.lx4";
        gstrProgramPath = (dir / gstrProgramName).string();
        SimEnvironment::clock = {1, 12, 0};  // Monday 12:00 for the PC
        ASSERT_NE(TestLocalTime(), nullptr);
        TestLocalTime()(1, 2026, 12, 21, 12, 0, 0);  // a Monday, 12:00, for the device
    }
    void TearDown() override {
        if (TestLocalTime()) TestLocalTime()(0, 0, 0, 0, 0, 0, 0);
        if (panel) Simkel().EndDLLTimer();
        panel.reset();
        env.reset();
        PanelTest::TearDown();
    }

    // Every kind, one rung each, outputs on all four modules.
    void EveryKindProgram() {
        ImageBuilder b;
        const ImageLayout& t = b.layout;
        b.Rung(0, {{kI, 1}}, kContactor, kQ, 1);
        b.Rung(1, {{kJ, 1}}, kContactor, kQ, 2);
        b.Rung(2, {{kK, 1}, {kL, 1}}, kContactor, kQ, 3);
        b.Rung(3, {{kZClosed, 1}, {kI, 2}}, kContactor, kT, 1);  // z1 conducts: no key is pressed
        b.Rung(4, {{kT, 1}}, kContactor, kM, 1);
        b.Rung(5, {{kM, 1}}, kContactor, kQ, 4);
        b.Rung(6, {{kI, 3}}, kContactor, kC, 1);
        b.Rung(7, {{kC, 1}}, kContactor, kU, 1);
        b.Rung(8, {{kP, 1}}, kContactor, kU, 2);
        b.Rung(9, {{kSwitch, 1}}, kContactor, kU, 3);
        b.Rung(10, {{kA, 1}}, kContactor, kU, 4);
        b.Rung(11, {{kI, 4}}, kContactor, kX, 1);
        b.Rung(12, {{kI, 5}}, kContactor, kH, 1);
        b.Rung(13, {{kI, 6}}, kHourMeterReset, kH, 1);
        b.Rung(14, {{kH, 1}}, kContactor, kV, 1);
        b.Rung(15, {{kJ, 2}}, kRetentiveSet, kM, 2);
        b.Rung(16, {{kM, 2}}, kContactor, kV, 2);
        b.Rung(17, {{kK, 2}}, kContactor, kW, 1);
        b.Timer(1, 0, 10);  // On-Delay 1.0 s
        b.Counter(1, 2);
        b.CompareWithReference(1, 1, 2, 1);  // P1: C1 >= 1
        const int sw = t.clock;              // time switch 1: Monday to Sunday, 08:00 to 18:00
        b.at(sw) = 1;
        b.at(sw + 1) = 1;
        b.at(sw + 2) = 7;
        b.at(sw + 3) = 0;
        b.at(sw + 4) = 8;
        b.at(sw + 5) = 0;
        b.at(sw + 6) = 18;
        const int a = t.analog;  // A1: V1 > 500
        b.at(a) = 1 | 8;
        b.at(a + 1) = 1;
        b.at(a + 2) = 1;
        b.at(a + 3) = 0;
        b.at(a + 4) = static_cast<uint8_t>(500 & 0xFF);
        b.at(a + 5) = static_cast<uint8_t>(500 >> 8);
        // V1 scaled 0 to 1000 with no decimals: the PC compares scaled values, the device the
        // counts, and these are then the same.
        const int sc = t.scaling;
        b.at(sc) = 0;
        b.at(sc + 1) = static_cast<uint8_t>(1000 & 0xFF);
        b.at(sc + 2) = static_cast<uint8_t>(1000 >> 8);
        b.at(sc + 3) = 0;
        b.at(sc + 4) = 0;
        const int h = t.hourMeter;  // H1: one count of 36 s
        b.at(h) = 1;
        b.at(h + 1) = 1;
        b.Take(3, true, true, true);  // RB-KM10X: a DC model with analog inputs
    }

    // One input, the same on both sides.
    struct Step {
        const char* what;
        std::function<void()> pc, device;
    };
    Step Input(int module, int index, bool on) {
        return {"input", [=] { gintPanelInputs[module * 8 + index] = on ? 1 : 0; },
                [=, this] { panel->SetInput(module, index, on); }};
    }
    Step Analog(int count) {
        return {"V1", [=] { gintAnalogInputs[0] = static_cast<int16_t>(count); },
                [=, this] { panel->SetSlider(kModuleBase, 0, panel->sliderMax() - count); }};
    }

    // The sixteen outputs as the PC scan left them (Q, U, V, W) and as the panel shows them.
    uint16_t PcOutputs() const {
        uint16_t bits = 0;
        const int bases[4] = {kOperandBaseQ, kOperandBaseU, kOperandBaseV, kOperandBaseW};
        for (int m = 0; m < 4; ++m)
            for (int i = 0; i < 4; ++i)
                if (gintOperandImage[bases[m] + i]) bits |= static_cast<uint16_t>(1u << (m * 4 + i));
        return bits;
    }
    uint16_t DeviceOutputs() const {
        uint16_t bits = 0;
        for (int m = 0; m < 4; ++m)
            for (int i = 0; i < 4; ++i)
                if (Output(m, i)) bits |= static_cast<uint16_t>(1u << (m * 4 + i));
        return bits;
    }
    // Runs the steps, each followed by `settleMs` of run, on the PC (scans every 10 ms), then on
    // the device; the outputs after each step.
    std::pair<std::vector<uint16_t>, std::vector<uint16_t>> RunBoth(const std::vector<std::pair<Step, int>>& steps) {
        std::vector<uint16_t> pc, device;
        EXPECT_TRUE(env->Prepare());
        for (const auto& [step, settleMs] : steps) {
            step.pc();
            for (int t = 0; t < settleMs; t += 10) EXPECT_EQ(env->Step(10), kScanDone);
            pc.push_back(PcOutputs());
        }
        Open();
        Click("StartKey");
        EXPECT_TRUE(panel->blnRunLedSteady);
        for (const auto& [step, settleMs] : steps) {
            step.device();
            Advance(static_cast<uint64_t>(settleMs));
            device.push_back(DeviceOutputs());
        }
        return {pc, device};
    }
};

TEST_P(WithPcAgreement, EveryElementKindGivesTheSameOutputs) {
    EveryKindProgram();
    const std::vector<std::pair<Step, int>> steps = {
        {Input(0, 7, false), 1'500},   // the device's clock is read at its first second
        {Input(0, 0, true), 300},      // I1: Q1
        {Input(1, 0, true), 300},      // J1: Q2
        {Input(2, 0, true), 300},      // K1 alone: Q3 stays off
        {Input(3, 0, true), 300},      // and L1: Q3
        {Input(0, 1, true), 500},      // z1 and I2 trigger T1 (1.0 s): not yet
        {Input(0, 1, true), 800},      // T1 -> M1 -> Q4
        {Input(0, 2, true), 300},      // C1 counts 1: P1 -> U2
        {Input(0, 2, false), 300},     //
        {Input(0, 2, true), 300},      // C1 reaches 2: U1
        {Analog(800), 300},            // A1: V1 800 > 500: U4
        {Analog(200), 300},            // and off again
        {Input(0, 3, true), 300},      // I4 shows X1: no output
        {Input(1, 1, true), 300},      // J2 sets M2 (retentive set): V2
        {Input(1, 1, false), 300},     // and it stays
        {Input(2, 1, true), 300},      // K2: W1
        {Input(0, 4, true), 30'000},   // I5 enables H1: 30 s, V1 not yet
        {Input(0, 4, false), 10'000},  // 10 s idle
        {Input(0, 4, true), 7'000},    // 37 s enabled in all: V1
        {Input(0, 5, true), 300},      // I6 resets H1: V1 off
        {Input(0, 0, false), 300},     // I1 off: Q1 off
    };
    auto [pc, device] = RunBoth(steps);
    ASSERT_EQ(pc.size(), device.size());
    for (size_t i = 0; i < pc.size(); ++i)
        EXPECT_EQ(device[i], pc[i]) << "after step " << i << " (" << steps[i].first.what << ")";
    // The program did what the comments say, so the agreement is not that of two idle devices.
    EXPECT_EQ(pc[1], 0x0041) << "Q1, and U3: the time switch at noon";
    EXPECT_EQ(pc[4] & 0x0004, 0x0004) << "Q3: K1 and L1";
    EXPECT_EQ(pc[5] & 0x0008, 0) << "T1 still timing";
    EXPECT_EQ(pc[6] & 0x0008, 0x0008) << "Q4 through T1 and M1";
    EXPECT_EQ(pc[9] & 0x0030, 0x0030) << "U1 (C1) and U2 (P1)";
    EXPECT_EQ(pc[10] & 0x0080, 0x0080) << "U4 (A1)";
    EXPECT_EQ(pc[11] & 0x0080, 0) << "U4 off below the reference";
    EXPECT_EQ(pc[14] & 0x0200, 0x0200) << "V2 kept by the retentive set";
    EXPECT_EQ(pc[15] & 0x1000, 0x1000) << "W1";
    EXPECT_EQ(pc[16] & 0x0100, 0) << "H1 after 30 s";
    EXPECT_EQ(pc[18] & 0x0100, 0x0100) << "H1 after 37 s enabled";
    EXPECT_EQ(pc[19] & 0x0100, 0) << "H1 reset";
}

// The hour meter counts as With PC counts it: the contact closes at the same enabled time,
// the idle time not counted, and stays closed while the meter runs.
TEST_P(WithPcAgreement, HourMeterClosesAfterTheSameEnabledTime) {
    EveryKindProgram();
    // I5 on for 20 s, off for 30 s, then on: the contact closes 16 s later (36 s enabled).
    std::vector<std::pair<Step, int>> steps = {{Input(0, 4, true), 20'000}, {Input(0, 4, false), 30'000}};
    for (int s = 0; s < 20; ++s) steps.push_back({Input(0, 4, true), 1'000});
    auto [pc, device] = RunBoth(steps);
    int pcClosed = -1, deviceClosed = -1;
    for (size_t i = 2; i < pc.size(); ++i) {
        if (pcClosed < 0 && (pc[i] & 0x0100)) pcClosed = static_cast<int>(i) - 1;
        if (deviceClosed < 0 && (device[i] & 0x0100)) deviceClosed = static_cast<int>(i) - 1;
    }
    EXPECT_GE(pcClosed, 16) << "36 s enabled: 16 s after the second enable (whole seconds)";
    EXPECT_LE(pcClosed, 17);
    EXPECT_NEAR(deviceClosed, pcClosed, 1) << "whole seconds may fall a scan apart";
    EXPECT_TRUE(device.back() & 0x0100);
}

// Hour meters are of the Telvik edition only.
INSTANTIATE_TEST_SUITE_P(Telvik, WithPcAgreement, ::testing::Values(Edition::Telvik));

}  // namespace
