// The slot of one platform service: the entry point installs the Qt implementation, a test
// installs its stand-in, and everyone else asks the slot. A slot with a fallback type answers
// with that fallback (a quiet in-memory stand-in) while nothing is installed; one without
// answers nullptr.
//
//   inline ServiceSlot<SettingsService, MemorySettings>& SettingsSlot() { static ... }
//   SettingsSlot().Install(&qtSettings);   // returns the service installed before, or nullptr
#pragma once

#include <type_traits>

namespace lumora {

template <class Service, class Fallback = void>
class ServiceSlot {
public:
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
    bool installed() const { return installed_ != nullptr; }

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

// The one slot of a service type in the program.
template <class Service, class Fallback = void>
ServiceSlot<Service, Fallback>& SlotOf() {
    static ServiceSlot<Service, Fallback> slot;
    return slot;
}

}  // namespace lumora
