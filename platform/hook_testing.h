// For tests, benchmarks and fuzz targets: make `fn` the only listener of a hook, for the rest
// of the process or until the hook is cleared. Windows and subsystems add their listeners with
// an order and keep the connection instead.
#pragma once

#include "platform/hook.h"

namespace lumora {

template <class R, class... Args, class F>
void SoleListener(Hook<R(Args...)>& hook, F&& fn) {
    hook.Clear();
    hook.Add(HookOrder::First, std::forward<F>(fn)).release();
}

}  // namespace lumora
