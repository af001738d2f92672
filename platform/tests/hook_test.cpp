// The ordered multicast hook and the typed command registry.
#include "platform/commands.h"
#include "platform/hook.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lumora {
namespace {

// Drives hooks with small listeners that record their calls, then runs commands through their
// registry. A listener stays attached as long as the connection returned by Add lives, so the
// tests steer it by scope, by moving and by reset. Other tests ask a hook for an answer, follow
// the list of live hooks and match commands with their names. The command handlers are shared by
// the whole process, so a test that sets one takes it out again.
TEST(Hook, CallsListenersInOrderAndEqualOrdersAsAdded) {
    Hook<void(int)> hook{"test.hook"};
    std::vector<std::string> calls;
    // Declared after the hook and the list, so it is destroyed first and the listeners go before
    // what they refer to.
    HookConnections c;
    c += hook.Add(20, [&](int v) { calls.push_back("b" + std::to_string(v)); });
    c += hook.Add(10, [&](int v) { calls.push_back("a" + std::to_string(v)); });
    c += hook.Add(20, [&](int v) { calls.push_back("c" + std::to_string(v)); });
    hook(1);
    // Added as b, a, c with orders 20, 10, 20: a comes first, and b stays ahead of c because it
    // was added earlier.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1"}));
}

TEST(Hook, AConnectionRemovesItsListenerWhenDestroyed) {
    Hook<void()> hook{"test.hook"};
    int calls = 0;
    {
        HookConnection c = hook.Add(0, [&] { ++calls; });
        hook();
        // The listener now belongs to moved; the emptied c must not remove it when it is
        // destroyed.
        HookConnection moved = std::move(c);  // a moved connection keeps the listener
        hook();
    }
    hook();
    // One call before the move and one after it; the call outside the block finds no listener.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(hook.empty());
}

TEST(Hook, AListenerMayRemoveAnotherWhileTheHookRuns) {
    Hook<void()> hook{"test.hook"};
    std::vector<int> calls;
    // Declared before the first listener, whose lambda refers to it, and filled in afterwards.
    HookConnection second;
    HookConnection first = hook.Add(1, [&] {
        calls.push_back(1);
        second.reset();
    });
    second = hook.Add(2, [&] { calls.push_back(2); });
    hook();
    hook();
    // The second listener is skipped in the very run that removes it. In the next run, reset on
    // the empty connection does nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST(Hook, AQueryTakesTheFirstAnswerOrTheFallback) {
    Hook<int(int)> hook{"test.hook"};
    // With no listener the fallback is returned; the form without one gives an empty optional.
    EXPECT_EQ(hook.Ask(-1, 5), -1);
    EXPECT_FALSE(hook.Ask(5).has_value());
    HookConnection late = hook.Add(50, [](int v) { return v * 10; });
    HookConnection early = hook.Add(5, [](int v) { return v + 1; });
    // The listener of order 5 answers first, 5 + 1 = 6. Once it is removed, the one of order 50
    // gives 5 * 10 = 50.
    EXPECT_EQ(hook.Ask(-1, 5), 6);
    early.reset();
    EXPECT_EQ(hook.Ask(5), 50);
}

TEST(Hook, AConnectionOutlivingItsHookIsHarmless) {
    HookConnection c;
    {
        Hook<void()> hook{"test.hook"};
        c = hook.Add(0, [] {});
    }
    c.reset();  // nothing to remove any more
    EXPECT_FALSE(c.connected());
}

TEST(Hook, TheLiveHooksAreListedByNameWhileTheyExist) {
    // Gives the first live hook of that name, or null when there is none.
    auto listed = [](const char* name) -> const HookBase* {
        for (const HookBase* h : LiveHooks())
            if (std::string(h->name()) == name) return h;
        return nullptr;
    };
    {
        Hook<void()> shown{"test.shown"};
        Hook<int()> asked{"test.asked", "frmTest"};
        ASSERT_NE(listed("test.shown"), nullptr);
        EXPECT_STREQ(listed("test.shown")->whileOpen(), "");
        EXPECT_STREQ(listed("test.asked")->whileOpen(), "frmTest");
        EXPECT_EQ(listed("test.shown")->size(), 0u);
        HookConnection c = shown.Add(0, [] {});
        EXPECT_EQ(listed("test.shown")->size(), 1u);
        // A hook table reset by moving keeps each hook listed once under its name.
        Hook<void()> other{"test.other"};
        HookConnection d = other.Add(0, [] {});
        // The target keeps its own name and takes over the other's listeners in place of its own,
        // so its size is 1 and not 2.
        shown = std::move(other);
        EXPECT_EQ(listed("test.shown")->size(), 1u);
        EXPECT_EQ(listed("test.other")->size(), 0u);
        Hook<void()> made(std::move(shown));
        int named = 0;
        // Adds the comparison's result, 0 or 1, and so counts the hooks of that name.
        for (const HookBase* h : LiveHooks()) named += std::string(h->name()) == "test.shown";
        EXPECT_EQ(named, 2);  // the moved-from hook stays, empty; the new one has the listener
        EXPECT_EQ(made.size(), 1u);
    }
    EXPECT_EQ(listed("test.shown"), nullptr);
    EXPECT_EQ(listed("test.asked"), nullptr);
}

// The look-up works at compile time, so that a table of item names (the main window's menus)
// is checked by the build: a misspelt name stops it.
static_assert(CommandFromName("mnuFileNew") == Command::mnuFileNew);
static_assert(!CommandFromName("mnuFileNw").has_value());

TEST(Commands, EveryIdentifierHasItsNameBothWays) {
    ASSERT_EQ(static_cast<int>(AllCommands().size()), kCommandCount);
    for (Command c : AllCommands()) {
        ASSERT_FALSE(CommandName(c).empty());
        EXPECT_EQ(CommandFromName(CommandName(c)), c) << CommandName(c);
    }
    EXPECT_EQ(CommandName(Command::mnuTransferProg), "mnuTransferProg");
    EXPECT_EQ(KindOf(Command::mnuTransferProg), CommandKind::Menu);
    EXPECT_EQ(KindOf(Command::CloseFind), CommandKind::Step);
    EXPECT_FALSE(CommandFromName("mnuNoSuchCommand").has_value());
}

TEST(Commands, HandlersRunWithTheirIndexAndCanBeRemoved) {
    // Without a handler the command is not run, and the result is false.
    EXPECT_FALSE(RunCommand(Command::mnuEditProperties, 3));
    std::vector<int> seen;
    SetCommandHandler(Command::mnuEditProperties, [&](int i) { seen.push_back(i); });
    EXPECT_TRUE(HasCommandHandler(Command::mnuEditProperties));
    EXPECT_TRUE(RunCommand(Command::mnuEditProperties, 3));
    EXPECT_TRUE(RunCommand(Command::mnuEditProperties, 7));
    EXPECT_EQ(seen, (std::vector<int>{3, 7}));
    // An empty handler takes the registration away; it is not kept as a handler that does nothing.
    SetCommandHandler(Command::mnuEditProperties, CommandHandler{});
    EXPECT_FALSE(HasCommandHandler(Command::mnuEditProperties));
    EXPECT_FALSE(RunCommand(Command::mnuEditProperties, 3));
}

TEST(Commands, AnUnexpectedErrorIsShownOnceWithItsText) {
    TestResponder boxes;
    // The exception stops at RunGuarded: its text goes to a message box, which the responder
    // records, and the caller gets false.
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("Disk not ready"); }));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Disk not ready");
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(RunGuarded([] {}));
    // Still the one box from before: a step that ends normally shows nothing.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace
}  // namespace lumora
