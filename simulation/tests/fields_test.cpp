/*
 * Checks the codes that embed device values in a soft text, and the conversion of raw analog
 * counts into scaled values and their text. A soft text has 36 cells in lines of 12. In
 * SoftTextCells a field is the mark followed by digit characters, while gbytSoftText holds the
 * mark as 96 followed by plain numbers. The analog test fills gbytAnalogScaling directly and reads
 * it back through the scaling and format functions.
 */
#include "model/tests/edition_fixture.h"
#include "simulation/analog_scaling.h"
#include "simulation/soft_text_fields.h"
#include "simulation/tests/sim_fixture.h"

namespace lumora::testing {
namespace {

SoftTextCells Cells(const std::string& line0) {
    SoftTextCells cells;
    for (size_t i = 0; i < line0.size() && i < 36; ++i) cells[i] = std::string(1, line0[i]);
    return cells;
}

class FieldsTest : public SimEditionTest {};

const std::string kMark(1, '`');

// The answer is the field's width if it fits the line, 0 if it does not and 1 if a cell is taken.
// A timer is 5 wide: from column 7 it ends exactly at 12, from 8 it overruns. A taken cell
// outranks lack of room: the 7 wide Telvik counter would overrun from column 6, yet the A there
// gives 1.
TEST_P(FieldsTest, CheckFieldSpace) {
    SoftTextCells empty;
    const std::string counter = kMark + "2 51", timer = kMark + "1 31";
    EXPECT_EQ(CheckFieldSpace(empty, counter, telvik() ? 6 : 7, 0), 0);
    EXPECT_EQ(CheckFieldSpace(empty, counter, 5, 0), telvik() ? 7 : 6);
    EXPECT_EQ(CheckFieldSpace(empty, timer, 7, 1), 5);
    EXPECT_EQ(CheckFieldSpace(empty, timer, 8, 1), 0);
    SoftTextCells taken = Cells("      A");
    EXPECT_EQ(CheckFieldSpace(taken, counter, 6, 0), 1);
    EXPECT_EQ(CheckFieldSpace(Cells("  "), timer, 0, 0), 5) << "single spaces are free";
    EXPECT_EQ(CheckFieldSpace(empty, kMark + "8 11", 0, 0), telvik() ? 7 : 0);
}

TEST_P(FieldsTest, StoreSoftTextAndGetFieldWidth) {
    SoftTextCells cells;
    // The number 12 takes two cells but one byte, so these five cells become four bytes, and
    // spaces fill the rest of the field.
    const std::string code = kMark + "212" + "0";
    for (size_t i = 0; i < code.size(); ++i) cells[i] = std::string(1, code[i]);
    const std::string analog = kMark + "43";
    for (size_t i = 0; i < analog.size(); ++i) cells[12 + i] = std::string(1, analog[i]);
    EXPECT_EQ(GetFieldWidth(cells, 0, 0), telvik() ? 7 : 6);
    EXPECT_EQ(GetFieldWidth(cells, 1, 0), telvik() ? 8 : 5);
    EXPECT_EQ(GetFieldWidth(cells, 0, 1), 0);
    gblnModified = false;
    StoreSoftText(cells, 3, true);
    const uint8_t* m = gbytSoftText[3];
    const uint8_t counter[] = {96, 2, 12, 0, 32, 32, 32};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m[i], counter[i]) << i;
    const uint8_t v3[] = {96, 4, 3, 32, 32, 32, 32, 32};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m[12 + i], v3[i]) << i;
    EXPECT_EQ(m[35], 32);
    EXPECT_TRUE(gblnModified);
}

TEST_P(FieldsTest, PurgeEmbeddedDataFields) {
    uint8_t* m = gbytSoftText[0];
    for (int i = 0; i < 36; ++i) m[i] = 32;
    const uint8_t t3[] = {96, 1, 3, 1}, t13[] = {96, 1, 13, 1}, c3[] = {96, 2, 3, 0};
    std::copy(std::begin(t3), std::end(t3), m);
    std::copy(std::begin(t13), std::end(t13), m + 12);
    std::copy(std::begin(c3), std::end(c3), m + 24);
    std::copy(std::begin(t3), std::end(t3), gbytSoftText[5] + 32);
    // Kind and number must both match: number 13 and the kind 2 field numbered 3 stay. The copy in
    // text 5 starts at cell 32, only four cells before the end of the text.
    PurgeEmbeddedDataFields(1, 3);
    EXPECT_EQ(m[0], 32);
    EXPECT_EQ(m[2], 32);
    EXPECT_EQ(m[12], 96);
    EXPECT_EQ(m[24], 96);
    EXPECT_EQ(gbytSoftText[5][32], 32);
    EXPECT_EQ(gbytSoftText[5][35], 32);
}

INSTANTIATE_EDITIONS(FieldsTest);

// Bytes 1 to 6 hold the maximum and 7 to 12 the minimum, one digit each, with 45 for a minus:
// -32768 becomes 45, 3, 2, 7, 6, 8.
void SetScale(int channel, int maximum, int minimum, int dp) {
    uint8_t* s = gbytAnalogScaling[channel];
    s[0] = static_cast<uint8_t>(dp);
    auto put = [&](uint8_t* at, int v) {
        char text[8];
        std::snprintf(text, sizeof text, v < 0 ? "-%05d" : "%06d", v < 0 ? -v : v);
        for (int i = 0; i < 6; ++i) at[i] = text[i] == '-' ? 45 : static_cast<uint8_t>(text[i] - '0');
    };
    put(s + 1, maximum);
    put(s + 7, minimum);
}

TEST(AnalogScaling, ValuesStepsAndTexts) {
    SimEnvironment env;
    EXPECT_FLOAT_EQ(GetScaledAnalogValue(0, 537), 537);  // the new-program scale: the raw count
    EXPECT_FLOAT_EQ(GetAnalogScalingStep(0), 1);
    EXPECT_FLOAT_EQ(AnalogHysteresis(0, 0), 5);
    SetScale(1, 100, 0, 0);
    // The full scale is 1000 raw counts, so 537 on a scale of 0 to 100 is 53.7.
    EXPECT_FLOAT_EQ(GetScaledAnalogValue(1, 537), 53.7f);
    EXPECT_EQ(FormatScaledValue(GetScaledAnalogValue(1, 537), 0), "00053");
    EXPECT_EQ(FormatScaledValue(537, 1), "0053.7");
    EXPECT_EQ(FormatScaledValue(-12.5f, 1), "-0001.3");
    SetScale(2, 32767, 0, 4);
    EXPECT_EQ(FormatScaledValue(GetScaledAnalogValue(2, 1000), 4), "3.2767");
    SetScale(3, 0, -32768, 0);
    EXPECT_FLOAT_EQ(GetScaledAnalogValue(3, 0), -32768);
    EXPECT_EQ(gbytAnalogScaling[3][7], 45);
    SetScale(4, 10, 20, 0);
    EXPECT_LT(GetAnalogScalingStep(4), 0);
    for (auto& b : gbytAnalogScaling[5]) b = 0;
    EXPECT_FLOAT_EQ(GetScaledAnalogValue(5, 700), 0);
    EXPECT_TRUE(env.responder.shown().empty());
    // A damaged table: the error is shown and the value is 0.
    gbytAnalogScaling[6][1] = 9;
    EXPECT_FLOAT_EQ(GetScaledAnalogValue(6, 10), 0);
    EXPECT_EQ(env.responder.shown().size(), 1u);
}

}  // namespace
}  // namespace lumora::testing
