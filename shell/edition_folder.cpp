/*
 * Readies the running edition's own folder before Config.ini is read. PrepareProgramFolder takes
 * the parent of that folder as the shared one, lets TakeOverSharedFiles move the old files if the
 * def.txt there names this edition, and then calls SeedConfigIni for the case that no Config.ini
 * has arrived. The order matters: seeding first would put a Config.ini in place that the move then
 * refuses to replace.
 */
#include "shell/edition_folder.h"

#include "platform/file_reader.h"
#include "platform/message_box.h"
#include "shell/config_ini.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {
namespace {

constexpr std::string_view kDefFileName = "def.txt";
// What moves before def.txt.
constexpr std::array<std::string_view, 4> kSideFiles = {"Config.ini", "LAD.LAD", "RET.LAD", "x.txt"};

// lstat looks at the entry itself, so a symbolic link does not count as regular and is not moved.
bool IsRegularEntry(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Renames from to to unless to exists (errno EEXIST then).
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors lead to the fallback; others, such as EEXIST, stay in errno for the
    // caller. link fails with EEXIST too when the new name is taken, so the fallback replaces
    // nothing either.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a second name, then the first one goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0 || errno == ENOENT;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". With a trailing slash the result would be
// the folder itself, so the path must come without one.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool EditionOfLayoutLine(std::string_view firstLine, Edition& edition) {
    if (firstLine.find("VERSION") == std::string_view::npos) return false;
    std::string rest(firstLine);
    // "VERSION-1.5.7" becomes "1.5.7", with '5' at index 2; "VERSION-1.1.21" leaves '1' there.
    for (size_t at; (at = rest.find("VERSION-")) != std::string::npos;) rest.erase(at, 8);
    if (rest.size() < 3) return false;
    if (rest[2] == '5') {
        edition = Edition::Telvik;
        return true;
    }
    if (rest[2] == '1') {
        edition = Edition::Mardun;
        return true;
    }
    return false;
}

bool DefFileEdition(const std::string& folder, Edition& edition) {
    const std::string path = folder + "/" + std::string(kDefFileName);
    // Only the first line is wanted; a link in def.txt's place is not followed.
    std::string head;
    if (ReadRegularFile(path, head, {128, BeyondBound::Cut, false}) || head.empty()) return false;
    std::string_view line(head);
    line = line.substr(0, line.find_first_of("\r\n"));
    return EditionOfLayoutLine(line, edition);
}

bool TakeOverSharedFiles(const std::string& shared, const std::string& own) {
    Edition writer{};
    if (shared.empty() || own.empty() || !DefFileEdition(shared, writer) || writer != Series().edition) return true;
    bool whole = true;
    auto move = [&](std::string_view name) {
        const std::string from = shared + "/" + std::string(name);
        const std::string to = own + "/" + std::string(name);
        // A side file that is absent or already present in own is no failure, so def.txt may still
        // follow.
        if (!IsRegularEntry(from) || MoveWithoutReplacing(from, to) || errno == EEXIST) return;
        whole = false;
        MsgBox("The file " + from + " of an earlier version could not be moved to " + own + " (" +
                   std::strerror(errno) + "). It stays where it is; the program starts without it.",
               MsgButtons::Ok, MsgIcon::Exclamation, "Lumora");
    };
    for (std::string_view name : kSideFiles) move(name);
    if (whole) move(kDefFileName);
    SyncFolder(own);
    SyncFolder(shared);
    return whole;
}

void PrepareProgramFolder(const std::string& own, const std::string& executableFolder) {
    const std::string shared = FolderOf(own);
    TakeOverSharedFiles(shared, own);
    Edition writer{};
    if (!DefFileEdition(shared, writer) && IsRegularEntry(shared + "/" + std::string(kConfigFileName))) {
        SeedConfigIni(own, shared);
        return;
    }
    // The shared folder's Config.ini belongs to the edition that wrote def.txt beside it.
    SeedConfigIni(own, executableFolder == shared ? std::string() : executableFolder);
}

}  // namespace lumora
