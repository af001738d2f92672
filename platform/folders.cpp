#include "platform/folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace lumora {
namespace {

std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string UnderHome(const char* tail) {
    const std::string home = UserHomeFolder();
    return home.empty() ? std::string() : home + tail;
}

}  // namespace

std::string UserHomeFolder() {
    if (std::string home = AbsoluteEnv("HOME"); !home.empty()) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

std::string UserConfigFolder() {
    if (std::string xdg = AbsoluteEnv("XDG_CONFIG_HOME"); !xdg.empty()) return xdg;
    return UnderHome("/.config");
}

std::string UserDataFolder() {
    if (std::string xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg;
    return UnderHome("/.local/share");
}

}  // namespace lumora
