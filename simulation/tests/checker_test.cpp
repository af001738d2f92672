/*
 * Tests the program check by building small ladder programs, running CheckProgram and comparing
 * the rows it leaves in gErrorRows. The Put helpers take rung and slot indexes from 0, while the
 * expected rows count from 1 and show the rung with three digits, so index 2 is expected as "003".
 * Rows and Descriptions copy the list into forms the matchers can compare. CheckerTest repeats its
 * tests for the editions, branching on telvik() where the rules differ; the hour meter test has a
 * fixture of its own. ElementsAre fixes both the content and the order of the rows, whereas
 * Contains and IsSupersetOf allow others beside them.
 */
#include "model/tests/edition_fixture.h"
#include "simulation/soft_text_fields.h"
#include "simulation/text_helpers.h"
#include "simulation/tests/sim_fixture.h"

#include <gmock/gmock.h>

namespace lumora::testing {
namespace {

using ::testing::ElementsAre;

// Holds only the three text columns; severity is left out and is tested on gErrorRows itself.
struct RowText {
    std::string line, location, description;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show readable rows when a
// matcher fails.
void PrintTo(const RowText& r, std::ostream* os) {
    *os << "{" << r.line << " | " << r.location << " | " << r.description << "}";
}

// The location word of a slot as the list shows it.
std::string ContactAt(int slot) { return LoadText(4032 + slot); }
// Slots count from 1, so contacts use texts 4033 to 4035 and connections 4036 to 4038. The coil
// column has the single text 4039.
std::string ConnectionAt(int slot) { return LoadText(4035 + slot); }

std::vector<RowText> Rows() {
    std::vector<RowText> rows;
    for (const auto& r : gErrorRows) rows.push_back({r.line, r.location, r.description});
    return rows;
}

std::vector<std::string> Descriptions() {
    std::vector<std::string> out;
    for (const auto& r : gErrorRows) out.push_back(r.description);
    return out;
}

MATCHER_P3(IsRow, line, location, description, "") {
    return arg.line == line && arg.location == location && arg.description == description;
}

class CheckerTest : public SimEditionTest {};

TEST_P(CheckerTest, EmptyProgramAndAGoodRungGiveNoRows) {
    // The first check covers a program with no rungs, the second one complete rung from contact to
    // coil.
    CheckProgram();
    EXPECT_TRUE(gErrorRows.empty());
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    CheckProgram();
    EXPECT_TRUE(gErrorRows.empty()) << (gErrorRows.empty() ? "" : gErrorRows[0].description);
    EXPECT_FALSE(ErrorListHasErrors());
}

TEST_P(CheckerTest, RowFormatLineAndLocationColumns) {
    // AddErrorRow takes its row from these globals, so they are filled by hand here without
    // running a check. A value that is not set again carries over to the next row.
    gintErrorLine = 7;
    gintErrorLocation = kLocationContact;
    gintErrorSlot = 2;
    gstrErrorText = "a";
    AddErrorRow(-1);
    gintErrorLine = 250;
    gintErrorLocation = kLocationConnection;
    gintErrorSlot = 3;
    gstrErrorText = "b";
    AddErrorRow(-1);
    gintErrorLine = 0;
    gintErrorLocation = kLocationNone;
    gstrErrorText = "c";
    AddErrorRow(-1);
    gintErrorLine = 1;
    gintErrorLocation = kLocationCoil;
    gstrErrorText = "d";
    // The argument chooses the severity: -1 gives "Error" and 0 gives "Warning".
    AddErrorRow(0);
    // A location code outside the known ones must give an empty column; the row is still added.
    gintErrorLocation = 9;
    AddErrorRow(-1);
    ASSERT_EQ(gErrorRows.size(), 5u);
    EXPECT_EQ(gErrorRows[0].line, "007");
    EXPECT_EQ(gErrorRows[0].location, ContactAt(2));
    EXPECT_EQ(gErrorRows[1].line, "250");
    EXPECT_EQ(gErrorRows[1].location, ConnectionAt(3));
    EXPECT_EQ(gErrorRows[2].line, "--");
    EXPECT_EQ(gErrorRows[2].location, "--");
    EXPECT_EQ(gErrorRows[3].location, LoadText(4039));
    EXPECT_EQ(gErrorRows[3].severity, "Warning");
    EXPECT_EQ(gErrorRows[0].severity, "Error");
    EXPECT_EQ(gErrorRows[4].location, "");
}

TEST_P(CheckerTest, ConnectionRules) {
    // Joining link in slot 1.
    PutLink(0, 0);
    PutContact(0, 1, kKindInputI, 1);
    PutLink(0, 2);
    for (int s = 0; s < 3; ++s) PutWire(0, s, 133);
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    // Rung 2 (index 1): contact in slot 2 with an empty connection cell; last connection with
    // a right wire but no coil.
    PutContact(1, 0, kKindInputI, 2);
    PutWire(1, 0, 133);
    // This contact is in slot 2 and its own connection cell stays unwired, which is what the row
    // for connection 2 of rung 2 reports.
    PutContact(1, 1, kKindInputI, 3);
    CheckProgram();
    // A superset is enough because these broken rungs may also raise rows that this test does not
    // look at.
    EXPECT_THAT(Rows(), ::testing::IsSupersetOf({
                            IsRow("001", ContactAt(1), "Improper Connection"),
                            IsRow("002", ConnectionAt(2), "Left connection missing"),
                        }));
}

TEST_P(CheckerTest, RightWireWithoutCoilAndUpDownEdges) {
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindOutputQ, 1);
    // These writes must follow PutRung, since they replace cells of the finished rung and leave
    // its last connection with nothing on the right.
    SetCell(0, 9, 128);
    SetCell(0, 10, 128);
    SetCell(0, 11, 128);
    PutWire(0, 1, 133 | kWireUp);      // up wire in rung 1
    PutWire(249, 0, 128 | kWireDown);  // down wire in rung 250
    PutWire(3, 1, 128 | kWireDown);    // rung 4 slot 2 down without the up below
    PutWire(5, 2, 128 | kWireUp);      // rung 6 slot 3 up without the down above
    CheckProgram();
    auto rows = Rows();
    EXPECT_THAT(rows, ::testing::Contains(IsRow("001", ConnectionAt(3), "Right connection missing")));
    // Rungs 1 and 250 get the plain "not required" text for a wire leading off the program, while
    // rungs 4 and 6, which have neighbours, get "open or not required".
    EXPECT_THAT(rows, ::testing::Contains(IsRow("001", ConnectionAt(2), "UP Connection not required")));
    EXPECT_THAT(rows, ::testing::Contains(IsRow("250", ConnectionAt(1), "DOWN Connection not required")));
    EXPECT_THAT(rows, ::testing::Contains(IsRow("004", ConnectionAt(2), "DOWN Connection open or not required")));
    EXPECT_THAT(rows, ::testing::Contains(IsRow("006", ConnectionAt(3), "UP Connection open or not required")));
}

TEST_P(CheckerTest, SingleWireAndVerticalGroupWithoutInput) {
    PutWire(10, 0, 129);
    // A vertical group in column 2 (slot 2) of rungs 21..22, none wired to the left.
    PutWire(20, 1, 128 | kWireDown | kWireRight);
    // Both rungs of the group have a wire to the right and none to the left, so nothing feeds
    // them.
    PutWire(21, 1, 128 | kWireUp | kWireRight);
    CheckProgram();
    auto rows = Rows();
    EXPECT_THAT(rows, ::testing::Contains(IsRow("011", ConnectionAt(1), "Improper or missing Connection")));
    // Counting shows that a vertical group gives one row as a whole, not one for each rung, and
    // that the row names the group's lower rung, 22.
    int input = 0;
    for (const auto& r : rows)
        if (r.description == "Rung without input") {
            ++input;
            EXPECT_EQ(r.line, "022");
        }
    EXPECT_EQ(input, 1);
}

TEST_P(CheckerTest, CoilRules) {
    // Q1 as a contact on rungs 3 and 7, no Q1 coil.
    PutRung(2, kKindOutputQ, 1, kCoilContactor, kKindOutputQ, 2);
    // Q2 now has a contactor coil on rung 3 and a set coil on rung 7, which produces the "multiple
    // ways" row.
    PutRung(6, kKindOutputQ, 1, kCoilSet, kKindOutputQ, 2);
    // Q3: two contactor coils; Q4: one set coil only.
    PutRung(10, kKindInputI, 1, kCoilContactor, kKindOutputQ, 3);
    PutRung(11, kKindInputI, 1, kCoilContactor, kKindOutputQ, 3);
    PutRung(12, kKindInputI, 1, kCoilSet, kKindOutputQ, 4);
    // M1: one set and one reset: fine.
    PutRung(20, kKindInputI, 1, kCoilSet, kKindRelayM, 1);
    PutRung(21, kKindInputI, 2, kCoilReset, kKindRelayM, 1);
    CheckProgram();
    // A missing coil is reported at each contact that uses it, here rungs 3 and 7. The rows about
    // the coils themselves follow in element order without a rung, and M1 adds none.
    EXPECT_THAT(Rows(), ::testing::ElementsAre(
                            IsRow("003", ContactAt(1), "Coil Q1 should be defined, since it is used as a contact"),
                            IsRow("007", ContactAt(1), "Coil Q1 should be defined, since it is used as a contact"),
                            IsRow("--", "--", "Coil Q2 is assigned in multiple ways"),
                            IsRow("--", "--", "Coil Q3 is assigned more than once"),
                            IsRow("--", "--", "Coil Q4 Set/ Reset Improper")));
}

TEST_P(CheckerTest, RetentiveRule) {
    // The set coil is retentive and the reset coil is not. Telvik reports the mismatch; in the
    // other editions the reset is left without a partner, so the pair counts as incomplete.
    PutRung(0, kKindInputI, 1, kCoilSetRetentive, kKindRelayM, 5);
    PutRung(1, kKindInputI, 2, kCoilReset, kKindRelayM, 5);
    CheckProgram();
    if (telvik())
        EXPECT_THAT(Descriptions(), ElementsAre("Coil M5 Set/ Reset Retentivity Properties Error"));
    else  // retentive codes do not exist: the set coil is not a set coil
        EXPECT_THAT(Descriptions(), ElementsAre("Coil M5 Set/ Reset Improper"));
}

TEST_P(CheckerTest, ExtensionModulesAndModelRules) {
    PutRung(2, kKindInputJ, 2, kCoilContactor, kKindOutputQ, 1);
    // Both the contact and the coil of this rung need module A, yet only one row is expected, at
    // the coil.
    PutRung(8, kKindInputJ, 5, kCoilContactor, kKindOutputU, 1);
    PutRung(9, kKindInputI, 7, kCoilContactor, kKindTextX, 1);
    PutRung(10, kKindKeyZ, 1, kCoilContactor, kKindOutputQ, 2);
    gintModel = 3;
    CheckProgram();
    const std::string module = "Extension Module A should be selected in Configuration";
    EXPECT_THAT(Rows(),
                ElementsAre(IsRow("003", ContactAt(1), module), IsRow("009", LoadText(4039), module),
                            IsRow("010", ContactAt(1), "Digital inputs 7 and 8 are not available in this model"),
                            IsRow("010", LoadText(4039), "Soft Text Message functions are not permitted in LED model"),
                            IsRow("011", ContactAt(1), "Z-keys functions are not permitted in LED model")));
    // Model 1 with the module selected clears the module and LED rows from the same program,
    // leaving only the row for input 7.
    gintModel = 1;
    gintExtModules[0] = 1;
    CheckProgram();
    EXPECT_THAT(Descriptions(), ElementsAre("Digital inputs 7 and 8 are not available in this model"));
}

TEST_P(CheckerTest, AnalogContactNotPermittedOnAcModels) {
    PutRung(0, kKindAnalogA, 1, kCoilContactor, kKindOutputQ, 1);
    // The low nibble is F1 and the high nibble F2. They must differ here, or the rule on equal
    // parameters would add a row of its own on models 1 and 3.
    gbytAnalogParams[0][3] = 2 | (8 << 4);  // F1 = V2, F2 = reference
    for (int model : {0, 1, 2, 3}) {
        gintModel = static_cast<int16_t>(model);
        CheckProgram();
        // Models 0 and 2 are the AC models; the same rung must pass on 1 and 3.
        const bool refused = model == 0 || model == 2;
        EXPECT_EQ(gErrorRows.size(), refused ? 1u : 0u) << "model " << model;
        if (refused) {
            EXPECT_EQ(gErrorRows[0].description, "Analog functions are not permitted in AC model");
        }
    }
}

TEST_P(CheckerTest, TimerRules) {
    // T1 used as a contact twice, no trigger coil; T2 only a reset coil; T3 two trigger coils, preset 000.0.
    PutRung(0, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 1);
    PutRung(1, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 2);
    PutRung(2, kKindInputI, 1, kCoilReset, kKindTimerT, 2);
    PutRung(3, kKindInputI, 1, kCoilTrigger, kKindTimerT, 3);
    PutRung(4, kKindInputI, 2, kCoilTrigger, kKindTimerT, 3);
    // T1 and T2 get a non-zero value, so the preset rows name T3 alone.
    gbytTimerParams[0][6] = 1;
    gbytTimerParams[1][6] = 1;
    CheckProgram();
    // T1 is a contact on two rungs but is reported only at the first, unlike a missing output
    // coil. The preset row for T3 comes twice, matching its two trigger coils, and before the row
    // about the repeated trigger.
    EXPECT_THAT(Rows(), ElementsAre(IsRow("001", ContactAt(1), "Timer T1 must have Trigger input in Coil column"),
                                    IsRow("--", "--", "Timer T2 must have Trigger input in Coil column"),
                                    IsRow("--", "--", "Timer T3 must have non-zero Preset Time"),
                                    IsRow("--", "--", "Timer T3 must have non-zero Preset Time"),
                                    IsRow("--", "--", "Timer T3 Trigger is used more than then once")));
}

TEST_P(CheckerTest, TimerTriggerCoilBeyondSixteenIsReportedAndTheCheckGoesOn) {
    PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 40);
    PutRung(1, kKindTimeSwitch, 1, kCoilContactor, kKindOutputQ, 1);  // a later rule still runs
    CheckProgram();
    EXPECT_THAT(Descriptions(), ::testing::Contains("Element number out of range"));
    // An ASSERT is needed here because front() and back() on an empty list would be undefined.
    ASSERT_FALSE(gErrorRows.empty());
    EXPECT_THAT(Rows().front(), IsRow("001", LoadText(4039), "Element number out of range"));
    EXPECT_THAT(Descriptions().back(), ::testing::HasSubstr("CLOCK - 1"));
}

TEST_P(CheckerTest, CounterRules) {
    PutRung(0, kKindCounterC, 1, kCoilContactor, kKindOutputQ, 1);
    // C1 has a reset coil but no count coil, so its contact on rung 1 is still reported.
    PutRung(1, kKindInputI, 1, kCoilReset, kKindCounterC, 1);
    PutRung(2, kKindInputI, 1, kCoilCount, kKindCounterC, 2);
    PutRung(3, kKindInputI, 2, kCoilDirection, kKindCounterC, 2);
    PutRung(4, kKindInputI, 3, kCoilDirection, kKindCounterC, 2);
    CheckProgram();
    EXPECT_THAT(Rows(), ElementsAre(IsRow("001", ContactAt(1), "Counter C1 must have Count input in Coil column"),
                                    IsRow("--", "--", "Counter C2 Direction is used more than then once")));
}

TEST_P(CheckerTest, CounterWithZeroPulsesIsReported) {
    PutRung(0, kKindInputI, 1, kCoilCount, kKindCounterC, 4);
    // Index 3 is C4. Only Telvik applies the rule on zero pulses; the other editions must accept
    // the same data.
    gbytCounterParams[3][10] = 0;  // no pulses
    CheckProgram();
    if (telvik())
        EXPECT_THAT(Descriptions(), ElementsAre("Counter C4 must have a non-zero Number of Pulses"));
    else
        EXPECT_TRUE(gErrorRows.empty());
}

TEST_P(CheckerTest, CompareCounterRules) {
    PutContact(0, 0, kKindCompareP, 1);
    PutContact(0, 1, kKindCompareP, 2);
    PutLink(0, 2);
    for (int s = 0; s < 3; ++s) PutWire(0, s, 133);
    PutCoil(0, kCoilContactor, kKindOutputQ, 1);
    gbytCompareParams[0][0] = 0;
    // The counter numbers in the nibbles start from 0, so 2 means C3 and the byte is 2 + 32 = 34.
    gbytCompareParams[0][6] = 2 | (2 << 4);  // F1 = F2 = C3, no C3 coil
    gbytCompareParams[1][0] = kCompareFlagAbsValue;
    gbytCompareParams[1][6] = 2 | (2 << 4);
    CheckProgram();
    const std::string undefined = "Parameters of compare counter P1, Counter C3, must be defined in Coil column";
    // P1 compares two counters, so it gives the row on equal parameters and one undefined row for
    // each of F1 and F2. P2 has the absolute value flag, so equal parameters are accepted and C3
    // is reported once.
    EXPECT_THAT(Rows(),
                ElementsAre(IsRow("001", ContactAt(1), "Parameters of compare counter P1 must not be same"),
                            IsRow("001", "--", undefined), IsRow("001", "--", undefined),
                            IsRow("001", "--",
                                  "Parameters of compare counter P2, Counter C3, must be defined in Coil column")));
}

TEST_P(CheckerTest, TimeSwitchDays) {
    PutRung(0, kKindTimeSwitch, 2, kCoilContactor, kKindOutputQ, 1);
    gbytTimeSwitchParams[1][1] = 1;  // from Monday, to not set
    CheckProgram();
    if (telvik())
        EXPECT_THAT(Descriptions(), ElementsAre("CLOCK - 2 must have To and From days defined"));
    else
        EXPECT_TRUE(gErrorRows.empty());
    // With no day set at all, the other editions report the block too, in their own words, while
    // Telvik repeats its earlier message.
    gbytTimeSwitchParams[1][1] = 0;
    CheckProgram();
    EXPECT_THAT(Descriptions(), ElementsAre(telvik() ? "CLOCK - 2 must have To and From days defined"
                                                     : "At Least one Block of CLOCK - 2 must have days defined"));
}

TEST_P(CheckerTest, AnalogSameInputs) {
    // Model 1 permits analog functions, so only the rule on equal parameters can add a row.
    gintModel = 1;
    PutRung(0, kKindAnalogA, 2, kCoilContactor, kKindOutputQ, 1);
    gbytAnalogParams[1][3] = 0;  // F1 = V1, F2 = V1
    CheckProgram();
    EXPECT_THAT(Descriptions(), ElementsAre(TableText(331, "Parameters must not be same for Analog Function A") + "2"));
    // F2 now differs from F1. The empty list also shows that a new check drops the rows of the
    // previous one.
    gbytAnalogParams[1][3] = 8 << 4;
    CheckProgram();
    EXPECT_TRUE(gErrorRows.empty());
}

TEST_P(CheckerTest, SoftTextRules) {
    gintModel = 0;
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindTextX, 2);
    PutRung(1, kKindInputI, 2, kCoilContactor, kKindTextX, 2);
    // Messages are indexed from 0, so X2 is entry 1. All its cells become spaces first, leaving
    // the timer field as the only content.
    uint8_t* m = gbytSoftText[1];
    for (int i = 0; i < 36; ++i) m[i] = 32;
    const uint8_t timer[] = {96, 1, 5, 0, 32};
    std::copy(std::begin(timer), std::end(timer), m);
    CheckProgram();
    const std::string field = "Soft Text Message  X2 contain  SP OFF data for Timer T5";
    // The message holds one field, but its row is expected twice, matching the two coils that
    // trigger X2.
    EXPECT_THAT(Descriptions(), ElementsAre("Text X2 Trigger Input is used more than then once", field, field));
}

TEST_P(CheckerTest, SoftTextAnalogFieldsAndFit) {
    gintModel = 1;
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindTextX, 1);
    uint8_t* m = gbytSoftText[0];
    for (int i = 0; i < 36; ++i) m[i] = 32;
    m[0] = 96;
    m[1] = 4;
    m[2] = 3;  // V3 without module A
    // Cell 21 is column 9 of the second line. A timer field is 5 wide and would need columns 9 to
    // 13, but the line ends at 11; its option byte already falls in cell 24, on the next line.
    m[12 + 9] = 96;
    m[12 + 10] = 1;
    m[12 + 11] = 1;
    m[24] = 0;  // a timer field from cell 9: runs past its line
    CheckProgram();
    const std::string analog = std::string("Soft Text Message  X1 contain  V3 Analog data.");
    EXPECT_THAT(Descriptions(), ::testing::Contains(analog));
    EXPECT_THAT(Descriptions(),
                ::testing::Contains("Soft text message incompatibility error. Reconfigure Soft text message  X1"));
}

TEST_P(CheckerTest, FieldMarkerInTheLastCellsIsReportedAndTheCheckGoesOn) {
    gintModel = 0;
    PutRung(0, kKindInputI, 1, kCoilContactor, kKindTextX, 1);
    PutRung(1, kKindInputI, 1, kCoilSet, kKindOutputQ, 1);
    // With the mark in cell 34 the type would be cell 35 and the number cell 36, outside the
    // message. The check must report this without stopping, which the later row for Q1 proves.
    gbytSoftText[0][34] = 96;
    CheckProgram();
    const std::string incompatible = "Soft text message incompatibility error. Reconfigure Soft text message  X1";
    EXPECT_THAT(Descriptions(), ::testing::Contains(incompatible));
    EXPECT_THAT(Descriptions(), ::testing::Contains("Coil Q1 Set/ Reset Improper"));
}

TEST_P(CheckerTest, LanguagesOfTheMessages) {
    PutRung(0, kKindOutputQ, 1, kCoilContactor, kKindOutputQ, 2);
    struct Case {
        int16_t base;
        const char* text;
    } cases[] = {
        {0, "Coil Q1 should be defined, since it is used as a contact"},
        {900, "Bobina Q1 deve ser definido já que é usado como contato."},
        {1800, "Coil Q1 should be defined, since it is used as a contact"},
        {2700, "Bobina Q1 debe ser definida, ya que se utiliza como un contacto"},
    };
    // The program stays the same and only the language base changes. ContactAt runs after the
    // change, so the expected location is in the same language as the row.
    for (const auto& c : cases) {
        gintLanguageBase = c.base;
        CheckProgram();
        ASSERT_EQ(gErrorRows.size(), 1u);
        EXPECT_EQ(gErrorRows[0].description, c.text);
        EXPECT_EQ(gErrorRows[0].location, ContactAt(1));
    }
    gintLanguageBase = 0;
}

TEST_P(CheckerTest, PolishHeadersAndLocationsWithEnglishMessages) {
    gintLanguageBase = kLanguagePolish;
    PutRung(0, kKindOutputQ, 1, kCoilContactor, kKindOutputQ, 2);
    CheckProgram();
    EXPECT_EQ(ErrorListHeaders()[1], "Linia nr");
    ASSERT_EQ(gErrorRows.size(), 1u);
    // A literal is used instead of ContactAt, so that the Polish text itself is tested and not
    // compared with its own lookup.
    EXPECT_EQ(gErrorRows[0].location, "Styk-1");
    EXPECT_EQ(gErrorRows[0].description, "Coil Q1 should be defined, since it is used as a contact");
    gintLanguageBase = 0;
}

TEST_P(CheckerTest, TwoRunsGiveTheSameList) {
    PutRung(2, kKindOutputQ, 1, kCoilSet, kKindOutputQ, 2);
    PutWire(40, 1, 129);
    CheckProgram();
    auto first = Descriptions();
    CheckProgram();
    // Equal lists show that no rows or counts carry over between checks; the next line rules out
    // two empty lists passing as equal.
    EXPECT_EQ(first, Descriptions());
    EXPECT_FALSE(first.empty());
}

INSTANTIATE_EDITIONS(CheckerTest);

// Hour meters exist in Telvik only, so this fixture stands apart from the edition-parameterised
// tests.
class HourMeterCheckTest : public ::testing::Test {
protected:
    SimEnvironment env;
};

TEST_F(HourMeterCheckTest, HourMeterRules) {
    PutRung(0, kKindHourMeterH, 1, kCoilContactor, kKindOutputQ, 1);
    PutRung(1, kKindInputI, 1, kCoilEnable, kKindHourMeterH, 2);
    PutRung(2, kKindInputI, 2, kCoilEnable, kKindHourMeterH, 2);
    // Clears bytes 1 to 5 of H2, index 1, to make its preset zero.
    for (int d = 1; d <= 5; ++d) gbytHourMeterParams[1][d] = 0;
    CheckProgram();
    // Unlike T3, H2 gets a single preset row despite its two enable coils, and it comes after the
    // row about the repeated input.
    EXPECT_THAT(Rows(), ElementsAre(IsRow("001", ContactAt(1), "Hour Meter H1 must have Enable input in Coil column"),
                                    IsRow("--", "--", "Hour Meter H2 Enable Input is used more than then once"),
                                    IsRow("--", "--", "Preset Value of  Hour Meter H2 must be non-zero")));
}

}  // namespace
}  // namespace lumora::testing
