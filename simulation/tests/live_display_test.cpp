// The live display of a run: the live state of contact and coil cells, the ladder's live
// colours (only cells whose colour changes are redrawn), and the Simulate IO panel's coupling
// of sliders and shared inputs with its value texts.
#include "editor/cell_drawing.h"
#include "editor/editor_state.h"
#include "editor/live_colours.h"
#include "simulation/io_panel_state.h"
#include "simulation/live_states.h"
#include "simulation/tests/sim_fixture.h"

#include <vector>

namespace lumora::testing {
namespace {

class LiveStateTest : public SimEditionTest {};

TEST_P(LiveStateTest, ContactCellsReadTheirOperandEntries) {
    ResetSimulation();
    gintOperandImage[kOperandBaseI + 2] = 1;
    gintOperandImage[kOperandBaseI + 8 + 2] = 0;
    gintOperandImage[kOperandBaseM + 63] = 1;
    gintOperandImage[kOperandBaseTimeSwitch + 16 + 4] = 0;
    struct Case {
        int16_t code, number, state;
    };
    const Case cases[] = {
        {kKindInputI, 212, 1},                    // I3 on
        {kKindInputI + kInvertedOffset, 212, 0},  // its NC contact off
        {kKindInputI + kInvertedOffset, 210, 1},  // an NC contact of an input that is off is on
        {kKindInputI, 51, 1},                     // the oldest number form: 49 + index
        {kKindRelayM, 273, 1},                    // M64
        {kKindTimeSwitchNC, 214, 0},
        {kKindTimeSwitch, 214, 0},
        {kJoiningLink, kJoiningLink, 0},  // a joining link is always off
        {kEmptyCell, kEmptyCell, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCellLiveState(c.code, c.number), c.state) << c.code << " " << c.number;
    // An element number far outside the image is an error, not a stray read.
    EXPECT_THROW(GetCellLiveState(kKindRelayM, 600), ScanError);
}

TEST_P(LiveStateTest, CoilCellsReadTheResultOfTheirGroup) {
    PutRung(0, kKindInputI, 1, kCoilSet, kKindOutputQ, 2);
    PutRung(1, kKindInputI, 2, kCoilReset, kKindTimerT, 1);
    ASSERT_TRUE(env->Prepare());
    gintPanelInputs[0] = 1;
    ASSERT_EQ(PcScan(0), kScanDone);
    EXPECT_EQ(GetCoilLiveState(kCoilSet, kKindOutputQ, 211), 1);
    EXPECT_EQ(GetCoilLiveState(kCoilReset, kKindTimerT, 210), 0);
    // A coil the table knows no group for is an error that ends the run.
    EXPECT_THROW(GetCoilLiveState(kCoilSet, kKindOutputQ, 210), ScanError);
    // A function without a table for its element is off.
    EXPECT_EQ(GetCoilLiveState(kCoilTrigger, kKindOutputQ, 211), 0);
    if (!telvik()) {
        EXPECT_EQ(GetCoilLiveState(kCoilSetRetentive, kKindRelayM, 210), 0);
    }
}

TEST(CellToScreenSlotTest, KindAndSlotOfGridCells) {
    struct Case {
        int cell, top, kind, slot;
    };
    const Case cases[] = {
        {0, 0, kLiveKindContact, 0},
        {4, 0, kLiveKindContact, 1},
        {8, 0, kLiveKindConnection, 2},
        {9 * 12 + 6, 0, kLiveKindContact, 29},
        {9 * 12 + 11, 0, kLiveKindCoil, 9},
        {25 * 12 + 10, 20, kLiveKindCoil, 5},
        {18 * 12 + 3, 20, kLiveKindContact, -5},  // above the view: a negative slot
    };
    for (const Case& c : cases) {
        const ScreenSlot s = CellToScreenSlot(c.cell, c.top);
        EXPECT_EQ(s.kind, c.kind) << c.cell;
        EXPECT_EQ(s.slot, c.slot) << c.cell;
    }
}

class LiveColourTest : public SimEditionTest {
protected:
    void SetUp() override {
        SimEditionTest::SetUp();
        ResetEditorState();
        painted.clear();
        paint = gEditorHooks.paintCell.Add(0, [this](int kind, int slot) { painted.emplace_back(kind, slot); });
        gblnRunMode = true;
    }
    void TearDown() override {
        gblnRunMode = false;
        paint.reset();
        ResetEditorState();
        SimEditionTest::TearDown();
    }
    std::vector<std::pair<int, int>> painted;
    HookConnection paint;
};

TEST_P(LiveColourTest, CellsTakeTheirLiveColourAndOnlyChangesAreRedrawn) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    PutRung(1, kKindInputI + kInvertedOffset, 1, kCoilContactor, kKindOutputQ, 2);
    ASSERT_TRUE(env->Prepare());
    gintCurrentCell[0] = 0;  // the first contact is selected
    ASSERT_EQ(PcScan(0), kScanDone);
    ASSERT_EQ(ColourLadderStates(), -1);
    EXPECT_EQ(CellBackColour(kSelContact, 0), kSelectionColour);  // selected, off
    EXPECT_EQ(CellBackColour(kSelContact, 3), kRunningOnColour);  // NC of an input that is off
    EXPECT_EQ(CellBackColour(kSelCoil, 1), kRunningOnColour);
    EXPECT_EQ(CellBackColour(kSelCoil, 0), kCoilBackColour);
    EXPECT_EQ(CellBackColour(kSelContact, 1), kContactBackColour);  // a joining link stays off
    // I1 on: the selected contact turns to the selected-on colour, the other rung goes off.
    gintPanelInputs[0] = 1;
    ASSERT_EQ(PcScan(0), kScanDone);
    painted.clear();
    ASSERT_EQ(ColourLadderStates(), -1);
    EXPECT_EQ(CellBackColour(kSelContact, 0), kRunningOnSelectedColour);
    EXPECT_EQ(CellBackColour(kSelContact, 3), kContactBackColour);
    EXPECT_EQ(CellBackColour(kSelCoil, 0), kRunningOnColour);
    EXPECT_EQ(CellBackColour(kSelCoil, 1), kCoilBackColour);
    EXPECT_EQ(painted.size(), 4u);
    // Nothing changed: nothing is redrawn, and the rungs without a coil keep theirs.
    painted.clear();
    ASSERT_EQ(ColourLadderStates(), -1);
    EXPECT_TRUE(painted.empty());
    // The run's end puts every contact and coil back in its normal colour.
    PaintNormalLadderColours();
    EXPECT_EQ(CellBackColour(kSelContact, 0), kContactBackColour);
    EXPECT_EQ(CellBackColour(kSelCoil, 0), kCoilBackColour);
}

TEST_P(LiveColourTest, ACoilTableEntryThatNamesNoGroupEndsTheRunWithABox) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    ASSERT_TRUE(env->Prepare());
    CoilTables.QD[0] = 300;
    EXPECT_EQ(ColourLadderStates(), 0);
    EXPECT_EQ(env->responder.shown().size(), 1u);
}

class PanelTest : public SimEditionTest {};

TEST_P(PanelTest, SlidersAndTheirSharedInputsFollowEachOtherWithADeadBand) {
    const int16_t max = telvik() ? 1000 : 1023;
    // Ticking I7 with V1 at 818 (moved there from 0, so I7 stayed clear) leaves the slider.
    SetPanelSlider(0, 818);
    EXPECT_EQ(gintPanelInputs[6], 0);
    SetPanelCheck(6, 1);
    EXPECT_EQ(gintAnalogInputs[0], 818);
    // With the slider at 300 a tick moves it to the maximum.
    SetPanelCheck(6, 0);
    SetPanelSlider(0, 300);
    SetPanelCheck(6, 1);
    EXPECT_EQ(gintAnalogInputs[0], max);
    EXPECT_EQ(PanelSliderLabel(0), telvik() ? "V1 = 10.00" : "V1 = 1023");
    // V3 and J7: 500 leaves it, 819 ticks it, 409 leaves it ticked, 408 clears it.
    const struct {
        int value;
        int16_t j7;
    } steps[] = {{500, 0}, {819, 1}, {409, 1}, {408, 0}};
    for (const auto& s : steps) {
        SetPanelSlider(2, s.value);
        EXPECT_EQ(gintPanelInputs[14], s.j7) << s.value;
    }
    EXPECT_EQ(PanelSliderLabel(2), telvik() ? "V3 = 04.08" : "V3 = 0408");
    // A cleared shared input pulls its slider down from above 409.
    SetPanelSlider(7, 900);
    EXPECT_EQ(gintPanelInputs[31], 1);
    SetPanelCheck(31, 0);
    EXPECT_EQ(gintAnalogInputs[7], 0);
    // The unload returns every slider to 0 and clears the inputs that share their terminal.
    SetPanelSlider(1, max);
    ResetPanelSliders();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(gintAnalogInputs[k], 0);
    EXPECT_EQ(gintPanelInputs[7], 0);
    EXPECT_EQ(PanelSliderLabel(0), telvik() ? "V1 = 00.00" : "V1 = 0000");
}

TEST_P(PanelTest, OtherCheckBoxesOnlyStoreTheirValueAndLampsFollowTheOutputs) {
    SetPanelCheck(0, 1);
    SetPanelCheck(13, 1);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(gintAnalogInputs[k], 0);
    EXPECT_EQ(gintPanelInputs[13], 1);
    ResetSimulation();
    gintOperandImage[kOperandBaseU + 2] = 1;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(PanelLampOn(k), k == 6) << k;
}

INSTANTIATE_EDITIONS(LiveStateTest);
INSTANTIATE_EDITIONS(LiveColourTest);
INSTANTIATE_EDITIONS(PanelTest);

}  // namespace
}  // namespace lumora::testing
