/*
 * Finds the folder that holds the program's files and reads, writes and seeds Config.ini there.
 * Reading sets defaults, then looks up each key in the text and copies usable values into global
 * settings; unusable ones are gathered into one message. Writing builds the whole text from the
 * same globals, so what is written can be read back by the same key search. Seeding puts a first
 * Config.ini into a program folder that has none. As its fallback resets some of the globals, it
 * belongs before the settings are read.
 */
#include "shell/config_ini.h"

#include "platform/durable_file.h"
#include "platform/file_reader.h"
#include "platform/folders.h"

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/modbus_link.h"
#include "model/file_lock.h"
#include "model/program_image.h"
#include "model/undo.h"
#include "platform/message_box.h"
#include "strings/string_table.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {

uint8_t gbytLanguageDlg = 0;
int16_t gintUsbDriverFlag = 0;

namespace {

constexpr size_t kMaxConfigBytes = 1u << 20;

// Changes only the ASCII letters, whatever the locale, so the bytes of UTF-8 text pass through and
// the length stays the same.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// Takes off blanks only; tabs stay.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Makes every missing level of an absolute folder path with mode 0700.
void MakeFolders(const std::string& folder) {
    // The search starts at 1 to skip the root slash: "/a/b/c" makes /a, /a/b and /a/b/c. Errors
    // from mkdir are ignored because existing levels fail too; the caller checks the finished
    // folder.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string level = slash == std::string::npos ? folder : folder.substr(0, slash);
        ::mkdir(level.c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

void ShowError(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Critical); }

struct NumberRange {
    double lo, hi;
};
constexpr NumberRange kByte{0, 255};
constexpr NumberRange kInt16{-32768, 32767};
constexpr NumberRange kInt32{-2147483648.0, 2147483647.0};

// The value of a key as a whole number in range; false (with a line in problems) when the
// key is present but its value is not a number or does not fit.
bool ReadNumber(std::string_view fileText, std::string_view key, NumberRange range, long& number,
                std::string& problems) {
    std::string value;
    // A missing key adds no line to problems, so the setting just keeps its value.
    if (!FindConfigKey(fileText, key, value)) return false;
    const std::string name(TrimBlanks(key.substr(0, key.find(":="))));
    double parsed = 0;
    if (!ConfigNumber(value, parsed)) {
        problems += "Config.ini: the value \"" + value + "\" of " + name + " is not a number; it is not used.\n";
        return false;
    }
    // Checked while still a double, since converting a number too large for long would be
    // undefined.
    if (parsed < range.lo || parsed > range.hi) {
        problems += "Config.ini: the value " + value + " of " + name + " is out of range; it is not used.\n";
        return false;
    }
    number = static_cast<long>(parsed);
    return true;
}

bool ReadText(std::string_view fileText, std::string_view key, std::string& text) {
    return FindConfigKey(fileText, key, text);
}

// A baud rate as StrBaudRate holds it: a positive whole number.
bool BaudRateOfText(const std::string& text, uint32_t& rate) {
    double number = 0;
    if (!ConfigNumber(text, number) || number < 1 || number > 2147483647.0) return false;
    rate = static_cast<uint32_t>(number);
    return true;
}

// The list entry of a baud rate; kBaudRateCount when the list does not hold it.
uint8_t BaudIndexOfRate(uint32_t rate) {
    uint8_t index = 0;
    while (index < kBaudRateCount && kBaudRates[index] != rate) ++index;
    return index;
}

// The serial settings of the file. The index keys (the dialog's list entries) decide; a text
// key is taken where its index is missing or unusable. The baud rate and its index stay one
// choice, so that the file written from them reads back the same: StrBaudRate without
// BaudRate picks the entry of its rate, and a rate of its own (none of the list's) counts only
// beside an index that names no entry (4 or 5). Beside an index that names an entry, such a
// rate is not used.
void ReadSerialSettings(std::string_view fileText, std::string& problems) {
    CommSettings& s = gCommSettings;
    long n = 0;
    std::string text;
    bool indexRead = false;
    if (ReadNumber(fileText, "BaudRate:= ", kByte, n, problems)) {
        // An index of 6 or more becomes 0. The indexes 4 and 5 are kept but name no list entry, so
        // the rate stays as it was until StrBaudRate is looked at.
        s.baudIndex = static_cast<uint8_t>(n >= 6 ? 0 : n);
        if (s.baudIndex < kBaudRateCount) s.line.baudRate = kBaudRates[s.baudIndex];
        indexRead = true;
    }
    uint32_t rate = 0;
    if (ReadText(fileText, "StrBaudRate:= ", text) && BaudRateOfText(text, rate)) {
        const uint8_t entry = BaudIndexOfRate(rate);
        // Without an index, a rate from the list sets both values: StrBaudRate 4800 alone selects
        // the entry of 4800.
        if (!indexRead && entry < kBaudRateCount) {
            s.baudIndex = entry;
            s.line.baudRate = rate;
        } else if (s.baudIndex >= kBaudRateCount) {
            s.line.baudRate = rate;
        } else if (!indexRead) {
            problems += "Config.ini: the value " + text +
                        " of StrBaudRate is not a baud rate of the list (9600, 4800, 2400, 1200); it is not used.\n";
        }
    }
    text.clear();
    if (ReadNumber(fileText, "Parity:= ", kByte, n, problems)) {
        s.line.parity = ParityOfIndex(n >= 3 ? 0 : static_cast<unsigned>(n));
    } else if (ReadText(fileText, "StrParity:= ", text) && !text.empty()) {
        // The texts written over the years: "NONE", "None", "none", "EVEN", "even", ...
        if (text[0] == 'n') s.line.parity = SerialParity::None;
        // One lower-case letter is enough, because FindConfigKey returns its values in lower case.
        // A text with another first letter leaves the parity unchanged.
        if (text[0] == 'e') s.line.parity = SerialParity::Even;
        if (text[0] == 'o') s.line.parity = SerialParity::Odd;
    }
    text.clear();
    if (ReadNumber(fileText, "StopBit:= ", kByte, n, problems)) {
        s.line.stopBits = StopBitsOfIndex(n >= 2 ? 0 : static_cast<unsigned>(n));
    } else if (ReadText(fileText, "StrStopBit:= ", text)) {
        if (text == "1") s.line.stopBits = 1;
        if (text == "2") s.line.stopBits = 2;
    }
    // Data bits have no key in the file, so they are set here whatever was read.
    s.line.dataBits = 8;
}

}  // namespace

// True only for an existing folder that belongs to the effective user, that neither group nor
// others may write, and in which files can be created. Mode 0755 passes, 0775 does not, even when
// this user could write there.
bool IsPrivateWritableFolder(const std::string& folder) {
    if (folder.empty()) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsSharedInstallation(const std::string& executableFolder) {
    struct stat st {};
    const std::string marker = executableFolder + "/" + std::string(kInstalledMarkerName);
    // The empty folder is ruled out first, otherwise the marker would be looked for in the root
    // folder.
    return !executableFolder.empty() && ::stat(marker.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SharedProgramFolder(const std::string& executableFolder) {
    // The program's own folder is used when it is private and has no installation marker.
    // Otherwise the user's configuration folder takes over.
    if (!IsSharedInstallation(executableFolder) && IsPrivateWritableFolder(executableFolder)) return executableFolder;
    const std::string base = UserConfigFolder();
    // A relative base would depend on the current folder, so it counts as no folder at all.
    // Callers must treat the empty result as failure.
    if (base.empty() || base[0] != '/') return {};
    const std::string folder = base + "/" + std::string(kProgramFolderName);
    MakeFolders(folder);
    return IsPrivateWritableFolder(folder) ? folder : std::string();
}

std::string EditionFolderIn(const std::string& sharedFolder) { return sharedFolder + "/" + std::string(Series().name); }

std::string ProgramFolder(const std::string& executableFolder) {
    const std::string shared = SharedProgramFolder(executableFolder);
    if (shared.empty()) return {};
    const std::string folder = EditionFolderIn(shared);
    ::mkdir(folder.c_str(), 0700);
    // The result of mkdir is not looked at, since the folder usually exists already; this check
    // decides.
    return IsPrivateWritableFolder(folder) ? folder : std::string();
}

std::string ConfigIniPath() {
    // With an empty program folder the result is the bare file name, relative to the current
    // folder.
    std::string folder = gstrProgramFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + std::string(kConfigFileName);
}

// Gives the value of the first item that contains the key, ignoring case. On failure, value is
// left untouched.
bool FindConfigKey(std::string_view fileText, std::string_view key, std::string& value) {
    const std::string lowerKey = Lower(key);
    size_t pos = 0;
    while (pos < fileText.size()) {
        // A comma ends an item just like a line end. Values can't contain one, and text behind a
        // comma in a comment line is searched as an item of its own.
        size_t end = fileText.find_first_of(",\r\n", pos);
        if (end == std::string_view::npos) end = fileText.size();
        std::string_view item = fileText.substr(pos, end - pos);
        pos = end + 1;
        // A CR LF ends one item, not two.
        if (end < fileText.size() && fileText[end] == '\r' && pos < fileText.size() && fileText[pos] == '\n') ++pos;
        // Trimming also removes the blank behind an empty value. "IP Address:= " then no longer
        // matches a key asked for with that blank and counts as missing, while "Port:=", asked for
        // without it, matches with an empty value, which ConfigNumber reads as 0.
        item = TrimBlanks(item);
        if (item.empty() || item.substr(0, 2) == "//") continue;
        const std::string lowered = Lower(item);
        // The key may stand anywhere in the item, so "Port:=" is also found in an "Ethernet
        // Port:=" item, and "BaudRate:= " in a "StrBaudRate:= " one. The first match wins, so the
        // shorter key must come first in the file.
        if (lowered.find(lowerKey) == std::string::npos) continue;
        const size_t assign = lowered.find(":=");
        // Skips ":=" and the one blank the writer puts behind it: "Port:= 128" gives "128". The
        // section line has no ":=", and its value is not used.
        const size_t start = assign == std::string::npos ? 2 : assign + 3;
        value = start < lowered.size() ? lowered.substr(start) : std::string();
        return true;
    }
    return false;
}

// Reads a leading number and ignores what follows it, so "12abc" is 12 and "1e3" is 1. The decimal
// sign is a point in every locale. An empty text counts as 0, but a text without a digit at its
// start, such as "-", fails.
bool ConfigNumber(std::string_view text, double& number) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size()) {
        number = 0;
        return true;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    double value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
            value += (text[i] - '0') * scale;
            digits = true;
        }
    }
    if (!digits) return false;
    // So 2.5 becomes 2 and 3.5 becomes 4.
    number = std::nearbyint(negative ? -value : value);  // halves to the even neighbour
    return true;
}

// Resets only these five values. The IP address, Ethernet port, USB driver flag and serial
// settings keep what they hold.
void SetConfigDefaults() {
    gintPortSelection = 1;
    gbytModbusId = 254;
    gblnBigEndian = true;
    gbytLanguageDlg = 0;
    gintLanguageBase = 0;
}

void ReadConfigText(std::string_view fileText, std::string& problems) {
    std::string unused;
    // Without the section header no key is read, which is why the written file warns against
    // deleting that line.
    if (!FindConfigKey(fileText, kConfigSection, unused)) return;
    long n = 0;
    std::string text;
    // Negative values are accepted because the writer stores the low 16 bits as a signed number:
    // 32768 is written as -32768 and comes back as that, with the same low 16 bits.
    if (ReadNumber(fileText, "Port:=", kInt16, n, problems)) gintPortSelection = static_cast<int32_t>(n);
    if (ReadNumber(fileText, "Ethernet Port:= ", kInt32, n, problems)) glngEthernetPort = static_cast<int32_t>(n);
    if (ReadText(fileText, "IP Address:= ", text)) gstrIpAddress = text;
    if (ReadNumber(fileText, "Endian:=", kInt32, n, problems)) gblnBigEndian = n != 0;
    if (ReadNumber(fileText, "ModbusID:=", kByte, n, problems)) {
        // 0 is raised to 1 in both editions; 248 to 255 are lowered to 247 only in Mardun.
        if (n == 0) n = 1;
        if (IsMardun() && n >= 248) n = 247;
        gbytModbusId = static_cast<uint8_t>(n);
    }
    if (ReadNumber(fileText, "Language:=", kInt16, n, problems)) {
        // An unknown number, such as 1000, selects English without a message.
        const bool known =
            n == kLanguageEnglish || n == kLanguagePortuguese || n == kLanguagePolish || n == kLanguageSpanish;
        gintLanguageBase = known ? static_cast<int16_t>(n) : kLanguageEnglish;
    }
    if (ReadNumber(fileText, "LanguageDlg:=", kByte, n, problems)) gbytLanguageDlg = static_cast<uint8_t>(n);
    if (ReadNumber(fileText, "Value:= ", kInt16, n, problems)) gintUsbDriverFlag = static_cast<int16_t>(n);
    ReadSerialSettings(fileText, problems);
}

void ReadConfigIni() { ReadConfigIni(ConfigIniPath()); }

void ReadConfigIni(const std::string& path) {
    // Set before the file is opened, so a missing or unreadable file leaves the defaults in force.
    SetConfigDefaults();
    std::string text;
    FileReadOptions bounded;
    bounded.bound = kMaxConfigBytes;
    if (const std::error_code error = ReadRegularFile(path, text, bounded)) {
        if (error == std::errc::file_too_large)
            ShowError("Unable to read " + path + ": the file is too large.");
        else
            ShowError("Unable to open " + path + ": " + error.message());
        return;
    }
    std::string problems;
    ReadConfigText(text, problems);
    if (!problems.empty()) {
        // Drops the line end behind the last problem; all problems are shown in one box.
        problems.pop_back();
        ShowError(problems);
    }
}

std::string ConfigIniText() {
    // Each null entry is a slot for a value. Keys contained in longer keys stand before them here,
    // as the first-match search in FindConfigKey needs: Port before Ethernet Port, BaudRate before
    // StrBaudRate.
    const char* lines[] = {
        "// Comments are written like this",
        "",
        "// This is a header do not delete this line",
        "[APPLICATION SETTINGS]",
        "",
        "// Language Dialog box option",
        "// 0 - If language dialog box is not shown at first run",
        "// 1 - If language dialog box is shown at first run",
        nullptr,  // 9 LanguageDlg
        "",
        "// Language Option",
        "// 0 - English",
        "// 900 - Portuguese",
        "// 1800 - Polish",
        "// 2700 - Spanish",
        nullptr,  // 16 Language
        "",
        "// Endian Option",
        "// 0 - Little endian",
        "// 1 - Big endian",
        nullptr,  // 21 Endian
        "",
        "// Modbus ID option",
        "// Modbus ID from 1 to 247",
        nullptr,  // 25 ModbusID
        "",
        "// Communication Port number",
        "// 128 - USB to serial interface cable is used.",
        "// 1 - 20 - Serial communication Port.",
        "// 1000 - Ethernet communication.",
        nullptr,  // 31 Port
        "",
        "// Ethernet Communication Port Number",
        nullptr,  // 34 Ethernet Port
        "",
        "// IP Address",
        nullptr,  // 37 IP Address
        "",
        "// First Time USB Driver Installation Setting ",
        "// 0 - Driver are not Install First Time ",
        "// 1 - Drivers are Install On First Run ",
        nullptr,  // 42 Value
        "",
        "// Baud Rate",
        nullptr,  // 45 BaudRate
        nullptr,  // 46 StrBaudRate
        "",
        "// Parity",
        nullptr,  // 49 Parity
        nullptr,  // 50 StrParity
        "",
        "// StopBit",
        nullptr,  // 53 StopBit
        nullptr,  // 54 StrStopBit
        "",
    };
    // Counts the lines only; that the 14 slots match the 14 values has to be kept by hand.
    static_assert(sizeof(lines) / sizeof(lines[0]) == 55);
    // Must be in the order of the null entries above, because the slots are filled by position and
    // not by name.
    const std::string values[] = {
        "LanguageDlg:= " + std::to_string(gbytLanguageDlg),
        "Language:= " + std::to_string(gintLanguageBase),
        std::string("Endian:= ") + (gblnBigEndian ? "1" : "0"),
        "ModbusID:= " + std::to_string(gbytModbusId),
        // The stored selection is 16 bits wide: the USB cable's bit 15 makes it negative.
        "Port:= " + std::to_string(static_cast<int16_t>(gintPortSelection)),
        "Ethernet Port:= " + std::to_string(glngEthernetPort),
        "IP Address:= " + gstrIpAddress,
        "Value:= " + std::to_string(gintUsbDriverFlag),
        "BaudRate:= " + std::to_string(gCommSettings.baudIndex),
        "StrBaudRate:= " + BaudRateText(gCommSettings.line.baudRate),
        "Parity:= " + std::to_string(static_cast<int>(gCommSettings.line.parity)),
        "StrParity:= " + std::string(ParityText(gCommSettings.line.parity)),
        "StopBit:= " + std::to_string(StopBitIndex(gCommSettings.line.stopBits)),
        "StrStopBit:= " + StopBitsText(gCommSettings.line.stopBits),
    };
    std::string out;
    size_t next = 0;
    for (const char* line : lines) {
        out += line != nullptr ? std::string(line) : values[next++];
        out += "\r\n";
    }
    return out;
}

bool WriteConfigIni() { return WriteConfigIni(ConfigIniPath()); }

bool WriteConfigIni(const std::string& path) {
    if (const std::error_code error = WriteFileReplacing(path, ConfigIniText())) {
        ShowError(FileNotWrittenText(path, error));
        return false;
    }
    // Reached only after the file was written, so a failed write leaves the line as it was. While
    // Ethernet is in use the serial settings are saved but not applied.
    if (!gblnEthernet) ApplySerialSettings();
    return true;
}

std::string DefaultConfigIniText() {
    // Overwrites the live globals, not just the text. Settings without a default here are written
    // with their current values.
    SetConfigDefaults();
    return ConfigIniText();
}

namespace {

// The whole text of a regular file of at most kMaxConfigBytes; false when it cannot be read.
bool ReadSmallFile(const std::string& path, std::string& text) {
    FileReadOptions bounded;
    bounded.bound = kMaxConfigBytes;
    return !ReadRegularFile(path, text, bounded);
}

std::string RealFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    // When the path can't be resolved, for example because it doesn't exist, the name is compared
    // as given. A resolved path is allocated by realpath and has to be freed.
    if (real == nullptr) return folder;
    std::string out(real);
    std::free(real);
    return out;
}

}  // namespace

bool SeedConfigIni(const std::string& programFolder, const std::string& executableFolder) {
    // True here means there is nothing to seed. Comparing the resolved paths also recognises the
    // same folder reached through a link.
    if (programFolder.empty() || RealFolder(programFolder) == RealFolder(executableFolder)) return true;
    const std::string path = programFolder + "/" + std::string(kConfigFileName);
    struct stat existing {};
    // lstat does not follow links, so even a link that leads nowhere counts as an existing file
    // and is left alone. An error other than "not found" also stops the seeding.
    if (::lstat(path.c_str(), &existing) == 0 || errno != ENOENT) return true;
    std::string text;
    // A Config.ini beside the program is copied as it is; the default text is used when there is
    // none or it can't be read within the size bound.
    if (executableFolder.empty() || !ReadSmallFile(executableFolder + "/" + std::string(kConfigFileName), text))
        text = DefaultConfigIniText();
    // Written as a new file, so that a reader never sees half a file and a Config.ini made
    // meanwhile is never replaced.
    const std::error_code error = WriteNewFile(path, text);
    // If another process made the file in the meantime, that one stays and the seeding still
    // counts as done.
    return !error || error == std::errc::file_exists;
}

}  // namespace lumora
