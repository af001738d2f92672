/*
 * Checks how a ladder of cells becomes the numbered groups of CompiledNetwork and the coil lines
 * of CoilTables, and what the dump x.txt and the message box report. The tests write contacts,
 * wires and coils into the global cell table, call CompileProgram or FindNumBlocksUsed, then read
 * the globals, the dump or the recorded messages. The levels feed each other in the order OR1,
 * AND1, OR2, AND2, OR3, and a coil entry holds the number of its OR3 group. Rung and cell
 * arguments count from 0, the rung numbers in messages from 1.
 */
#include "model/tests/edition_fixture.h"
#include "simulation/tests/sim_fixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace lumora::testing {
namespace {

using ::testing::ElementsAre;

class CompilerTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        env = std::make_unique<SimEnvironment>();
    }
    void TearDown() override {
        env.reset();
        EditionTest::TearDown();
    }
    // Binary mode keeps the CR LF pairs that TableDumpLayout splits on; text mode on Windows would
    // turn them into LF.
    std::string Dump() {
        std::ifstream in(env->folder / "x.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::unique_ptr<SimEnvironment> env;
};

// Many rows sit at the edge of a range, so that a wrong range size shows: 84/225 is 87 and 110/210
// follows at 88, 81/213 is 179 and 107/210 follows at 180. A result of 0 is ambiguous, being both
// the operand of 73/210 and the answer for 128.
TEST_P(CompilerTest, OperandIndexTable) {
    struct Case {
        int code, number, operand;
    } cases[] = {
        {73, 210, 0},    {99, 210, 8},   {100, 212, 26},  {103, 273, 439}, {133, 999, 255}, {128, 210, 0},
        {73, 49, 0},     {84, 225, 87},  {110, 210, 88},  {146, 210, 136}, {156, 225, 167}, {81, 213, 179},
        {107, 210, 180}, {88, 210, 208}, {114, 225, 239}, {65, 221, 267},  {91, 210, 268},  {80, 210, 280},
        {106, 225, 311}, {90, 213, 67},  {116, 210, 68},  {77, 210, 312},  {67, 210, 104},  {93, 225, 135},
    };
    for (const auto& c : cases) {
        SetCell(0, 0, c.code);
        SetCell(0, 1, c.number);
        EXPECT_EQ(GetOperandIndex(0), c.operand) << c.code << "/" << c.number;
    }
    SetCell(0, 0, 72);
    SetCell(0, 1, 211);
    EXPECT_EQ(GetOperandIndex(0), telvik() ? 241 : 0) << "hour meters exist only in the Telvik build";
    EXPECT_EQ(GetOperandIndex(2999), 0);
    EXPECT_EQ(GetOperandIndex(-3), 0);
}

TEST_P(CompilerTest, EmptyLadderHasNoProgramToRun) {
    EXPECT_FALSE(CompileProgram());
    ASSERT_EQ(env->responder.shown().size(), 1u);
    const auto& box = env->responder.shown()[0];
    EXPECT_EQ(box.text, LoadText(4053) + " 50\r\nThere is no program to run.");
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.title, "Lumora");
    EXPECT_TRUE(std::filesystem::exists(env->folder / "x.txt"));
}

TEST_P(CompilerTest, SingleWireFailsFirstWithTheRungNumber) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    SetCell(5, 5, 130);
    EXPECT_FALSE(CompileProgram());
    ASSERT_EQ(env->responder.shown().size(), 1u);
    EXPECT_EQ(env->responder.lastText(), LoadText(4053) + " 99\r\n" + LoadText(4262) + "6");
}

// I1, I2 and I3 are operands 0, 1 and 2. OR1 group 0 takes operand 0, AND1 term 0 pairs that group
// with operand 1, and AND2 term 0 pairs OR2 group 0 with operand 2. A pair thus holds the group of
// the level before first and the contact's operand second.
TEST_P(CompilerTest, OneRungOfThreeContacts) {
    PutContact(0, 0, kKindInputI, 1);
    PutContact(0, 1, kKindInputI, 2);
    PutContact(0, 2, kKindInputI, 3);
    for (int s = 0; s < 3; ++s) PutWire(0, s, 133);
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    ASSERT_TRUE(CompileProgram());
    const auto& n = CompiledNetwork;
    EXPECT_EQ(n.NetworkCount, 1);
    EXPECT_EQ(n.NetworkStart[0], 0);
    EXPECT_EQ(n.NetworkEnd[0], 0);
    EXPECT_EQ(n.Or1Count, 1);
    EXPECT_EQ(n.Or1InputCount[0], 1);
    EXPECT_EQ(n.Or1Operands[0], 0);
    EXPECT_EQ(n.Or1OutputRung[0], 0);
    EXPECT_EQ(n.And1Count, 1);
    EXPECT_EQ(n.And1Pairs[0], 0);
    EXPECT_EQ(n.And1Pairs[1], 1);
    EXPECT_EQ(n.Or2Count, 1);
    EXPECT_EQ(n.Or2Inputs[0], 0);
    EXPECT_EQ(n.And2Count, 1);
    EXPECT_EQ(n.And2Pairs[0], 0);
    EXPECT_EQ(n.And2Pairs[1], 2);
    EXPECT_EQ(n.Or3Count, 1);
    EXPECT_EQ(n.Or3Inputs[0], 0);
    EXPECT_EQ(n.Or3OutputRung[0], 0);
    EXPECT_EQ(CoilTables.QD[0], 0);
    // Reading the struct as one int16_t array works only while all its members are int16_t. The
    // single entry allowed to differ from kNoLine is QD[0], so a stray entry in another table
    // fails too.
    const int16_t* all = reinterpret_cast<const int16_t*>(&CoilTables);
    int others = 0;
    for (size_t i = 0; i < sizeof(CoilTables) / 2; ++i)
        if (all[i] != kNoLine) ++others;
    EXPECT_EQ(others, 1);
    EXPECT_TRUE(env->responder.shown().empty());
}

// The wires 141 and 131 tie the two rungs into one network, and I1 and I4 (operands 0 and 3)
// become two inputs of a single OR1 group. The third column has a link instead of a contact, so
// its AND2 pair carries 255 in place of an operand.
TEST_P(CompilerTest, ParallelInputInTheFirstColumn) {
    // Rung 0: I1, 141, I2, 133, joining link, 133, Q1; rung 1: I4 and 131.
    PutContact(0, 0, kKindInputI, 1);
    PutWire(0, 0, 141);
    PutContact(0, 1, kKindInputI, 2);
    PutWire(0, 1, 133);
    PutLink(0, 2);
    PutWire(0, 2, 133);
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    PutContact(1, 0, kKindInputI, 4);
    PutWire(1, 0, 131);
    ASSERT_TRUE(CompileProgram());
    const auto& n = CompiledNetwork;
    EXPECT_EQ(n.NetworkCount, 1);
    EXPECT_EQ(n.NetworkStart[0], 0);
    EXPECT_EQ(n.NetworkEnd[0], 1);
    EXPECT_EQ(n.Or1Count, 1);
    EXPECT_EQ(n.Or1InputCount[0], 2);
    EXPECT_EQ(n.Or1Operands[0], 0);
    EXPECT_EQ(n.Or1Operands[1], 3);
    EXPECT_EQ(n.Or1OutputRung[0], 0);
    EXPECT_EQ(n.And1Pairs[0], 0);
    EXPECT_EQ(n.And1Pairs[1], 1);
    EXPECT_EQ(n.And2Pairs[0], 0);
    EXPECT_EQ(n.And2Pairs[1], 255);
    EXPECT_EQ(CoilTables.QD[0], 0);
    // Q1 = (I1 or I4) and I2.
    ResetSimulation();
    ASSERT_TRUE(CompileProgram());
    struct Case {
        int i1, i2, i4, q1;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 0}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        gintPanelInputs[0] = static_cast<int16_t>(c.i1);
        gintPanelInputs[1] = static_cast<int16_t>(c.i2);
        gintPanelInputs[3] = static_cast<int16_t>(c.i4);
        ASSERT_EQ(PcScan(0), kScanDone);
        EXPECT_EQ(Img(kOperandBaseQ), c.q1) << c.i1 << c.i2 << c.i4;
        EXPECT_EQ(Img(kOperandBaseQ + 4), 1 - c.q1);
    }
}

TEST_P(CompilerTest, SeriesContactWithoutAWireIntoItFails) {
    PutContact(0, 0, kKindInputI, 1);
    PutWire(0, 0, 137);
    PutContact(0, 1, kKindInputI, 2);
    PutWire(0, 1, 133);
    PutLink(0, 2);
    PutWire(0, 2, 133);
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    PutContact(1, 0, kKindInputI, 3);
    PutWire(1, 0, 133 | kWireUp);
    PutLink(1, 1);
    PutWire(1, 1, 133);
    PutLink(1, 2);
    PutWire(1, 2, 133);
    PutCoil(1, kCoilContactor, kKindOutputQ, 2);
    EXPECT_FALSE(CompileProgram());
    EXPECT_EQ(env->responder.lastText(), LoadText(4053) + " 1\r\n" + LoadText(4266) + LoadText(4270) + "1");
}

// Q2 and M1 share a group, so their entries must be equal; the check against kNoLine is needed
// because two unconnected coils would be equal as well. Q3 without a wire in cell 8 is no error:
// the compile succeeds and the entry stays kNoLine.
TEST_P(CompilerTest, CoilWithoutRightWireStaysUnconnectedAndTwoRungsShareAGroup) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    // Rungs 3 and 4 (index): one OR3 group that drives Q2 and M1.
    PutRung(3, kKindInputI, 2, kCoilContactor, kKindOutputQ, 2);
    PutWire(3, 2, 141);
    PutContact(4, 0, kKindInputI, 3);
    PutLink(4, 1);
    PutLink(4, 2);
    PutWire(4, 0, 133);
    PutWire(4, 1, 133);
    PutWire(4, 2, 135);
    PutCoil(4, kCoilContactor, kKindRelayM, 1);
    // Rung 6: coil cells filled, cell 8 without a right wire.
    PutCoil(6, kCoilContactor, kKindOutputQ, 3);
    ASSERT_TRUE(CompileProgram());
    EXPECT_EQ(CoilTables.QD[1], CoilTables.MD[0]);
    EXPECT_NE(CoilTables.QD[1], kNoLine);
    EXPECT_EQ(CoilTables.QD[2], kNoLine);
}

// Rung 5 has a wire up to rung 4, where this test puts nothing, so no network reaches it from
// above.
TEST_P(CompilerTest, RungWithUpWireOutsideANetworkIsPassedOver) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    PutRung(5, kKindInputI, 2, kCoilContactor, kKindOutputQ, 2);
    PutWire(5, 0, 133 | kWireUp);
    ASSERT_TRUE(CompileProgram());
    EXPECT_EQ(CompiledNetwork.NetworkCount, 1);
}

// The dump shows four entries for QD, so Q9 has none. x.txt is deleted first, so that its absence
// afterwards proves that this compile did not write it.
TEST_P(CompilerTest, CoilNumberOutsideItsTableIsAnUnexpectedFailure) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 9);
    std::filesystem::remove(env->folder / "x.txt");
    EXPECT_FALSE(CompileProgram());
    ASSERT_EQ(env->responder.shown().size(), 1u);
    EXPECT_EQ(env->responder.shown()[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(std::filesystem::exists(env->folder / "x.txt"));
}

// Each rung is a network of its own, so the group number equals the rung index, and the tables are
// indexed by device number minus one: the reset of T3 on rung 1 gives RT[2] = 1. Outside the
// Telvik build the EH and MS entries stay kNoLine, and the compile still succeeds.
TEST_P(CompilerTest, MappingByFunctionAndEdition) {
    PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 3);
    PutRung(1, kKindInputI, 1, kCoilReset, kKindTimerT, 3);
    PutRung(2, kKindInputI, 1, kCoilCount, kKindCounterC, 2);
    PutRung(3, kKindInputI, 1, kCoilDirection, kKindCounterC, 2);
    PutRung(4, kKindInputI, 1, kCoilEnable, kKindHourMeterH, 1);
    PutRung(5, kKindInputI, 1, kCoilSetRetentive, kKindRelayM, 7);
    PutRung(6, kKindInputI, 1, kCoilLevel, kKindOutputW, 4);
    PutRung(7, kKindInputI, 1, kCoilReset, kKindTextX, 16);
    ASSERT_TRUE(CompileProgram());
    const auto& t = CoilTables;
    EXPECT_EQ(t.TT[2], 0);
    EXPECT_EQ(t.RT[2], 1);
    EXPECT_EQ(t.CC[1], 2);
    EXPECT_EQ(t.DC[1], 3);
    EXPECT_EQ(t.EH[0], telvik() ? 4 : kNoLine);
    EXPECT_EQ(t.MS[6], telvik() ? 5 : kNoLine);
    EXPECT_EQ(t.WP[3], 6);
    EXPECT_EQ(t.XR[15], 7);
}

TEST_P(CompilerTest, TableDumpLayout) {
    PutContact(0, 0, kKindInputI, 1);
    PutContact(0, 1, kKindInputI, 2);
    PutContact(0, 2, kKindInputI, 3);
    for (int s = 0; s < 3; ++s) PutWire(0, s, 133);
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    ASSERT_TRUE(CompileProgram());
    const std::string text = Dump();
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_GE(lines.size(), 10u);
    // Items start at the print zones, every 14 characters; numbers print as " n ".
    EXPECT_EQ(lines[0].find("OR1 No:  0 "), 0u);
    // The positions follow from the lengths: the first item has 11 characters, so the next starts
    // at 14; its 17 characters end at 31, past the zone at 28, so the third starts at 42; its 18
    // end at 60, so the last starts at 70.
    EXPECT_EQ(lines[0].find("no of inputs:  1 "), 14u);
    EXPECT_EQ(lines[0].find("Ouput line no:  0 "), 42u);
    EXPECT_EQ(lines[0].substr(70), " 0 ");
    EXPECT_EQ(lines[4], "AND1 No:  0   Line No:  0   OR1  no:  0   Dev ID :  1 ");
    EXPECT_EQ(lines[8].substr(70), "AND1 Nos:  0 ");
    EXPECT_EQ(lines[12], "AND2 No:  0   Line No:  0   OR1  no:  0   Dev ID :  2 ");
    EXPECT_EQ(lines[16].substr(70), "AND2 Nos:  0 ");
    EXPECT_EQ(lines[17], "");
    EXPECT_EQ(lines[18], "");
    // Each entry fills a whole zone of 14 characters, the last one too: a 0 prints as 3 characters
    // plus 11 spaces, a 255 as 5 plus 9. Unconnected entries print as 255.
    EXPECT_EQ(lines[19], "QD" + std::string(12, ' ') + " 0 " + std::string(11, ' ') + " 255 " + std::string(9, ' ') +
                             " 255 " + std::string(9, ' ') + " 255 " + std::string(9, ' '));
    EXPECT_EQ(lines[22], "QR" + std::string(12, ' ') + " 255 " + std::string(9, ' ') + " 255 " + std::string(9, ' ') +
                             " 255 " + std::string(9, ' ') + " 255 " + std::string(9, ' '));
    EXPECT_EQ(lines[23], "");
    EXPECT_EQ(lines[24].substr(0, 2), "MD");
    EXPECT_EQ(lines.back().substr(0, 2), telvik() ? "AH" : "DC");
}

// Seventy separate rungs give OR1 groups 0 to 69. The dump stops after 63, while its AND1 terms
// run on to 69 and the compiled data is not cut. The remainder keeps relay numbers within 1 to 64,
// so rungs 64 to 69 drive M1 to M6 again.
TEST_P(CompilerTest, DumpWritesAtMostSixtyFourGroupsOfALevel) {
    for (int r = 0; r < 70; ++r) PutRung(r, kKindInputI, 1, kCoilContactor, kKindRelayM, 1 + r % 64);
    ASSERT_TRUE(CompileProgram());
    EXPECT_EQ(CompiledNetwork.Or1Count, 70);
    const std::string text = Dump();
    EXPECT_NE(text.find("OR1 No:  63 "), std::string::npos);
    EXPECT_EQ(text.find("OR1 No:  64 "), std::string::npos);
    EXPECT_NE(text.find("AND1 No:  69 "), std::string::npos);
}

// The result counts networks, not rungs: 141 and 135 join rungs 0 and 1 and rung 7 stands alone,
// so three filled rungs give 2. Unlike CompileProgram, an empty ladder gives no message here, only
// 0.
TEST_P(CompilerTest, RungBlockCountWithoutMessages) {
    EXPECT_EQ(FindNumBlocksUsed(), 0);
    EXPECT_TRUE(std::filesystem::exists(env->folder / "x.txt"));
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    PutRung(1, kKindInputI, 2, kCoilContactor, kKindOutputQ, 2);
    PutWire(0, 0, 141);
    PutWire(1, 0, 135);
    PutRung(7, kKindInputI, 3, kCoilContactor, kKindOutputQ, 3);
    EXPECT_EQ(FindNumBlocksUsed(), 2);
    EXPECT_EQ(CompiledNetwork.NetworkEnd[0], 1);
    EXPECT_TRUE(env->responder.shown().empty());
}

TEST_P(CompilerTest, ClearCoilTablesSetsEveryEntryTo255) {
    CoilTables.EH[3] = 4;
    CoilTables.QD[0] = 0;
    ClearCoilTables();
    EXPECT_EQ(CoilTables.EH[3], kNoLine);
    EXPECT_EQ(CoilTables.AH[0], kNoLine);
    EXPECT_EQ(CoilTables.QD[0], kNoLine);
}

// From the second to the fifth case, each adds cells to the one before and so gets further before
// it stops. Code and text identify the failure only together: 51 comes with texts 4264 and 4273,
// and text 4272 with codes 52 and 54.
TEST_P(CompilerTest, LevelErrors) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;  // (cell of rung 0, value)
        std::string message;
    } cases[] = {
        {"no OR1 group", {{9, 148}, {10, 81}, {11, 210}}, LoadText(4053) + " 51\r\n" + LoadText(4264)},
        {"no AND1 term", {{0, 73}, {1, 210}, {2, 133}}, LoadText(4053) + " 52\r\n" + LoadText(4272)},
        {"no OR2 group", {{0, 73}, {1, 210}, {2, 133}, {3, 73}, {4, 211}}, LoadText(4053) + " 51\r\n" + LoadText(4273)},
        {"no AND2 term",
         {{0, 73}, {1, 210}, {2, 133}, {3, 73}, {4, 211}, {5, 133}},
         LoadText(4053) + " 54\r\n" + LoadText(4272)},
        {"no OR3 group",
         {{0, 73}, {1, 210}, {2, 133}, {3, 73}, {4, 211}, {5, 133}, {6, 73}, {7, 212}},
         LoadText(4053) + " 55\r\n" + LoadText(4273)},
        {"AND2 without a wire into it",
         {{0, 73}, {1, 210}, {2, 133}, {3, 73}, {4, 211}, {5, 137}, {6, 73}, {7, 212}},
         LoadText(4053) + " 10\r\n" + LoadText(4266) + LoadText(4274) + "1"},
    };
    for (const auto& c : cases) {
        // The ladder and the recorded messages carry over from case to case, so both rungs are
        // overwritten and the responder is emptied before the next compile.
        for (int i = 0; i < 12; ++i) SetCell(0, i, 128);
        for (int i = 0; i < 12; ++i) SetCell(1, i, 128);
        for (auto [cell, value] : c.cells) SetCell(0, cell, value);
        // The case is found by its name, so renaming it in the table means renaming it here, or
        // rung 1 stays at 128.
        if (std::string(c.name) == "AND2 without a wire into it") {
            // The down wire of cell 5 continues into rung 2, which closes the network.
            SetCell(1, 5, 128 | kWireUp | kWireLeft);
            SetCell(1, 3, kJoiningLink);
            SetCell(1, 4, kJoiningLink);
            SetCell(1, 0, 73);
            SetCell(1, 1, 213);
            SetCell(1, 2, 133);
        }
        env->responder.clear();
        EXPECT_FALSE(CompileProgram()) << c.name;
        EXPECT_EQ(env->responder.lastText(), c.message) << c.name;
    }
}

INSTANTIATE_EDITIONS(CompilerTest);

}  // namespace
}  // namespace lumora::testing
