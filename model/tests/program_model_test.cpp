/*
 * Checks how the global ladder program is reset, made new and addressed, under both editions told
 * apart by telvik(). The tests of ResetProgram and NewProgram first spoil the values they look at,
 * so that a cleared or kept value can be told from an untouched default. ResetProgram also puts
 * back model, file name and path, while NewProgram keeps those and fills in the edition's own
 * defaults. The hook test then ties one listener to each operation.
 */
#include "model/program_model.h"
#include "platform/hook_testing.h"
#include "model/run_state.h"
#include "model/tests/edition_fixture.h"

using namespace lumora;
using lumora::testing::EditionTest;

namespace {
class ProgramModelTest : public EditionTest {};

// Joins a number held as one decimal digit per byte, highest digit first: the bytes 0, 0, 1, 0, 0,
// 0 give 1000.
int Digits(const uint8_t* d, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + d[i];
    return v;
}
}  // namespace

TEST_P(ProgramModelTest, ResetGivesModelOneUntitledAndEmptyTables) {
    gintModel = 4;
    gintExtModules[1] = 1;
    gstrProgramPath = "/tmp/x.lx4";
    gintLadderCells[17] = 73;
    gstrRungComments[3] = "rung";
    gblnModified = true;
    ResetProgram();
    EXPECT_EQ(gintModel, 1);
    EXPECT_EQ(gintExtModules[1], 0);
    EXPECT_EQ(gstrProgramName, telvik() ? "Untitled.lx4" : "Untitled.lx3");
    EXPECT_TRUE(gstrProgramPath.empty());
    EXPECT_EQ(gintLadderCells[17], kEmptyCell);
    EXPECT_TRUE(gstrRungComments[3].empty());
    EXPECT_TRUE(gblnModified) << "ResetProgram leaves the modified flag alone";
    // Reset defaults: no pulses or units, analog reference low byte 128, compare flags 128.
    EXPECT_EQ(gbytCounterParams[0][10], 0);
    EXPECT_EQ(gbytAnalogParams[5][2], 128);
    EXPECT_EQ(gbytAnalogParams[5][3], 128);
    EXPECT_EQ(gbytCompareParams[7][0], 128);
    EXPECT_EQ(gbytHourMeterParams[0][5], 0);
}

TEST_P(ProgramModelTest, NewProgramKeepsModelFileAndSetsEditionDefaults) {
    ResetProgram();
    gintModel = 3;
    gintExtModules[2] = 1;
    gstrProgramName = "plant.lx4";
    gstrProgramPath = "/data/plant.lx4";
    gbytTimerParams[2][4] = 7;
    gstrMarkerComments[63] = "last relay";
    gbytSoftTextUsed[4] = 1;
    // Both states start as the opposite of what the Telvik build must leave, so the checks below
    // fail if NewProgram skips either of them.
    gintOperandImage[kOperandBaseM] = 1;
    gintOperandImage[kOperandBaseM + 64] = 0;
    NewProgram();
    EXPECT_EQ(gintModel, 3);
    EXPECT_EQ(gintExtModules[2], 1);
    EXPECT_EQ(gstrProgramName, "plant.lx4");
    EXPECT_EQ(gstrProgramPath, "/data/plant.lx4");
    EXPECT_EQ(gbytTimerParams[2][4], 0);
    EXPECT_TRUE(gstrMarkerComments[63].empty());
    EXPECT_EQ(gbytSoftTextUsed[4], 0);
    EXPECT_EQ(gbytCompareParams[0][0], 128);
    EXPECT_EQ(gbytCompareParams[0][0] >> 4, 8) << "operator field above 5: none chosen";
    EXPECT_EQ(gbytAnalogParams[0][3], 128);
    if (telvik()) {
        EXPECT_EQ(Digits(&gbytCounterParams[0][6], 5), 1);   // pulses 00001
        EXPECT_EQ(Digits(&gbytCounterParams[0][11], 5), 1);  // units 00001
        EXPECT_EQ(gbytAnalogParams[0][2], 0);
        EXPECT_EQ(Digits(&gbytHourMeterParams[1][1], 5), 99999);
        EXPECT_EQ(Digits(&gbytAnalogScaling[0][1], 6), 1000);  // maximum 1000
        EXPECT_EQ(Digits(&gbytAnalogScaling[0][7], 6), 0);
        EXPECT_EQ(gintOperandImage[kOperandBaseM], 0);
        EXPECT_EQ(gintOperandImage[kOperandBaseM + 64], 1);
    } else {
        EXPECT_EQ(gbytAnalogParams[0][2], 128);
        EXPECT_EQ(gintOperandImage[kOperandBaseM], 1) << "Mardun leaves the relays' live states alone";
    }
}

TEST_P(ProgramModelTest, HooksRunAtTheEndOfEachOperation) {
    static int newCalls, applyCalls;
    // The counters are static because the listeners capture nothing, and statics outlive one
    // edition's run, so they go back to 0 here.
    newCalls = applyCalls = 0;
    SoleListener(gProgramModelHooks.afterNewProgram, [] { ++newCalls; });
    SoleListener(gProgramModelHooks.applyDeviceModel, [] { ++applyCalls; });
    NewProgram();
    ResetProgram();
    // The hooks are global; cleared here, they cannot call these listeners from a later test.
    gProgramModelHooks = {};
    EXPECT_EQ(newCalls, 1);
    EXPECT_EQ(applyCalls, 1);
}

TEST_P(ProgramModelTest, ElementNumbersInBothEncodingsAndKindHelpers) {
    // Element 0 is written as 49 or as 210, and the second encoding runs on without a gap: 273 -
    // 210 = 63.
    EXPECT_EQ(ElementIndexOf(49), 0);
    EXPECT_EQ(ElementIndexOf(210), 0);
    EXPECT_EQ(ElementIndexOf(273), 63);
    EXPECT_EQ(NormallyOpenKind(99), kKindInputI);
    EXPECT_EQ(NormallyOpenKind(156), kKindTimeSwitch);
    EXPECT_EQ(NormallyOpenKind(148), 148) << "a coil function code is no kind";
    EXPECT_EQ(ElementCountOfKind(kKindRelayM), 64);
    EXPECT_EQ(ElementCountOfKind(98), telvik() ? 4 : 0);
    EXPECT_EQ(CommentsOfKind(103).items, gstrMarkerComments);
    EXPECT_EQ(CommentsOfKind(kKindHourMeterH).count, telvik() ? 4 : 0);
    // A vertical wire between rungs 5 and 6 in the second connection column.
    EXPECT_EQ(CellIndex(5, kConnectionColumn[1]), 65);
    // One rung further is 12 cells further: 65 + 12 = 77.
    EXPECT_EQ(CellIndex(6, kConnectionColumn[1]), 77);
}

INSTANTIATE_EDITIONS(ProgramModelTest);
