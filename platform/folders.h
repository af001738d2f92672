// The user's folders and the names the program files itself under, in one place: the home
// folder, the configuration and data folders of the desktop's conventions ($XDG_CONFIG_HOME,
// $XDG_DATA_HOME), and the maker's and program's names that name the settings and the
// folders below them.
#pragma once

#include <string>
#include <string_view>

namespace lumora {

// The maker's name: the settings store's organisation and the second level of the data folder.
inline constexpr std::string_view kMakerName = "Kezmor";
// The program's name: the application's name and the folder below the maker's or the
// configuration folder.
inline constexpr std::string_view kProgramFolderName = "Lumora";

// The folder the program's own files were installed in (the executable's folder), set at
// start-up; empty in a tool or test that set none. Files shipped with the program (the glyph
// file, Simkel) are looked for in the program folder first, then here.
extern std::string gstrInstallFolder;
// `name` in `programFolder` when it exists there, else in gstrInstallFolder when it exists
// there, else in `programFolder` (so that a message names the expected place).
std::string ShippedFilePath(const std::string& programFolder, const std::string& name);

// The user's home folder: $HOME when absolute, else the account's; empty when neither is known.
std::string UserHomeFolder();
// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else home + "/.config".
std::string UserConfigFolder();
// The user's data folder: $XDG_DATA_HOME when absolute, else home + "/.local/share".
std::string UserDataFolder();

}  // namespace lumora
