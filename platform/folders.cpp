/*
 * Looks for the user's folders in the environment first and then in the account's entry, and picks
 * the place of a shipped file. An empty string means unknown and is passed up: without a home, the
 * configuration and data folders are empty too, unless their own variables give them. No folder is
 * created here.
 */
#include "platform/folders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {
namespace {

// A relative value counts as unset, so that the result does not depend on the folder the program
// was started in.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string UnderHome(const char* tail) {
    const std::string home = UserHomeFolder();
    return home.empty() ? std::string() : home + tail;
}

// stat follows links, so a link to a regular file counts.
bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string gstrInstallFolder;

std::string ShippedFilePath(const std::string& programFolder, const std::string& name) {
    std::string inProgram = programFolder + "/" + name;
    if (IsFile(inProgram) || gstrInstallFolder.empty()) return inProgram;
    const std::string installed = gstrInstallFolder + "/" + name;
    return IsFile(installed) ? installed : inProgram;
}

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
