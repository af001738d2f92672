// A program with a timer, a counter and a compare block run on the simulated device in both
// editions: the Telvik record reaches Simkel in its block layout and with its timer modes.
#include "simpanel/tests/panel_fixture.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// I1 triggers T1 ("Leading Edge Impulse 2", 2.0 s) which drives Q1; I2 counts C2 (preset 3)
// which drives Q2; P1 (C2 >= 2) drives Q3; I3 drives Q4.
void TimerCounterCompareProgram(bool telvik, int16_t model) {
    ImageBuilder b;
    b.Rung(0, {{kI, 1}}, 0, kT, 1);
    b.Rung(1, {{kT, 1}}, 0, kQ, 1);
    b.Rung(2, {{kI, 2}}, 0, kC, 2);
    b.Rung(3, {{kC, 2}}, 0, kQ, 2);
    b.Rung(4, {{kP, 1}}, 0, kQ, 3);
    b.Rung(5, {{kI, 3}}, 0, kQ, 4);
    b.Timer(1, telvik ? 9 : 8, 20);
    b.Counter(2, 3);
    b.CompareWithReference(1, 2, 2, 2);
    b.Take(model);
}

class RunOnSimkel : public PanelTest {};

TEST_P(RunOnSimkel, TimerCounterAndCompareGiveTheRightOutputs) {
    TimerCounterCompareProgram(telvik(), 2);  // an LED model: the start key runs it
    Open();
    Click("StartKey");
    EXPECT_TRUE(panel->blnRunLedSteady);
    EXPECT_EQ(Simkel().UpdateOutputs[0](), 0);

    panel->SetInput(kModuleBase, 0, true);  // I1 rises: the pulse starts at once
    Advance(200);
    EXPECT_TRUE(Output(0, 0)) << "Q1 follows the leading edge pulse";
    panel->SetInput(kModuleBase, 0, false);  // mode 2 of the pair ends the pulse on the fall
    Advance(200);
    EXPECT_FALSE(Output(0, 0));
    panel->SetInput(kModuleBase, 0, true);
    Advance(2500);
    EXPECT_FALSE(Output(0, 0)) << "the pulse ends after 2.0 s";

    for (int edge = 1; edge <= 3; ++edge) {
        panel->SetInput(kModuleBase, 1, true);
        Advance(150);
        panel->SetInput(kModuleBase, 1, false);
        Advance(150);
        EXPECT_EQ(Output(0, 2), edge >= 2) << "P1: C2 >= 2 after edge " << edge;
        EXPECT_EQ(Output(0, 1), edge >= 3) << "C2 reaches its preset 3 after edge " << edge;
    }
    panel->SetInput(kModuleBase, 2, true);
    Advance(150);
    EXPECT_TRUE(Output(0, 3));
    EXPECT_EQ(Simkel().UpdateOutputs[0](), 0x0E);
    EXPECT_EQ(panel->modules[0].outputLed, (std::array<bool, 4>{false, true, true, true})) << "LED model";
}

// The data file holds the blocks where Simkel reads them.
TEST_P(RunOnSimkel, DataFileCarriesTheSimulatorLayout) {
    TimerCounterCompareProgram(telvik(), 0);
    gProgram.gintExtModules[1] = 1;
    Open();
    const std::string path = GetImageFileName(gstrProgramPath);
    EXPECT_EQ(path, (dir / ".pump.LAD").string());
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> file(9000);
    file.resize(std::fread(file.data(), 1, file.size(), f));
    std::fclose(f);
    ASSERT_GE(file.size(), 16u + 4066u);
    EXPECT_EQ(file[4], 2) << "module B";
    const uint8_t* area = file.data() + 16;
    EXPECT_EQ(area[3000 + 2], 8) << "T1's mode in the simulator's numbering";
    EXPECT_EQ(area[3112 + 5], 1) << "C2's flags at the 5-byte entry";
    EXPECT_EQ(area[3112 + 6], 3) << "C2's preset";
    EXPECT_EQ(area[3376], 9 | (2 << 4)) << "P1 at the simulator's compare offset";
    EXPECT_EQ(area[3376 + 3], 2);
    EXPECT_EQ(area[3488], 128) << "soft texts from 3488";
}

INSTANTIATE_EDITIONS(RunOnSimkel);

}  // namespace
