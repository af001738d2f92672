// The typed command registry: every command of the menus and toolbar and every step one
// window asks of another has an identifier from command_list.inc. A subsystem sets the
// handler of the commands it owns; the main window runs them. A command nobody handles is
// known by name (HasCommandHandler), so the whole-program test can list it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumora {

enum class Command : int {
#define LUMORA_COMMAND(id, kind) id,
#include "platform/command_list.inc"
#undef LUMORA_COMMAND
};

enum class CommandKind { Menu, Step };

// The items of the control array mnuEditProperties (the cell menu's items in the Edit menu).
inline constexpr int kEditPropertiesItems = 19;

inline constexpr int kCommandCount = 0
#define LUMORA_COMMAND(id, kind) +1  // NOLINT(bugprone-macro-parentheses): one for each command listed
#include "platform/command_list.inc"
#undef LUMORA_COMMAND
    ;

namespace command_detail {
inline constexpr std::string_view kNames[] = {
#define LUMORA_COMMAND(id, kind) #id,
#include "platform/command_list.inc"
#undef LUMORA_COMMAND
};
}  // namespace command_detail

std::string_view CommandName(Command command);
CommandKind KindOf(Command command);
// The command of an identifier; none for a name the table does not hold. Usable at compile
// time, so that a table of names (the main window's menus) can be checked by the build.
constexpr std::optional<Command> CommandFromName(std::string_view name) {
    int i = 0;
    for (std::string_view known : command_detail::kNames) {
        if (known == name) return static_cast<Command>(i);
        ++i;
    }
    return std::nullopt;
}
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

// The state of a command's menu item: ticked, enabled, shown, its caption (and for the cell
// menu's items whether it is checkable or a separator). A window that must tick, enable or
// caption an item of the main window's menus sets it here by command and index; the main window
// is the one listener and applies each change to its item at once. The table keeps the state
// while nothing listens, and the main window applies what was set when it comes up; it records
// its items' own changes (a click that toggles a tick, the captions of a language), so that the
// state read here is the item's. A field not set is left as the main window has it.
struct CommandState {
    std::optional<bool> checked, enabled, visible, checkable, separator;
    std::optional<std::string> caption;
};
void SetCommandChecked(Command command, bool checked, int index = 0);
void SetCommandEnabled(Command command, bool enabled, int index = 0);
void SetCommandVisible(Command command, bool visible, int index = 0);
void SetCommandCaption(Command command, std::string caption, int index = 0);
// Sets the fields that `change` holds, the others stay.
void SetCommandState(Command command, const CommandState& change, int index = 0);
// The state as set or recorded; a field never set answers its default (not ticked, enabled,
// shown, no caption).
CommandState CommandStateOf(Command command, int index = 0);
bool CommandChecked(Command command, int index = 0);
bool CommandEnabled(Command command, int index = 0);
std::string CommandCaption(Command command, int index = 0);
// The one listener (the main window); an empty one removes it. Called with the fields that
// changed. Returns the previous listener.
using CommandStateListener = std::function<void(Command command, int index, const CommandState& change)>;
CommandStateListener SetCommandStateListener(CommandStateListener listener);
// Records the state of an item as its owner changed it, without calling the listener back.
void RecordCommandState(Command command, const CommandState& state, int index = 0);
// Calls `fn` with every command state set or recorded so far.
void ForEachCommandState(const std::function<void(Command, int index, const CommandState&)>& fn);
// Forgets every state (the main window's items go with the window).
void ClearCommandStates();

// Runs `body`, and shows an unexpected error from it the way every window handler does: a
// critical box with the error's text and the program's title. Returns false when it failed.
bool RunGuarded(const std::function<void()>& body);

}  // namespace lumora
