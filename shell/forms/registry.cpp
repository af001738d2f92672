/*
 * Keeps the process-wide child window factories and a table from control names to handlers, both
 * built on first use, so registering does not depend on static initialisation order.
 */
#include "shell/forms/registry.h"

#include <QHash>

namespace lumora {
namespace {
QHash<QString, std::function<void()>>& Handlers() {
    static QHash<QString, std::function<void()>> handlers;
    return handlers;
}
}  // namespace

ChildWindowFactories& ChildWindows() {
    static ChildWindowFactories factories;
    return factories;
}

void SetCommandHandler(const QString& controlName, std::function<void()> handler) {
    // An empty function removes the entry, so a stored handler can be called without a check.
    if (handler)
        Handlers().insert(controlName, std::move(handler));
    else
        Handlers().remove(controlName);
}

bool HasCommandHandler(const QString& controlName) { return Handlers().contains(controlName); }

bool RunCommandHandler(const QString& controlName) {
    auto it = Handlers().find(controlName);
    if (it == Handlers().end()) return false;
    std::function<void()> handler = it.value();  // a handler may replace itself
    handler();
    return true;
}

}  // namespace lumora
