// Per-user settings of the program (what the Windows program kept in the registry): text
// values addressed by application name, section and value name. The entry point installs
// QSettings under the maker's name; tests and tools without windows use MemorySettings.
#pragma once

#include "platform/service_slot.h"

#include <map>
#include <string>
#include <tuple>

namespace lumora {

class SettingsService {
public:
    virtual ~SettingsService() = default;
    // The stored text, or fallback when the value does not exist.
    virtual std::string Get(const std::string& app, const std::string& section, const std::string& key,
                            const std::string& fallback) = 0;
    virtual void Save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
};

// Settings held in memory for the life of the object.
class MemorySettings : public SettingsService {
public:
    std::string Get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback) override {
        auto it = values_.find({app, section, key});
        return it == values_.end() ? fallback : it->second;
    }
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override {
        values_[{app, section, key}] = value;
    }
    bool Has(const std::string& app, const std::string& section, const std::string& key) const {
        return values_.count({app, section, key}) != 0;
    }
    std::size_t size() const { return values_.size(); }

private:
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values_;
};

inline ServiceSlot<SettingsService, MemorySettings> gSettingsSlot{"SettingsSlot"};
inline ServiceSlot<SettingsService, MemorySettings>& SettingsSlot() { return gSettingsSlot; }

// Installs a service (nullptr: back to the in-memory store); returns the previous one.
inline SettingsService* SetSettingsService(SettingsService* service) { return SettingsSlot().Install(service); }

inline std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                              const std::string& fallback = {}) {
    return SettingsSlot().Get()->Get(app, section, key, fallback);
}

inline void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& value) {
    SettingsSlot().Get()->Save(app, section, key, value);
}

}  // namespace lumora
