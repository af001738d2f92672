// Closing the simulator: the program comes back from the data file. Edits made on the
// simulated device's keypad reach the right blocks, record an undo step and mark the program
// modified; a program the device left alone comes back untouched and unmodified.
#include "simpanel/tests/panel_fixture.h"

#include <cstdio>
#include <fstream>

using namespace lumora;
using namespace lumora::testing;

namespace {

// I2 counts C2 (preset 3), C2 drives Q2; P1 compares C2 with 2; a soft text at the end.
void CounterProgram(int16_t model) {
    ImageBuilder b;
    b.Rung(0, {{kI, 2}}, 0, kC, 2);
    b.Rung(1, {{kC, 2}}, 0, kQ, 2);
    b.Rung(2, {{kP, 1}}, 0, kQ, 3);
    b.Counter(2, 3);
    b.CompareWithReference(1, 2, 2, 2);
    std::memcpy(&b.at(b.layout.softText), "PUMP", 4);
    b.Take(model);
}

uint32_t CounterPreset(int n) {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) v = v * 10 + gbytCounterParams[n - 1][1 + i];
    return v;
}

class ReadBack : public PanelTest {
protected:
    void Keys(std::initializer_list<const char*> shapes) {
        for (const char* s : shapes) Click(s);
    }
};

TEST_P(ReadBack, KeypadEditComesBackToItsBlock) {
    CounterProgram(0);
    if (telvik()) {
        gbytCounterParams[1][0] |= 2 << 5;  // a decimal point the simulator does not hold
        gbytCounterParams[1][10] = 7;       // pulses
    }
    const ProgramModel before = gProgram;
    Open();
    Advance(100);
    Keys({"Z2Key", "Z2Key", "OkKey"});  // MAIN > PARAMETERS: the list opens on C2
    EXPECT_EQ(ScreenRow(0), " 00003?");
    EXPECT_EQ(ScreenRow(2), " CNT  ?C2  N");
    Keys({"Z3Key", "Z3Key", "AltKey", "Z4Key", "AltKey"});  // the preset's first digit up
    EXPECT_EQ(ScreenRow(0), " 10003?");
    Keys({"OkKey"});  // saved into the data file
    EXPECT_EQ(ScreenRow(0), "PROGRAM");

    bool changed = false;
    const int16_t undoBefore = UndoRedo().UndoAction;
    ASSERT_TRUE(panel->Close(changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(gblnModified);
    EXPECT_NE(UndoRedo().UndoAction, undoBefore) << "an undo step came first";
    EXPECT_EQ(CounterPreset(1), 0u);
    EXPECT_EQ(CounterPreset(2), 10003u) << "C2, not the block the Telvik offsets would name";
    EXPECT_EQ(std::memcmp(gbytCompareParams, before.gbytCompareParams, sizeof gbytCompareParams), 0);
    if (telvik()) {
        EXPECT_EQ(gbytCounterParams[1][0] >> 5, 2) << "decimal point kept";
        EXPECT_EQ(gbytCounterParams[1][10], 7) << "pulses kept";
    }
    EXPECT_FALSE(std::filesystem::exists(GetImageFileName(gstrProgramPath))) << "deleted at close";
}

TEST_P(ReadBack, UntouchedProgramStaysUnmodified) {
    CounterProgram(3);
    gProgram.gintExtModules[0] = 1;
    gbytTimerParams[0][2] = telvik() ? 4 : 3;  // Telvik's OFF/ON 1 has no simulator counterpart
    gbytTimerParams[0][0] = 1;
    const ProgramModel before = gProgram;
    Open();
    Click("StartKey");
    Advance(500);
    bool changed = true;
    ASSERT_TRUE(panel->Close(changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(gblnModified);
    EXPECT_EQ(std::memcmp(gbytTimerParams, before.gbytTimerParams, sizeof gbytTimerParams), 0);
    EXPECT_EQ(std::memcmp(gbytCounterParams, before.gbytCounterParams, sizeof gbytCounterParams), 0);
    EXPECT_EQ(gintExtModules[0], 1);
}

// While a PC run goes on the tables stay as they are; a saved program's data file still goes.
TEST_P(ReadBack, RunModeKeepsTheEditorTables) {
    CounterProgram(0);
    const ProgramModel before = gProgram;
    Open();
    Keys({"Z2Key", "Z2Key", "OkKey", "Z3Key", "Z3Key", "AltKey", "Z4Key", "AltKey", "OkKey"});
    gblnRunMode = true;
    bool changed = true;
    EXPECT_FALSE(panel->Close(changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(CounterPreset(2), 3u);
    EXPECT_FALSE(gblnModified);
    EXPECT_FALSE(std::filesystem::exists(dir / ".pump.LAD"));
}

// A program without a path uses LAD.LAD in the program folder, which stays after closing.
TEST_P(ReadBack, UnsavedProgramKeepsLadLad) {
    CounterProgram(2);
    gstrProgramPath.clear();
    Open();
    EXPECT_EQ(panel->handOver().path, (dir / "LAD.LAD").string());
    bool changed = true;
    EXPECT_TRUE(panel->Close(changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(std::filesystem::exists(dir / "LAD.LAD"));
}

// A data file cut short while the simulator was open: a clear error, the program untouched.
TEST_P(ReadBack, DamagedDataFileLeavesTheProgram) {
    CounterProgram(0);
    const ProgramModel before = gProgram;
    Open();
    std::filesystem::resize_file(panel->handOver().path, 100);
    bool changed = false;
    try {
        panel->Close(changed);
        ADD_FAILURE() << "no error";
    } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find("too short"), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::memcmp(gintLadderCells, before.gintLadderCells, sizeof gintLadderCells), 0);
    EXPECT_EQ(CounterPreset(2), 3u);
    EXPECT_FALSE(gblnModified);
}

INSTANTIATE_EDITIONS(ReadBack);

}  // namespace
