// The Embedded Data dialog's model: the lists of used blocks and analog inputs, the
// data-option captions per block and timer mode, the refusals and the field codes.
#include "softtext/embedded_data.h"
#include "softtext/tests/softtext_fixture.h"

namespace lumora::testing {
namespace {

// The ladder and the timer parameters are filled before each case, and the cases build their
// EmbeddedDataChoice themselves, so each dialog model starts from a ladder that already holds its
// blocks.
class EmbeddedData : public SimEditionTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so the rungs and timer modes below are written on top of the
        // state it leaves.
        SimEditionTest::SetUp();
        // C9, C10, T3 (mode 4), T5 (mode 8) and, in the Telvik build, H2 stand in the ladder.
        PutRung(0, kKindInputI, 1, kCoilCount, kKindCounterC, 9);
        PutRung(1, kKindInputI, 1, kCoilCount, kKindCounterC, 10);
        PutRung(2, kKindInputI, 1, kCoilTrigger, kKindTimerT, 3);
        PutRung(3, kKindInputI, 1, kCoilTrigger, kKindTimerT, 5);
        if (telvik()) PutRung(4, kKindInputI, 1, kCoilEnable, kKindHourMeterH, 2);
        // The timer rows count from 0, so timer 3 has row 2 and timer 5 has row 4; column 2 holds
        // the mode.
        gbytTimerParams[2][2] = 4;
        gbytTimerParams[4][2] = 8;
    }
    // The refusals are told apart by the text of the latest message that reached the responder.
    std::string Last() const { return env->responder.lastText(); }
};

TEST_P(EmbeddedData, ListsHoldTheUsedBlocks) {
    EmbeddedDataChoice d;
    EXPECT_EQ(d.counterItems, (std::vector<std::string>{"9", "10"}));
    EXPECT_EQ(d.timerItems, (std::vector<std::string>{"3", "5"}));
    EXPECT_EQ(d.hourMeterItems, telvik() ? std::vector<std::string>{"2"} : std::vector<std::string>{});
    EXPECT_FALSE(d.counterListEnabled);
    EXPECT_FALSE(d.frameVisible);
    // 255 stands for no option chosen; 0 cannot, because it is the real option SP.
    EXPECT_EQ(d.bytDataOption, 255);
}

TEST_P(EmbeddedData, AnalogInputsFollowTheModelAndItsModules) {
    gintModel = 0;
    EmbeddedDataChoice none;
    EXPECT_FALSE(none.analogEnabled);
    EXPECT_TRUE(none.analogItems.empty());
    // The model and its module are set before withB is built, since its lists are checked straight
    // after construction.
    gintModel = 1;
    gintExtModules[1] = 1;
    EmbeddedDataChoice withB;
    EXPECT_TRUE(withB.analogEnabled);
    EXPECT_EQ(withB.analogItems, (std::vector<std::string>{"V1 BASE", "V2 BASE", "V5 EXT B", "V6 EXT B"}));
    withB.ClickType(EmbeddedType::Analog);
    withB.ChooseNumber(EmbeddedType::Analog, "V5 EXT B");
    EXPECT_TRUE(withB.Ok());
    EXPECT_EQ(withB.gstrEmbeddedChar, "`45x");
}

TEST_P(EmbeddedData, CounterCodes) {
    struct Case {
        const char* number;
        int option;
        const char* code;
    };
    // A code is a backquote, the type digit, the number right-aligned in two places and the option
    // digit: counter 9 with SP gives "`2 90", counter 10 fills both places and gives "`2100", and
    // PV changes the last digit to 1.
    for (const Case& c : {Case{"9", 0, "`2 90"}, Case{"10", 0, "`2100"}, Case{"9", 1, "`2 91"}}) {
        EmbeddedDataChoice d;
        d.ClickType(EmbeddedType::Counter);
        d.ChooseNumber(EmbeddedType::Counter, c.number);
        EXPECT_EQ(d.optionCaption[0], "SP");
        EXPECT_EQ(d.optionCaption[1], "PV");
        EXPECT_FALSE(d.optionVisible[2]);
        d.ClickOption(c.option);
        ASSERT_TRUE(d.Ok()) << Last();
        EXPECT_EQ(d.gstrEmbeddedChar, c.code);
    }
}

TEST_P(EmbeddedData, RefusalsKeepTheDialogOpen) {
    EmbeddedDataChoice d;
    d.ClickType(EmbeddedType::Counter);
    // The number is asked for before the option: with both absent, the message names the counter
    // number.
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(Last(), "Please select the counter number.");
    EXPECT_EQ(env->responder.shown().back().icon, MsgIcon::Information);
    d.ChooseNumber(EmbeddedType::Counter, "9");
    EXPECT_FALSE(d.Ok());  // no data option chosen in this opening
    EXPECT_EQ(Last(), "Select at least one parameter.");
    // Counter number 9 does not count for a timer, so the timer number is asked for.
    d.ClickType(EmbeddedType::Timer);
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(Last(), "Please select the timer number.");
    EXPECT_TRUE(d.gstrEmbeddedChar.empty());
    // SP, PV, SP again gives 0.
    d.ClickType(EmbeddedType::Counter);
    // Counter 9 is still chosen from before. Each click replaces the last one, so only the final
    // SP reaches the code.
    d.ClickOption(0);
    d.ClickOption(1);
    d.ClickOption(0);
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(d.gstrEmbeddedChar, "`2 90");
}

TEST_P(EmbeddedData, TimerOptionsFollowItsMode) {
    EmbeddedDataChoice d;
    d.ClickType(EmbeddedType::Timer);
    d.ChooseNumber(EmbeddedType::Timer, "3");  // mode 4: two presets
    EXPECT_EQ(d.optionCaption[0], "SP ON");
    EXPECT_EQ(d.optionCaption[2], "SP OFF");
    EXPECT_TRUE(d.optionVisible[2]);
    // The button index is not the option value: on a two-preset timer button 0 gives option 2 and
    // button 2 gives option 0.
    d.ClickOption(0);
    EXPECT_EQ(d.bytDataOption, 2);
    d.ClickOption(2);
    EXPECT_EQ(d.bytDataOption, 0);
    d.ChooseNumber(EmbeddedType::Timer, "5");  // mode 8: one preset
    EXPECT_FALSE(d.optionVisible[2]);
    EXPECT_EQ(d.optionCaption[0], "SP");
    d.ClickOption(0);
    EXPECT_EQ(d.bytDataOption, 0);
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(d.gstrEmbeddedChar, "`1 50");
}

TEST_P(EmbeddedData, AChoiceForOneBlockNeverCarriesOverToAnother) {
    // SP ON of two-preset timer 3 is option 2; the same first button on single-preset timer 5
    // means SP, option 0.
    EmbeddedDataChoice d;
    d.ClickType(EmbeddedType::Timer);
    d.ChooseNumber(EmbeddedType::Timer, "3");
    d.ClickOption(0);
    ASSERT_EQ(d.bytDataOption, 2);
    // No button is clicked again here: choosing timer 5 alone must turn the option from 2 to 0.
    d.ChooseNumber(EmbeddedType::Timer, "5");
    EXPECT_EQ(d.bytDataOption, 0);
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(d.gstrEmbeddedChar, "`1 50");
    // A counter picked after that timer choice takes the first button as SP.
    EmbeddedDataChoice e;
    e.ClickType(EmbeddedType::Timer);
    e.ChooseNumber(EmbeddedType::Timer, "3");
    e.ClickOption(0);
    e.ClickType(EmbeddedType::Counter);
    e.ChooseNumber(EmbeddedType::Counter, "10");
    // The button stays checked across the change of type, while its option value is worked out
    // afresh for the counter.
    EXPECT_EQ(e.checkedOption, 0);
    EXPECT_EQ(e.bytDataOption, 0);
    ASSERT_TRUE(e.Ok());
    EXPECT_EQ(e.gstrEmbeddedChar, "`2100");
    // The third button chosen on the timer has no counter meaning: a new choice is asked for.
    EmbeddedDataChoice f;
    f.ClickType(EmbeddedType::Timer);
    f.ChooseNumber(EmbeddedType::Timer, "3");
    f.ClickOption(2);
    f.ClickType(EmbeddedType::Counter);
    f.ChooseNumber(EmbeddedType::Counter, "9");
    EXPECT_FALSE(f.Ok());
    EXPECT_EQ(Last(), "Select at least one parameter.");
}

TEST_P(EmbeddedData, DateTimeAndHourMeterCodes) {
    EmbeddedDataChoice d;
    d.ClickType(EmbeddedType::Date);
    ASSERT_TRUE(d.Ok());
    // Date and time share type 7 with a blank number; the last digit tells them apart, 0 for the
    // date and 1 for the time.
    EXPECT_EQ(d.gstrEmbeddedChar, "`7 0");
    EmbeddedDataChoice t;
    t.ClickType(EmbeddedType::Time);
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(t.gstrEmbeddedChar, "`7 1");
    EmbeddedDataChoice none;
    // With no type chosen, OK is accepted and leaves the code empty.
    EXPECT_TRUE(none.Ok());
    EXPECT_TRUE(none.gstrEmbeddedChar.empty());
    // The hour meter stands in the ladder only in the Telvik build, so the rest has no block to
    // choose elsewhere.
    if (!telvik()) return;
    EmbeddedDataChoice h;
    h.ClickType(EmbeddedType::HourMeter);
    EXPECT_FALSE(h.Ok());
    EXPECT_EQ(Last(), "Please select the Hour Meter number.");
    h.ChooseNumber(EmbeddedType::HourMeter, "2");
    EXPECT_EQ(h.optionCaption[1], "MT");
    h.ClickOption(1);
    ASSERT_TRUE(h.Ok());
    EXPECT_EQ(h.gstrEmbeddedChar, "`8 21");
}

// Parameterized cases run only once they are instantiated, so this line is what makes the cases
// above run.
INSTANTIATE_EDITIONS(EmbeddedData);

}  // namespace
}  // namespace lumora::testing
