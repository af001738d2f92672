/*
 * Checks that message boxes raised under a TestResponder are answered from its script and
 * recorded, and that a FakePump leaves the test in full control of the time.
 */
#include "platform/message_box.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(MessageBox, ResponderRecordsAndAnswersFromScript) {
    TestResponder responder;
    responder.Answer(MsgAnswer::No);
    EXPECT_EQ(MsgBox("Save changes?", MsgButtons::YesNoCancel, MsgIcon::Question), MsgAnswer::No);
    // An empty script gives the first button's answer.
    EXPECT_EQ(MsgBox("Gone", MsgButtons::RetryCancel), MsgAnswer::Retry);
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].title, "Lumora");
    EXPECT_EQ(responder.shown()[0].icon, MsgIcon::Question);
    EXPECT_EQ(responder.lastText(), "Gone");
    EXPECT_TRUE(responder.anyContains("changes"));
}

TEST(MessageBox, NestedRespondersRestoreThePrevious) {
    TestResponder outer;
    {
        TestResponder inner;
        MsgBox("inner");
        EXPECT_EQ(inner.shown().size(), 1u);
    }
    // The inner responder has ended, so this box must reach the outer one, whose count of one
    // shows it never recorded the inner box.
    MsgBox("outer");
    ASSERT_EQ(outer.shown().size(), 1u);
    EXPECT_EQ(outer.lastText(), "outer");
}

TEST(Pump, FakeClockMovesOnlyByWaitsAndAdvances) {
    FakePump pump;
    const int64_t start = Pump().MonotonicMicros();
    Pump().WaitMicros(250);
    pump.Advance(50);
    // 250 waited plus 50 advanced gives 300; only the wait counts as a pump.
    EXPECT_EQ(Pump().MonotonicMicros() - start, 300);
    EXPECT_EQ(pump.pumped(), 1);
}
