// The slot of one platform service: the entry point installs the Qt implementation, a test
// installs its stand-in, and everyone else asks the slot. A slot with a fallback type answers
// with that fallback (a quiet in-memory stand-in) while nothing is installed; one without
// answers nullptr.
//
//   inline ServiceSlot<SettingsService, MemorySettings> gSettingsSlot{"SettingsSlot"};
//   gSettingsSlot.Install(&qtSettings);   // returns the service installed before, or nullptr
//
// No slot without its service. Every slot is named where it is declared (the name of its
// accessor) and is listed by LiveSlots() for as long as it exists, so that the whole-program
// test can check that the running program fills each slot without a fallback: right after
// start-up, or, for a slot declared with a window's name as its second argument, while that
// window is open. A caller of a slot without a fallback asks Required(): an empty slot then
// reports an internal error through the message layer and answers nullptr, and the caller
// stops its operation (it never carries on as if the service had done its part).
//
// Slots are namespace-scope objects (inline variables of the header that declares the
// service), so that each is listed from the program's start, before anyone asks it.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

namespace lumora {

// What every slot tells the list of live slots.
class SlotBase {
public:
    SlotBase(const SlotBase&) = delete;
    SlotBase& operator=(const SlotBase&) = delete;

    // The accessor's name ("ConfigIniWriterSlot").
    const char* name() const { return name_; }
    // The window that fills the slot only while it is open; "" for a slot filled at start-up.
    const char* whileOpen() const { return whileOpen_; }
    virtual bool installed() const = 0;
    // True for a slot that answers with a fallback while empty (such a slot is never a fault).
    virtual bool hasFallback() const = 0;

protected:
    SlotBase(const char* name, const char* whileOpen);
    ~SlotBase();

private:
    const char* name_;
    const char* whileOpen_;
};

namespace slot_detail {
inline std::vector<const SlotBase*>& Live() {
    static std::vector<const SlotBase*> live;
    return live;
}
}  // namespace slot_detail

// Every slot that exists now, in the order they were made.
inline std::vector<const SlotBase*> LiveSlots() { return slot_detail::Live(); }

inline SlotBase::SlotBase(const char* name, const char* whileOpen)
    : name_(name ? name : ""), whileOpen_(whileOpen ? whileOpen : "") {
    slot_detail::Live().push_back(this);
}
inline SlotBase::~SlotBase() { std::erase(slot_detail::Live(), this); }

// Shows that `slot` is empty where its service is needed: an internal error (critical icon,
// the program's title) that names the slot. Defined with the message layer.
void ReportEmptySlot(const SlotBase& slot);

template <class Service, class Fallback = void>
class ServiceSlot final : public SlotBase {
public:
    // `name` and `whileOpen` are string literals (they are kept, not copied).
    explicit ServiceSlot(const char* name, const char* whileOpen = "") : SlotBase(name, whileOpen) {}

    // Installs `service` (nullptr: back to the fallback); returns what was installed before,
    // nullptr when that was the fallback.
    Service* Install(Service* service) {
        Service* previous = installed_;
        installed_ = service;
        return previous;
    }
    // The installed service, else the fallback (nullptr for a slot without one).
    Service* Get() const {
        if (installed_) return installed_;
        if constexpr (std::is_void_v<Fallback>) {
            return nullptr;
        } else {
            static Fallback fallback;
            return &fallback;
        }
    }
    // The installed service of a slot without a fallback; when it is empty, the internal error
    // is shown and the answer is nullptr: the caller stops.
    Service* Required() const requires std::is_void_v<Fallback> {
        if (!installed_) ReportEmptySlot(*this);
        return installed_;
    }
    bool installed() const override { return installed_ != nullptr; }
    bool hasFallback() const override { return !std::is_void_v<Fallback>; }

private:
    Service* installed_ = nullptr;
};

// Installs a service in its slot for as long as this lives, then puts back the one installed
// before: a window's service while the window is open, a test's stand-in for one test.
template <class Service, class Fallback = void>
class SlotInstallation {
public:
    SlotInstallation(ServiceSlot<Service, Fallback>& slot, Service* service)
        : slot_(slot), previous_(slot.Install(service)) {}
    ~SlotInstallation() { slot_.Install(previous_); }
    SlotInstallation(const SlotInstallation&) = delete;
    SlotInstallation& operator=(const SlotInstallation&) = delete;

private:
    ServiceSlot<Service, Fallback>& slot_;
    Service* previous_;
};

}  // namespace lumora
