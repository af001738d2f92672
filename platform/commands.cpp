/*
 * Keeps two tables behind free functions: one handler slot per listed command, and a map of
 * menu-item states keyed by command and index. Handler calls first turn the command into a slot
 * number, and a value outside the list gets an empty or false answer instead of an array access.
 * State changes are merged field by field into the map and then passed to the listener, while
 * recorded ones stop at the map. Both tables are function-local statics shared by all callers,
 * with no locking here.
 */
#include "platform/commands.h"

#include "platform/message_box.h"

#include <array>
#include <exception>
#include <map>
#include <utility>

namespace lumora {
namespace {

struct Entry {
    std::string_view name;
    CommandKind kind;
};

// Expanded from the same list as the Command enum, so an entry's position equals its command's
// value; lookups by index depend on that.
constexpr std::array<Entry, kCommandCount> kTable = {{
#define LUMORA_COMMAND(id, k) {#id, CommandKind::k},
#include "platform/command_list.inc"
#undef LUMORA_COMMAND
}};

constexpr std::array<Command, kCommandCount> kAll = [] {
    std::array<Command, kCommandCount> all{};
    for (int i = 0; i < kCommandCount; ++i) all[static_cast<std::size_t>(i)] = static_cast<Command>(i);
    return all;
}();

// Built on first call, so a handler can be set even during another file's static initialisation.
std::array<CommandHandler, kCommandCount>& Handlers() {
    static std::array<CommandHandler, kCommandCount> handlers;
    return handlers;
}

// A negative value becomes a huge unsigned one, so this single comparison catches both ends;
// callers test for the table size as "no such command".
std::size_t Slot(Command command) {
    const auto i = static_cast<std::size_t>(command);
    return i < kTable.size() ? i : kTable.size();
}

struct StateTable {
    std::map<std::pair<int, int>, CommandState> states;  // by command and index
    CommandStateListener listener;
};
StateTable& States() {
    static StateTable table;
    return table;
}

// Each test asks whether the field is present, not whether it is true. With checked=true stored, a
// change holding only enabled=false leaves checked=true and adds enabled=false. A merge can't
// return a field to unset.
void Merge(CommandState& into, const CommandState& change) {
    if (change.checked) into.checked = change.checked;
    if (change.enabled) into.enabled = change.enabled;
    if (change.visible) into.visible = change.visible;
    if (change.checkable) into.checkable = change.checkable;
    if (change.separator) into.separator = change.separator;
    if (change.caption) into.caption = change.caption;
}

}  // namespace

std::string_view CommandName(Command command) {
    const std::size_t i = Slot(command);
    return i < kTable.size() ? kTable[i].name : std::string_view{};
}

CommandKind KindOf(Command command) {
    const std::size_t i = Slot(command);
    return i < kTable.size() ? kTable[i].kind : CommandKind::Step;
}

std::span<const Command> AllCommands() { return kAll; }

CommandHandler SetCommandHandler(Command command, CommandHandler handler) {
    const std::size_t i = Slot(command);
    if (i >= kTable.size()) return {};
    CommandHandler previous = std::move(Handlers()[i]);
    Handlers()[i] = std::move(handler);
    return previous;
}

CommandHandler SetCommandHandler(Command command, std::function<void()> handler) {
    // Wrapping an empty function would give a non-empty lambda: HasCommandHandler would answer
    // true and the run would throw std::bad_function_call.
    if (!handler) return SetCommandHandler(command, CommandHandler{});
    return SetCommandHandler(command, CommandHandler([h = std::move(handler)](int) { h(); }));
}

bool HasCommandHandler(Command command) {
    const std::size_t i = Slot(command);
    return i < kTable.size() && static_cast<bool>(Handlers()[i]);
}

bool RunCommand(Command command, int index) {
    const std::size_t i = Slot(command);
    if (i >= kTable.size() || !Handlers()[i]) return false;
    CommandHandler handler = Handlers()[i];  // a handler may replace itself while it runs
    handler(index);
    return true;
}

void SetCommandState(Command command, const CommandState& change, int index) {
    // Merged before the listener is called, so a listener that reads the state back sees the new
    // value.
    Merge(States().states[{static_cast<int>(command), index}], change);
    // A copy: the listener may set another listener while it runs.
    if (CommandStateListener listener = States().listener) listener(command, index, change);
}

void SetCommandChecked(Command command, bool checked, int index) {
    CommandState change;
    change.checked = checked;
    SetCommandState(command, change, index);
}

void SetCommandEnabled(Command command, bool enabled, int index) {
    CommandState change;
    change.enabled = enabled;
    SetCommandState(command, change, index);
}

void SetCommandVisible(Command command, bool visible, int index) {
    CommandState change;
    change.visible = visible;
    SetCommandState(command, change, index);
}

void SetCommandCaption(Command command, std::string caption, int index) {
    CommandState change;
    change.caption = std::move(caption);
    SetCommandState(command, change, index);
}

CommandState CommandStateOf(Command command, int index) {
    const auto& states = States().states;
    // Uses find because operator[] would add an entry, which ForEachCommandState would then report
    // as set.
    const auto found = states.find({static_cast<int>(command), index});
    return found == states.end() ? CommandState{} : found->second;
}

bool CommandChecked(Command command, int index) { return CommandStateOf(command, index).checked.value_or(false); }
bool CommandEnabled(Command command, int index) { return CommandStateOf(command, index).enabled.value_or(true); }
std::string CommandCaption(Command command, int index) {
    return CommandStateOf(command, index).caption.value_or(std::string());
}

CommandStateListener SetCommandStateListener(CommandStateListener listener) {
    return std::exchange(States().listener, std::move(listener));
}

// Skips the listener, so an owner reporting its own change does not get it back.
void RecordCommandState(Command command, const CommandState& state, int index) {
    Merge(States().states[{static_cast<int>(command), index}], state);
}

void ForEachCommandState(const std::function<void(Command, int, const CommandState&)>& fn) {
    // A copy: the callee may set states while it runs.
    const auto states = States().states;
    for (const auto& [key, state] : states) fn(static_cast<Command>(key.first), key.second, state);
}

// The listener stays installed.
void ClearCommandStates() { States().states.clear(); }

bool RunGuarded(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
    } catch (...) {
        // Anything thrown that is not a std::exception carries no text to show, hence the fixed
        // message.
        MsgBox("Unexpected error.", MsgButtons::Ok, MsgIcon::Critical);
    }
    return false;
}

}  // namespace lumora
