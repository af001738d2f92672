// Config.ini: the communication settings, the language, the byte order and two first-run
// flags, kept as text in the program folder. Read once at start-up, rewritten whole (55
// lines, CR LF) whenever one of the settings changes.
//
// Reading follows the file's own rules: a key is found case-insensitively as a substring of
// the first non-comment item that holds it (an item is a line, or the part of a line up to a
// comma), and its value is the text after ":=" and one more character, in lower case. A value
// that is no number or does not fit its setting is reported and skipped; the other keys are
// still read, so that the next write keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

// 1 once the first-run language dialog was closed with OK.
extern uint8_t gbytLanguageDlg;
// 1 once the USB driver installation was started from the program.
extern int16_t gintUsbDriverFlag;

inline constexpr std::string_view kConfigFileName = "Config.ini";
inline constexpr std::string_view kConfigSection = "[APPLICATION SETTINGS]";

// The file that an installation puts beside the programs: that folder is shared by every user.
inline constexpr std::string_view kInstalledMarkerName = "lumora.installed";
// True when `executableFolder` holds the installation's marker file.
bool IsSharedInstallation(const std::string& executableFolder);

// The folder both editions share, which holds the program folder of each: `executableFolder`
// when it belongs to the user, the user can write there, nobody else can and it is no shared
// installation; otherwise $XDG_CONFIG_HOME/Lumora (or $HOME/.config/Lumora), made with mode 0700
// when missing and taken under the same conditions. Empty when neither qualifies.
std::string SharedProgramFolder(const std::string& executableFolder);
// The running edition's own folder in the shared folder: <shared>/Telvik or <shared>/Mardun.
std::string EditionFolderIn(const std::string& sharedFolder);
// The program folder for an executable in `executableFolder`: the edition's folder in the
// shared folder, made with mode 0700 when missing and taken under the same conditions, so
// that the two editions never share Config.ini, def.txt or LAD.LAD. Empty when none qualifies.
std::string ProgramFolder(const std::string& executableFolder);
// True for a folder (links followed) owned by this user, writable by this user and not
// writable by its group or by others.
bool IsPrivateWritableFolder(const std::string& folder);

// gstrProgramFolder + "/Config.ini".
std::string ConfigIniPath();

// The key lookup over a file's text. found: the value (lower case) is stored in `value`;
// otherwise `value` is left as it was.
bool FindConfigKey(std::string_view fileText, std::string_view key, std::string& value);

// The numeric value of the leading number of a text (blanks, sign, digits, decimal point),
// rounded to the nearest whole number with halves to the even neighbour. An empty text gives
// 0; a text that does not begin with a number gives false.
bool ConfigNumber(std::string_view text, double& number);

// Sets the defaults, then reads the file at `path` (ConfigIniPath() without an argument).
// A missing file and every bad value are shown in an error box; the rest is still read.
void ReadConfigIni();
void ReadConfigIni(const std::string& path);
// Takes the settings from the text of a file; each problem is added to `problems` as a line.
void ReadConfigText(std::string_view fileText, std::string& problems);
// Sets the defaults that a read starts from.
void SetConfigDefaults();

// The whole file from the current settings: 55 lines, CR LF.
std::string ConfigIniText();
// Rewrites the file (through a temporary file in the same folder, which replaces it only when
// complete); a failure is shown in an error box and returns false. Afterwards, unless the link
// is Ethernet, the serial settings are applied to the link's serial control.
bool WriteConfigIni();
bool WriteConfigIni(const std::string& path);

// The file as the program ships it: ConfigIniText after SetConfigDefaults, in a process whose
// other communication settings still hold their initial values (the build writes it beside
// the executables with this text). Leaves the settings at those defaults.
std::string DefaultConfigIniText();

// A program folder other than the executable's folder (the user's configuration folder) that
// holds no Config.ini gets one before the file is read: a copy of the Config.ini shipped
// beside the executable, or the default file when none is shipped there. An existing entry of
// that name (even one that cannot be read) is left alone, so that the reader reports it.
// False only when a file was needed and could not be written (the reader then reports the
// missing file).
bool SeedConfigIni(const std::string& programFolder, const std::string& executableFolder);

}  // namespace lumora
