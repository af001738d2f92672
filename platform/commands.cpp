#include "platform/commands.h"

#include "platform/message_box.h"

#include <array>
#include <exception>

namespace lumora {
namespace {

struct Entry {
    std::string_view name;
    CommandKind kind;
};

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

std::array<CommandHandler, kCommandCount>& Handlers() {
    static std::array<CommandHandler, kCommandCount> handlers;
    return handlers;
}

std::size_t Slot(Command command) {
    const auto i = static_cast<std::size_t>(command);
    return i < kTable.size() ? i : kTable.size();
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

std::optional<Command> CommandFromName(std::string_view name) {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (kTable[i].name == name) return static_cast<Command>(i);
    return std::nullopt;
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

bool RunGuarded(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
    } catch (...) {
        MsgBox("Unexpected error.", MsgButtons::Ok, MsgIcon::Critical);
    }
    return false;
}

}  // namespace lumora
