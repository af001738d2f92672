// The command state: kept while nothing listens, handed to the one listener change by change,
// the owner's own records not called back.
#include "platform/commands.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

// One call of the listener; the change is copied because the listener receives it only by
// reference.
struct Call {
    Command command;
    int index;
    CommandState change;
};

class CommandStateTest : public ::testing::Test {
protected:
    // The states outlive a single test, so each one starts by emptying them.
    void SetUp() override { ClearCommandStates(); }
    void TearDown() override {
        // The listener may capture locals of the finished test body by reference, so it is removed
        // before anything else touches the states.
        SetCommandStateListener({});
        ClearCommandStates();
    }
};

TEST_F(CommandStateTest, KeptWhileNothingListensAndReadWithItsDefaults) {
    EXPECT_FALSE(CommandChecked(Command::mnuViewErrors));
    EXPECT_TRUE(CommandEnabled(Command::mnuViewErrors));
    EXPECT_EQ(CommandCaption(Command::mnuEditCut), "");
    SetCommandChecked(Command::mnuViewErrors, true);
    SetCommandEnabled(Command::mnuSimulationEnd, false);
    SetCommandCaption(Command::mnuEditCut, "Cu&t Line");
    SetCommandVisible(Command::mnuEditProperties, false, 7);
    EXPECT_TRUE(CommandChecked(Command::mnuViewErrors));
    EXPECT_FALSE(CommandEnabled(Command::mnuSimulationEnd));
    EXPECT_EQ(CommandCaption(Command::mnuEditCut), "Cu&t Line");
    // An index is an item of its own.
    EXPECT_EQ(CommandStateOf(Command::mnuEditProperties, 7).visible, false);
    // An empty optional means never set, which differs from a stored false.
    EXPECT_FALSE(CommandStateOf(Command::mnuEditProperties, 6).visible.has_value());
    // What a listener coming up later finds.
    int seen = 0;
    ForEachCommandState([&](Command, int, const CommandState&) { ++seen; });
    // Four items were set: three without an index and mnuEditProperties at 7. Reading index 6
    // above added none.
    EXPECT_EQ(seen, 4);
    ClearCommandStates();
    EXPECT_FALSE(CommandChecked(Command::mnuViewErrors));
}

TEST_F(CommandStateTest, TheListenerGetsEachChangeAndTheOwnersRecordsAreNotCalledBack) {
    std::vector<Call> calls;
    SetCommandStateListener([&](Command c, int index, const CommandState& change) {
        calls.push_back({c, index, change});
    });
    // False is also what an unset item reads as, yet setting it still reaches the listener.
    SetCommandChecked(Command::mnuViewFuncSelector, false);
    CommandState item;
    item.caption = "&Set";
    item.enabled = false;
    SetCommandState(Command::mnuEditProperties, item, 3);
    // Two fields set together arrive as one call, so the total is 1 + 1 = 2. The assertion stops
    // the test before calls[1] could be read out of range.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, Command::mnuViewFuncSelector);
    EXPECT_EQ(calls[0].change.checked, false);
    EXPECT_FALSE(calls[0].change.caption.has_value());  // only what changed
    EXPECT_EQ(calls[1].index, 3);
    EXPECT_EQ(calls[1].change.caption, "&Set");
    EXPECT_EQ(calls[1].change.enabled, false);
    // A later change keeps the fields set before.
    SetCommandVisible(Command::mnuEditProperties, true, 3);
    EXPECT_EQ(CommandStateOf(Command::mnuEditProperties, 3).caption, "&Set");
    CommandState clicked;
    clicked.checked = true;
    RecordCommandState(Command::mnuViewFuncSelector, clicked);
    // The third call came from SetCommandVisible; RecordCommandState stored its value without
    // adding a fourth.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(CommandChecked(Command::mnuViewFuncSelector));
    SetCommandStateListener({});
    SetCommandChecked(Command::mnuViewFuncSelector, false);
    // With the listener removed the count stays at 3, while the state itself still changes.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(CommandChecked(Command::mnuViewFuncSelector));
}

}  // namespace
}  // namespace lumora
