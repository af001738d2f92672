// The typed command registry: every command of the menus and toolbar and every step one
// window asks of another has an identifier from command_list.inc. A subsystem sets the
// handler of the commands it owns; the main window runs them. A command nobody handles is
// known by name (HasCommandHandler), so the whole-program test can list it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace lumora {

enum class Command : int {
#define LUMORA_COMMAND(id, kind) id,
#include "platform/command_list.inc"
#undef LUMORA_COMMAND
};

enum class CommandKind { Menu, Step };

inline constexpr int kCommandCount = 0
#define LUMORA_COMMAND(id, kind) +1  // NOLINT(bugprone-macro-parentheses): one for each command listed
#include "platform/command_list.inc"
#undef LUMORA_COMMAND
    ;

std::string_view CommandName(Command command);
CommandKind KindOf(Command command);
std::optional<Command> CommandFromName(std::string_view name);
std::span<const Command> AllCommands();

// A handler takes the control's index (0 for a command that is not a control array).
using CommandHandler = std::function<void(int index)>;

// Sets (or, with an empty handler, removes) the handler of a command; the previous handler
// is replaced. Returns the previous one.
CommandHandler SetCommandHandler(Command command, CommandHandler handler);
// Convenience for a handler that takes no index.
CommandHandler SetCommandHandler(Command command, std::function<void()> handler);
bool HasCommandHandler(Command command);
// Runs the handler; false when none is set. The handler's exceptions pass to the caller.
bool RunCommand(Command command, int index = 0);

// Runs `body`, and shows an unexpected error from it the way every window handler does: a
// critical box with the error's text and the program's title. Returns false when it failed.
bool RunGuarded(const std::function<void()>& body);

}  // namespace lumora
