// The analog compare block's row codec in both editions, the reference box's rules, the
// module and scaling checks, the live texts, and the scaling table's numbers.
#include "blocks/analog_rules.h"

#include "model/program_model.h"
#include "model/tests/edition_fixture.h"
#include "simulation/run_tables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lumora {
namespace {

using testing::EditionTest;

// Checks the analog block rules by comparing results with fixed bytes and texts. The codec tests
// run once per edition, and telvik() picks the expected column where the editions differ. The
// later tests run once each, and those on AnalogTables write straight into the global scaling,
// module and input tables that the rules read. A block row holds flags with the decimal places in
// the top three bits, the reference as high and low byte, a selection byte, the operator and a
// sign byte.
class AnalogCodec : public EditionTest {};

// The selection byte 128 is 0 * 2 + 8 * 16: V1 as first operand and 8 in the high nibble, which
// stands for the reference. The low byte 128 is the reference value itself, so the two equal bytes
// mean different things.
TEST_P(AnalogCodec, NewAndResetBlocksReadV1AgainstTheReference) {
    const uint8_t reset[6] = {0, 0, 128, 128, 0, 0};
    const AnalogFields f = DecodeAnalog(reset);
    EXPECT_EQ(f.f1, 0);
    EXPECT_EQ(f.f2List, kVrefListIndex);
    EXPECT_EQ(f.op, 0);
    EXPECT_EQ(f.reference, 128);
    EXPECT_FALSE(f.locked);
}

// List index 0 of the second operand is the reference and is stored as 8; index n from 1 up is a
// channel and is stored as n - 1. So index 6 gives 5 * 16, and with V4 as first operand the byte
// is 3 * 2 + 5 * 16 = 86.
TEST_P(AnalogCodec, EncodesAndDecodesBothWays) {
    struct Case {
        AnalogFields fields;
        uint8_t telvik[6];  // bytes written in the Telvik build (flags start at 0x03)
        int32_t mardunReference;
    };
    // Telvik stores magnitude and sign apart: -32768 becomes 128 * 256 + 0 with 45 in the sign
    // byte. Mardun limits the same inputs to 0..1023, so -32768 is stored as 0 and 1234 as 1023.
    const Case cases[] = {
        // -32768 with 2 places, V2 against V1, "<>"
        {{1, 1, 5, -32768, 2, false}, {0x43, 128, 0, 1 * 2 + 0 * 16, 5, 45}, 0},
        // 1234 with 4 places, V8 against the reference, "<="
        {{7, 0, 3, 1234, 4, false}, {0x83, 4, 210, 7 * 2 + 8 * 16, 3, 0}, 1023},
        // 40000 is clamped to 32767
        {{3, 6, 2, 40000, 0, false}, {0x03, 127, 255, 3 * 2 + 5 * 16, 2, 0}, 1023},
        {{0, 0, 0, 500, 1, false}, {0x23, 1, 244, 8 * 16, 0, 0}, 500},
    };
    for (const Case& c : cases) {
        // The filler values 9 and 77 reveal a byte that the encoder leaves alone. The two low flag
        // bits start set and must survive, although locked is false in each case.
        uint8_t row[6] = {0x03, 9, 9, 9, 9, 77};
        EncodeAnalog(c.fields, row);
        const AnalogFields back = DecodeAnalog(row);
        EXPECT_EQ(back.f1, c.fields.f1);
        EXPECT_EQ(back.f2List, c.fields.f2List);
        EXPECT_EQ(back.op, c.fields.op);
        EXPECT_EQ(row[kAnalogSelection], c.telvik[3]);
        if (telvik()) {
            for (int i = 0; i < 6; ++i) EXPECT_EQ(row[i], c.telvik[i]) << "column " << i;
            EXPECT_EQ(back.decimals, c.fields.decimals);
        } else {
            // No sign and no decimal places: flags and the sign byte stay as they were.
            EXPECT_EQ(row[kAnalogFlags], 0x03);
            EXPECT_EQ(row[kAnalogSign], 77);
            EXPECT_EQ(row[kAnalogHigh] * 256 + row[kAnalogLow], c.mardunReference);
            EXPECT_EQ(back.decimals, 0);
        }
    }
}

// 0xA0 has 5 in its top three bits, which Telvik reads as 4 places, the highest it gives. The sign
// byte 45 turns 1 * 256 + 0 into -256 there, while Mardun reads 256 without places.
TEST_P(AnalogCodec, MardunIgnoresASignByte) {
    const uint8_t row[6] = {0xA0, 1, 0, 0, 0, 45};
    EXPECT_EQ(DecodeAnalog(row).reference, telvik() ? -256 : 256);
    EXPECT_EQ(DecodeAnalog(row).decimals, telvik() ? 4 : 0);
}

// The change rule only steps in when a typed number passes a limit it watches; a half-typed "-" or
// an empty box must stay until the box is left. Leaving then always gives a number: plain in
// Telvik, padded to four digits in Mardun, so "12" becomes "0012".
TEST_P(AnalogCodec, ReferenceBoxRules) {
    struct Case {
        const char* text;
        const char* changedTelvik;  // nullptr: the text stays
        const char* leftTelvik;
        const char* changedMardun;
        const char* leftMardun;
    };
    const Case cases[] = {
        {"32768", "32767", "32767", "1023", "1023"}, {"-32769", "-32768", "-32768", nullptr, "0000"},
        {"", nullptr, "0", nullptr, "0000"},         {"-", nullptr, "0", nullptr, "0000"},
        {"000", nullptr, "0", nullptr, "0000"},      {"12", nullptr, "12", nullptr, "0012"},
        {"1500", nullptr, "1500", "1023", "1023"},
    };
    for (const Case& c : cases) {
        const auto changed = ReferenceAfterChange(c.text);
        const char* want = telvik() ? c.changedTelvik : c.changedMardun;
        EXPECT_EQ(changed.has_value(), want != nullptr) << c.text;
        if (want && changed) {
            EXPECT_EQ(*changed, want) << c.text;
        }
        // The leave rule gets the raw text, not the result of the change rule, so it has to apply
        // the limits by itself.
        EXPECT_EQ(ReferenceAfterLeave(c.text), telvik() ? c.leftTelvik : c.leftMardun) << c.text;
    }
    EXPECT_EQ(ReferenceKeyPasses(U'-'), telvik());
    EXPECT_TRUE(ReferenceKeyPasses(U'7'));
    EXPECT_FALSE(ReferenceKeyPasses(U'a'));
    EXPECT_EQ(ReferenceToStore("99999"), telvik() ? 32767 : 1023);
}

INSTANTIATE_EDITIONS(AnalogCodec);

// LeadingValue reads as far as the text makes a number and gives 0 when nothing does, so "5-" is
// 5. IsWholeNumber judges the whole text and refuses "5-", so the two can't stand in for each
// other.
TEST(AnalogReference, LeadingValueAndNumbers) {
    EXPECT_EQ(LeadingValue("5-"), 5);
    EXPECT_EQ(LeadingValue("--5"), 0);
    EXPECT_EQ(LeadingValue("-250"), -250);
    EXPECT_EQ(LeadingValue(""), 0);
    EXPECT_TRUE(IsWholeNumber("-12"));
    EXPECT_TRUE(IsWholeNumber("007"));
    for (const char* t : {"", "-", "5-5", "--5", "5-", "1.5"}) EXPECT_FALSE(IsWholeNumber(t)) << t;
}

// The digits are padded to five before the point goes in, and the sign stands in front: "-5" with
// 2 places is 00005, then "-000.05". Text that is no whole number shows as nothing.
TEST(AnalogReference, DisplayValue) {
    const struct {
        const char* text;
        int decimals;
        const char* shown;
    } cases[] = {{"-5", 2, "-000.05"},  {"12345", 4, "1.2345"}, {"-5", 0, "-00005"}, {"128", 0, "00128"},
                 {"1234", 2, "012.34"}, {"5-5", 1, ""},         {"", 0, ""}};
    for (const auto& c : cases) EXPECT_EQ(ReferenceDisplay(c.text, c.decimals), c.shown) << c.text;
    // The live text takes the magnitude and the sign separately, as a block row stores them.
    EXPECT_EQ(ReferenceLiveText(1234, 2, true), "-012.34");
    EXPECT_EQ(ReferenceLiveText(1234, 2, false), "012.34");
    EXPECT_EQ(ReferenceLiveText(128, 0, false), "00128");
}

class AnalogTables : public ::testing::Test {
protected:
    // The scaling table is global, so each test starts by clearing it and resetting all eight
    // channels. The reset leaves 0 0 1 0 0 0 in Max, which is 1000; the damaged values below build
    // on those digits.
    void SetUp() override {
        std::memset(gbytAnalogScaling, 0, sizeof gbytAnalogScaling);
        for (int c = 0; c < 8; ++c) ResetScalingChannel(c);
    }
};

// Channels 0 and 1 need no module here. From channel 2 up each pair depends on one slot, and the
// refusal number is 4216 plus that slot: channel 5 looks at slot 1 and gives 4217.
TEST_F(AnalogTables, ModuleRefusalByChannel) {
    gintExtModules[0] = 1;
    gintExtModules[1] = 0;
    gintExtModules[2] = 0;
    const int expected[8] = {0, 0, 0, 0, 4217, 4217, 4218, 4218};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(ModuleRefusal(c), expected[c]) << c;
    gintExtModules[0] = 0;
    EXPECT_EQ(ModuleRefusal(2), 4216);
    EXPECT_EQ(ModuleRefusal(-1), 0);  // the reference
}

TEST_F(AnalogTables, ScalingChecks) {
    EXPECT_EQ(SameScaling(0, 1), true);
    gbytAnalogScaling[1][kScalingDecimals] = 1;
    EXPECT_EQ(SameScaling(0, 1), false);
    EXPECT_EQ(ReferenceScalingMatches(1, 1), true);
    EXPECT_EQ(ReferenceScalingMatches(0, 2), false);
    // Channels 0 and 2 have equal decimal places, so the changed Min alone must make them differ.
    StoreScalingNumber(-250, gbytAnalogScaling[2] + kScalingMin);
    EXPECT_EQ(SameScaling(0, 2), false);
    gbytAnalogScaling[3][kScalingMax] = 7;  // 7 0 1 0 0 0: 701000, beyond 16 bits
    // The result has three states: same, different, or no value when a stored number can't be
    // joined. Callers must test for a value first.
    EXPECT_FALSE(SameScaling(0, 3).has_value());
    EXPECT_EQ(ScalingWarningText("V1 Base", "VREF"),
              "Analog Scaling Values for Channel 'V1 Base' and 'VREF' are not same.\r\nDo u want to Continue ?"
              "\r\n\r\nSee help for more detail.");
}

// The fault text stays empty through good conversions, so one string can serve several calls. Max
// of V5 reads 9 0 1 0 0 0, or 901000, beyond 16 bits: the text falls back to zeros and the fault
// names the channel.
TEST_F(AnalogTables, ScaledChannelTextsAndAFaultyScale) {
    gintAnalogInputs[0] = 537;
    gbytAnalogScaling[0][kScalingDecimals] = 1;
    std::string fault;
    EXPECT_EQ(ScaledChannelText(0, &fault), "0053.7");
    gintAnalogInputs[1] = 523;
    EXPECT_EQ(ScaledChannelText(1, &fault), "00523");
    EXPECT_TRUE(fault.empty());
    gbytAnalogScaling[4][kScalingMax] = 9;  // damaged Max
    gintAnalogInputs[4] = 500;
    EXPECT_EQ(ScaledChannelText(4, &fault), "00000");
    EXPECT_NE(fault.find("V5"), std::string::npos);
}

// The text has no padding and no trailing zeros, and only the separator follows the argument.
TEST(AnalogHysteresisText, DefaultFloatText) {
    EXPECT_EQ(HysteresisText(5.0f, "."), "5");
    EXPECT_EQ(HysteresisText(0.5f, ","), "0,5");
    EXPECT_EQ(HysteresisText(0.005f, "."), "0.005");
    EXPECT_EQ(HysteresisText(0.0f, "."), "0");
    EXPECT_EQ(HysteresisText(-1.638350f, "."), "-1.63835");
}

TEST(ScalingNumbers, JoinAndStore) {
    const struct {
        int16_t value;
        uint8_t columns[6];
    } cases[] = {{1000, {0, 0, 1, 0, 0, 0}},
                 {-250, {45, 0, 0, 2, 5, 0}},
                 {-32768, {45, 3, 2, 7, 6, 8}},
                 {32767, {0, 3, 2, 7, 6, 7}},
                 {0, {0, 0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        // Filling with 9 proves that all six columns are written, including leading zeros and the
        // 0 that marks a positive sign.
        uint8_t columns[6] = {9, 9, 9, 9, 9, 9};
        StoreScalingNumber(c.value, columns);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(columns[i], c.columns[i]) << c.value << " column " << i;
        EXPECT_EQ(JoinScalingNumber(columns), c.value);
    }
    // 40000 fits the five digit columns but not 16 bits, so joining gives no value instead of a
    // wrapped number.
    const uint8_t beyond[6] = {0, 4, 0, 0, 0, 0};
    EXPECT_FALSE(JoinScalingNumber(beyond).has_value());
}

// Leaving the box corrects only empty, sign-only or out-of-range text; "007" stays as typed.
TEST(ScalingBoxes, LeaveClampAndLabels) {
    EXPECT_EQ(ScalingBoxAfterLeave("32768"), "32767");
    EXPECT_EQ(ScalingBoxAfterLeave("-40000"), "-32768");
    EXPECT_EQ(ScalingBoxAfterLeave(""), "0");
    EXPECT_EQ(ScalingBoxAfterLeave("-"), "0");
    EXPECT_EQ(ScalingBoxAfterLeave("007"), "007");
    EXPECT_EQ(ScalingBoxValue("40000"), 32767);
    EXPECT_EQ(ScalingBoxValue("0012"), 12);
    EXPECT_EQ(ScalingPreview("1000", 2), "010.00");
    EXPECT_EQ(ScalingPreview("-500", 1), "-0050.0");
    EXPECT_EQ(ScalingPreview("32767", 4), "3.2767");
    // Without decimal places there is no preview, so the label rules below need their own way for
    // 0 places.
    EXPECT_FALSE(ScalingPreview("1000", 0).has_value());
    EXPECT_FALSE(ScalingPreview("-", 2).has_value());
    EXPECT_EQ(ScalingLabelAfterChange("5-5", 0, true, "x"), "");
    // With 0 places the third argument decides whether the label shows the number, 7, or the text
    // as typed, 007.
    EXPECT_EQ(ScalingLabelAfterChange("007", 0, true, "x"), "7");
    EXPECT_EQ(ScalingLabelAfterChange("007", 0, false, "x"), "007");
    EXPECT_EQ(ScalingLabelAfterChange("1000", 2, true, "x"), "010.00");
    EXPECT_EQ(ScalingLabelAfterLeave("1000", 0, "x"), "1000");
    // An empty box has no preview, so the label passed in is kept.
    EXPECT_EQ(ScalingLabelAfterLeave("", 2, "kept"), "kept");
}

}  // namespace
}  // namespace lumora
