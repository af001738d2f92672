// Hooks from a lower layer up: an ordered multicast hook. Each listener is added with an
// explicit order and gets back a connection that removes it when the connection is destroyed
// (or reset). A notification hook calls every listener in ascending order (equal orders in the
// order they were added); a query hook asks its listeners in that order and takes the first
// answer, or the caller's fallback when nobody is connected.
//
//   Hook<void(int)> cellPainted{"EditorHooks.cellPainted"};
//   HookConnection c = cellPainted.Add(HookOrder::Window, [](int cell) { ... });
//   cellPainted(42);
//
// Where the order of several listeners matters, it is written with the numbers below at the
// place they are connected.
//
// No hook without its listener. A hook exists only where the running program connects a
// listener to it: a step with one caller is a direct call, a service a test must replace is a
// ServiceSlot. Every hook is named where it is declared ("Struct.member" for a member of a
// hook table, the variable's own name for a global) and is listed by LiveHooks() for as long
// as it exists, so that one whole-program test can check that each has a listener:
//  - a hook whose listener is connected at start-up (the entry point's registration of the
//    windows and the main window's start-up) is checked right after start-up;
//  - a hook whose listener belongs to a window that is open only for a while names that
//    window as its second argument, and the test checks it while that window is open:
//      Hook<void()> progressChanged{"FirmwareHooks.progressChanged", "frmFirmware"};
//    (the test keeps a table of how to open each such window).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumora {

// Usual orders; any int works. Lower runs first.
namespace HookOrder {
inline constexpr int First = -1000;
inline constexpr int Model = 0;      // the program model's own bookkeeping
inline constexpr int Editor = 100;   // the ladder window and palette
inline constexpr int Checker = 200;  // the program check and the error list
inline constexpr int Window = 300;   // any other window (dialogs, panels)
inline constexpr int Shell = 400;    // the main window: captions, menus, status bar
inline constexpr int Last = 1000;
}  // namespace HookOrder

// Removes its listener when destroyed or reset. Movable, not copyable; an empty connection
// does nothing.
class HookConnection {
public:
    HookConnection() = default;
    explicit HookConnection(std::function<void()> remove) : remove_(std::move(remove)) {}
    HookConnection(HookConnection&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
    HookConnection& operator=(HookConnection&& other) noexcept {
        if (this != &other) {
            reset();
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    HookConnection(const HookConnection&) = delete;
    HookConnection& operator=(const HookConnection&) = delete;
    ~HookConnection() { reset(); }

    void reset() {
        if (auto remove = std::exchange(remove_, nullptr)) remove();
    }
    bool connected() const { return static_cast<bool>(remove_); }
    // Keeps the listener for the life of the program (a subsystem installed once at start-up).
    void release() { remove_ = nullptr; }

private:
    std::function<void()> remove_;
};

// A group of connections that go together (one window's listeners).
class HookConnections {
public:
    HookConnections& operator+=(HookConnection c) {
        list_.push_back(std::move(c));
        return *this;
    }
    void clear() { list_.clear(); }
    std::size_t size() const { return list_.size(); }

private:
    std::vector<HookConnection> list_;
};

// What every hook tells the list of live hooks.
class HookBase {
public:
    HookBase(const HookBase&) = delete;
    HookBase& operator=(const HookBase&) = delete;

    // "Struct.member", or the global's name.
    const char* name() const { return name_; }
    // The window whose listener connects only while it is open; "" for a hook connected at
    // start-up.
    const char* whileOpen() const { return whileOpen_; }
    virtual std::size_t size() const = 0;

protected:
    HookBase(const char* name, const char* whileOpen);
    ~HookBase();

private:
    const char* name_;
    const char* whileOpen_;
};

namespace hook_detail {
inline std::vector<const HookBase*>& Live() {
    static std::vector<const HookBase*> live;
    return live;
}
}  // namespace hook_detail

// Every hook that exists now, in the order they were made.
inline std::vector<const HookBase*> LiveHooks() { return hook_detail::Live(); }

inline HookBase::HookBase(const char* name, const char* whileOpen)
    : name_(name ? name : ""), whileOpen_(whileOpen ? whileOpen : "") {
    hook_detail::Live().push_back(this);
}
inline HookBase::~HookBase() { std::erase(hook_detail::Live(), this); }

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> final : public HookBase {
public:
    using Function = std::function<R(Args...)>;

    // `name` and `whileOpen` are string literals (they are kept, not copied).
    explicit Hook(const char* name, const char* whileOpen = "")
        : HookBase(name, whileOpen), state_(std::make_shared<State>()) {}
    // A moved-to hook starts afresh with the other's listeners; connections to the listeners
    // it had before become empty (a test resets a whole hook table this way). It keeps its own
    // name; a hook made by moving takes the other's.
    Hook(Hook&& other) noexcept
        : HookBase(other.name(), other.whileOpen()), state_(std::exchange(other.state_, std::make_shared<State>())) {}
    Hook& operator=(Hook&& other) noexcept {
        if (this != &other) state_ = std::exchange(other.state_, std::make_shared<State>());
        return *this;
    }

    [[nodiscard]] HookConnection Add(int order, Function fn) {
        if (!fn) return {};
        const long id = ++state_->nextId;
        auto& list = state_->listeners;
        // Keep the list sorted by order; equal orders keep the order of adding.
        auto at =
            std::upper_bound(list.begin(), list.end(), order, [](int o, const Listener& l) { return o < l.order; });
        list.insert(at, Listener{order, id, std::make_shared<Function>(std::move(fn))});
        std::weak_ptr<State> weak = state_;
        return HookConnection([weak, id] {
            if (auto s = weak.lock()) std::erase_if(s->listeners, [id](const Listener& l) { return l.id == id; });
        });
    }

    bool empty() const { return state_->listeners.empty(); }
    explicit operator bool() const { return !empty(); }
    // Drops every listener (their connections become empty).
    void Clear() { state_ = std::make_shared<State>(); }
    std::size_t size() const override { return state_->listeners.size(); }

    // Notification: every listener in order. A listener may add or remove listeners while it
    // runs; the call goes to those connected when it began and still connected.
    template <class Q = R, std::enable_if_t<std::is_void_v<Q>, int> = 0>
    void operator()(Args... args) const {
        for (const auto& fn : Snapshot())
            if (auto f = fn.lock()) (*f)(args...);
    }

    // Query: the first listener's answer, or `fallback` when none is connected.
    template <class Q = R, std::enable_if_t<!std::is_void_v<Q>, int> = 0>
    Q Ask(Q fallback, Args... args) const {
        for (const auto& fn : Snapshot())
            if (auto f = fn.lock()) return (*f)(args...);
        return fallback;
    }
    template <class Q = R, std::enable_if_t<!std::is_void_v<Q>, int> = 0>
    std::optional<Q> Ask(Args... args) const {
        for (const auto& fn : Snapshot())
            if (auto f = fn.lock()) return (*f)(args...);
        return std::nullopt;
    }

private:
    struct Listener {
        int order;
        long id;
        std::shared_ptr<Function> fn;
    };
    struct State {
        std::vector<Listener> listeners;
        long nextId = 0;
    };
    std::vector<std::weak_ptr<Function>> Snapshot() const {
        std::vector<std::weak_ptr<Function>> out;
        out.reserve(state_->listeners.size());
        for (const auto& l : state_->listeners) out.push_back(l.fn);
        return out;
    }
    std::shared_ptr<State> state_;
};

}  // namespace lumora
