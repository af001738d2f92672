// The Telvik pass timer: 10 ms ticks that run a pass for each millisecond since the last tick.
// On the fake clock a 10 s timer of the device still ends within one of its 50 ms ticks of
// 10 s, a tick that comes late is caught up, no key press is lost however short, and an hour
// meter's preset edited on the simulated device comes back into the program.
#include "simkel/simkel_hour_meter_area.h"
#include "simpanel/tests/panel_fixture.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

class PassTimer : public PanelTest {
protected:
    int passes = 0;
    // The panel on the fake clock, counting the passes.
    void OpenOnFakeClock() {
        DevSimHost host = Host();
        host.nowMs = [this] { return now; };
        counting = Simkel();
        static PassTimer* self = nullptr;
        self = this;
        static uint8_t (*run)(intptr_t) = nullptr;
        run = Simkel().RunInfiniteLoopFunction;
        counting.RunInfiniteLoopFunction = [](intptr_t s) {
            ++self->passes;
            return run(s);
        };
        panel = std::make_unique<DevSimulation>(counting, host);
        panel->Load();
        while (panel->TimerOn(DevSimTimer::Timer1)) panel->Timer1Tick();
    }
    // One tick of the pass timer `ms` after the last.
    void Tick(uint64_t ms) {
        now += ms;
        TestClock()(1, now);
        panel->InfinitTick(reinterpret_cast<intptr_t>(&surface));
    }
    SimkelExports counting;
};

TEST_P(PassTimer, TelvikTicksEvery10MsWithAPassPerMillisecond) {
    if (!telvik()) {
        EXPECT_EQ(DevSimTimerInterval(DevSimTimer::tmrInfinit), 50);
        return;
    }
    EXPECT_EQ(DevSimTimerInterval(DevSimTimer::tmrInfinit), kPassTimerMs);
    OpenOnFakeClock();
    Tick(10);
    passes = 0;
    Tick(10);
    EXPECT_EQ(passes, 10);
    Tick(7);
    EXPECT_EQ(passes, 17);
    Tick(500);  // a stalled loop: bounded, the device's own tick keeps the time
    EXPECT_EQ(passes, 17 + kMaxPassesPerTick);
}

// I1 triggers T1, On-Delay 10.0 s, which drives Q1; the ticks come every 10 ms, some late.
TEST_P(PassTimer, TenSecondTimerEndsWithinOneDeviceTick) {
    ImageBuilder b;
    b.Rung(0, {{kI, 1}}, 0, kT, 1);
    b.Rung(1, {{kT, 1}}, 0, kQ, 1);
    b.Timer(1, 0, 100);
    b.Take(2);
    OpenOnFakeClock();
    Click("StartKey");
    ASSERT_TRUE(panel->blnRunLedSteady);
    for (int i = 0; i < 10; ++i) Tick(10);
    panel->SetInput(kModuleBase, 0, true);
    const uint64_t start = now;
    uint64_t ended = 0;
    for (int i = 0; ended == 0 && now - start < 12'000; ++i) {
        Tick(i % 7 == 0 ? 23 : 10);
        if (Output(0, 0)) ended = now - start;
    }
    ASSERT_NE(ended, 0u) << "Q1 never came on";
    EXPECT_GE(ended, 10'000u - 50u);
    EXPECT_LE(ended, 10'000u + 50u) << "within one 50 ms tick of the device";
}

// Presses shorter than a tick: press and release between two ticks, several keys at once.
TEST_P(PassTimer, NoKeyPressIsLost) {
    gProgram.gintModel = 0;  // an LCD model
    OpenOnFakeClock();
    for (int i = 0; i < 10; ++i) Tick(10);
    ASSERT_EQ(ScreenRow(0), "PROGRAM");
    auto tap = [this](const char* shape) {
        for (const auto& k : KeypadKeyAreas())
            if (std::strcmp(k.shape, shape) == 0) {
                panel->MouseDown(k.left + 8, k.top + 8);
                panel->MouseUp(k.left + 8, k.top + 8);
            }
    };
    tap("OkKey");  // pressed and released before any pass
    Tick(10);
    EXPECT_EQ(ScreenRow(0), "EDIT") << "the short OK opened PROGRAM";
    tap("EscKey");
    tap("Z2Key");  // DOWN to RUN
    tap("OkKey");
    // Telvik: one tick of ten passes; Mardun: a pass a tick, one key each.
    for (int i = 0; i < (telvik() ? 1 : 3); ++i) Tick(10);
    EXPECT_EQ(ScreenRow(0), "CONTINUE") << "ESC, DOWN and OK before a pass, each read once";
    // A keyboard press and release between ticks, too.
    panel->KeyDown(kVkEscape);
    panel->KeyUp(kVkEscape);
    Tick(1);
    Tick(1);
    EXPECT_EQ(ScreenRow(0), "PROGRAM");
}

INSTANTIATE_EDITIONS(PassTimer);

// The simulated device saves an hour meter's preset into its area; closing the window takes
// it into the program.
class HourMeterHandBack : public PanelTest {};

TEST_P(HourMeterHandBack, PresetEditedOnTheDeviceComesBack) {
    if (!telvik()) return;  // the Mardun edition has no hour meters
    ImageBuilder b;
    b.Rung(0, {{kI, 1}}, 0, 31, 1);
    b.Rung(1, {{31, 1}}, 0, kQ, 1);
    const int h = b.layout.hourMeter;
    b.at(h) = 1 | (1 << 2);  // time base 1
    b.at(h + 1) = 7;
    b.Take(0);
    Open();
    // What the device writes when it saves: the preset 12345, the time base 2, the check renewed.
    const std::string path = GetImageFileName(gstrProgramPath);
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    uint8_t grid[3000];
    ASSERT_EQ(std::fseek(f, 16, SEEK_SET), 0);
    ASSERT_EQ(std::fread(grid, 1, sizeof grid, f), sizeof grid);
    uint8_t entries[simkel::kHourMeterEntriesSize] = {};
    entries[0] = 1 | (2 << 2);
    entries[1] = 12345 & 0xFF;
    entries[2] = 12345 >> 8;
    uint8_t area[simkel::kHourMeterAreaSize];
    simkel::BuildHourMeterArea(area, grid, entries);
    ASSERT_EQ(std::fseek(f, simkel::kHourMeterAreaOffset, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(area, 1, sizeof area, f), sizeof area);
    std::fclose(f);
    bool changed = false;
    EXPECT_TRUE(panel->Close(changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ((gbytHourMeterParams[0][0] >> 2) & 3, 2) << "the time base";
    int preset = 0;
    for (int i = 1; i <= 5; ++i) preset = preset * 10 + gbytHourMeterParams[0][i];
    EXPECT_EQ(preset, 12345);
}

// An area that does not go with the grid (a file of another program) changes nothing.
TEST_P(HourMeterHandBack, AreaOfAnotherGridIsIgnored) {
    if (!telvik()) return;
    ImageBuilder b;
    b.Rung(0, {{kI, 1}}, 0, 31, 1);
    b.at(b.layout.hourMeter) = 1;
    b.at(b.layout.hourMeter + 1) = 5;
    b.Take(0);
    Open();
    const std::string path = GetImageFileName(gstrProgramPath);
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    uint8_t grid[3000];
    std::memset(grid, 128, sizeof grid);  // not this program's grid
    uint8_t entries[simkel::kHourMeterEntriesSize] = {1, 99};
    uint8_t area[simkel::kHourMeterAreaSize];
    simkel::BuildHourMeterArea(area, grid, entries);
    ASSERT_EQ(std::fseek(f, simkel::kHourMeterAreaOffset, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(area, 1, sizeof area, f), sizeof area);
    std::fclose(f);
    bool changed = true;
    panel->Close(changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(gbytHourMeterParams[0][5], 5);
}

INSTANTIATE_EDITIONS(HourMeterHandBack);

}  // namespace
