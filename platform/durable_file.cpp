#include "platform/durable_file.h"

#include "strings/string_table.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <chrono>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace lumora {
namespace {

DurableFaultInjector gInjector = nullptr;

int Fault(DurableStep step) { return gInjector ? gInjector(step) : 0; }

std::error_code Error(int e) { return std::error_code(e ? e : EIO, std::generic_category()); }

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The temporary file of a target is named like the target's lock file and never longer: a dot,
// the name, "~" and hex digits, four of them, or three for a name that is already hidden (its
// lock adds no dot). A name too long for that is fitted as the lock's is. So every file whose
// lock can be made can also be saved in place.
size_t TemporaryDigits(const std::string& name) { return name[0] == '.' ? 3 : 4; }
std::string TemporaryPrefix(const std::string& name, size_t limit) {
    const size_t digits = TemporaryDigits(name);
    return FittedSideFileName(".", name, "~", limit > digits ? limit - digits : 0);
}

bool HexDigits(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// True when `entry` is a name this writer gives the temporary files of `name`: the present
// form, or the earlier one (a dot, the name, ".tmp" and six hex digits).
bool IsTemporaryNameOf(const std::string& entry, const std::string& name, size_t limit) {
    const std::string prefix = TemporaryPrefix(name, limit);
    if (entry.size() == prefix.size() + TemporaryDigits(name) && entry.compare(0, prefix.size(), prefix) == 0)
        return HexDigits(std::string_view(entry).substr(prefix.size()));
    const std::string earlier = "." + name + ".tmp";
    if (entry.size() == earlier.size() + 6 && entry.compare(0, earlier.size(), earlier) == 0)
        return HexDigits(std::string_view(entry).substr(earlier.size()));
    return false;
}

// Removes one temporary file when no writer holds it: a writer keeps its file locked from its
// creation to its rename, and the system drops the lock of a writer that was killed.
void RemoveIfStale(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(file.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(file.c_str());
    ::close(fd);
}

// The permissions a new file gets where there is no old one: 0666 less the umask.
mode_t DefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// FNV-1a, 64 bits: the same name gives the same digits in every process.
uint64_t NameHash(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

size_t FileNameLimit(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : 255;
}

std::string FittedSideFileName(std::string_view lead, const std::string& name, std::string_view tail, size_t limit) {
    std::string fitted;
    fitted.reserve(std::min(limit, lead.size() + name.size() + tail.size()));
    fitted.append(lead);
    if (lead.size() + name.size() + tail.size() <= limit) {
        fitted.append(name);
        fitted.append(tail);
        return fitted;
    }
    char digits[20];
    std::snprintf(digits, sizeof digits, "~%016llx", static_cast<unsigned long long>(NameHash(name)));
    const size_t fixed = lead.size() + std::strlen(digits) + tail.size();
    size_t keep = limit > fixed ? std::min(limit - fixed, name.size()) : 0;
    // Not inside a UTF-8 sequence: back to the start of the character the cut falls in.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    fitted.append(name, 0, keep);
    fitted.append(digits);
    fitted.append(tail);
    return fitted;
}

void SetDurableFaultInjector(DurableFaultInjector injector) { gInjector = injector; }

std::string FileNotWrittenText(const std::string& path, const std::string& errorText, NotWritten what) {
    const bool saved = what == NotWritten::Saved;
    std::string tail;
    if (gintLanguageBase == kLanguagePortuguese) {
        tail = "O arquivo " + path + (saved ? " não foi salvo." : " não foi gravado.");
    } else if (gintLanguageBase == kLanguagePolish) {
        tail = "Plik " + path + " nie został zapisany.";
    } else if (gintLanguageBase == kLanguageSpanish) {
        tail = "El archivo " + path + (saved ? " no se ha guardado." : " no se ha escrito.");
    } else {
        tail = "The file " + path + (saved ? " was not saved." : " was not written.");
    }
    if (errorText.empty()) return tail;
    return errorText + "\r\n\r\n" + tail;
}

std::string FileNotWrittenText(const std::string& path, std::error_code error, NotWritten what) {
    return FileNotWrittenText(path, error ? error.message() : std::string(), what);
}

std::string ResolvedFilePath(const std::string& path) {
    if (path.empty()) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved(real);
    std::free(real);
    struct stat st {};
    return ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? resolved : path;
}

std::string AbsoluteFilePath(const std::string& path) {
    if (path.empty()) return path;
    std::string absolute;
    if (path.front() != '/') {
        char* folder = ::getcwd(nullptr, 0);
        if (!folder) return path;
        absolute = folder;
        std::free(folder);
        absolute += '/';
    }
    absolute += path;
    // "." steps, ".." steps and doubled slashes go, as the name is written, not as links resolve.
    std::vector<std::string> steps;
    for (size_t at = 0; at <= absolute.size();) {
        size_t end = absolute.find('/', at);
        if (end == std::string::npos) end = absolute.size();
        const std::string step = absolute.substr(at, end - at);
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        at = end + 1;
    }
    std::string clean;
    for (const std::string& step : steps) clean += "/" + step;
    return clean.empty() ? "/" : clean;
}

void RemoveStaleTemporaryFiles(const std::string& path) {
    const std::string name = NameOf(path);
    if (path.empty() || name.empty() || name == "." || name == "..") return;
    const std::string folder = FolderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const size_t limit = FileNameLimit(folder);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryNameOf(entry->d_name, name, limit)) stale.push_back(folder + "/" + entry->d_name);
    ::closedir(dir);
    for (const std::string& file : stale) RemoveIfStale(file);
}

namespace {

enum class Existing { Replace, Keep };

std::error_code WriteWholeFile(const std::string& path, std::string_view bytes, Durability durability,
                               Existing existing) {
    const std::string name = NameOf(path);
    if (path.empty() || name.empty() || name == "." || name == "..") return Error(EINVAL);
    const std::string folder = FolderOf(path);

    // A target the user may not write stays as it is (root may write any).
    struct stat target {};
    if (existing == Existing::Keep && ::lstat(path.c_str(), &target) == 0) return Error(EEXIST);
    if (::lstat(path.c_str(), &target) == 0 && !S_ISLNK(target.st_mode) &&
        ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        return Error(errno);

    // What a writer that was killed left of this target goes first.
    RemoveStaleTemporaryFiles(path);

    // A fresh hidden file beside the target, created exclusively: never an existing file or link.
    // Names differ by process, by call and by clock; an exclusive create refuses any name taken.
    // The file stays locked (through `held`) until it has its new name, so that no other writer
    // takes it for a stale one; a file another writer's clean-up has just locked is given up.
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned digits = static_cast<unsigned>(TemporaryDigits(name));
    const unsigned mask = (1u << (4 * digits)) - 1;
    const std::string prefix = TemporaryPrefix(name, FileNameLimit(folder));
    std::string temp;
    int fd = -1;
    int held = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%0*x", static_cast<int>(digits), (seed + 0x9E3779B9u * ++counter) & mask);
        temp = folder + "/" + prefix + suffix;
        if (const int e = Fault(DurableStep::Create)) {
            errno = e;
            break;
        }
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST) break;
            continue;
        }
        held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0) break;
        const int e = held < 0 ? errno : EEXIST;
        if (held >= 0) ::close(held);
        ::close(fd);
        fd = held = -1;
        errno = e;
        if (e != EEXIST) break;
    }
    if (fd < 0) return Error(errno);

    auto fail = [&](int e) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        ::close(held);
        return Error(e);
    };

    if (const int e = Fault(DurableStep::Write)) return fail(e);
    if (!WriteAll(fd, bytes)) return fail(errno);
    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : DefaultMode();
    ::fchmod(fd, mode);
    if (durability == Durability::Synced) {
        if (const int e = Fault(DurableStep::SyncFile)) return fail(e);
        if (::fsync(fd) != 0) return fail(errno);
    }
    if (const int e = Fault(DurableStep::Close)) return fail(e);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (const int e = Fault(DurableStep::Rename)) return fail(e);
    if (existing == Existing::Replace) {
        if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    } else {
        // A link never replaces: a file made meanwhile under the target's name stays.
        if (::link(temp.c_str(), path.c_str()) != 0) return fail(errno);
        ::unlink(temp.c_str());
    }
    ::close(held);
    if (durability == Durability::Synced) {
        // The rename itself reaches the disk with the folder's entry.
        if (const int e = Fault(DurableStep::SyncFolder)) return Error(e);
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return Error(errno);
        const int synced = ::fsync(dir);
        const int e = errno;
        ::close(dir);
        if (synced != 0 && e != EINVAL) return Error(e);
    }
    return {};
}

}  // namespace

std::error_code WriteFileReplacing(const std::string& path, std::string_view bytes, Durability durability) {
    return WriteWholeFile(path, bytes, durability, Existing::Replace);
}

std::error_code WriteNewFile(const std::string& path, std::string_view bytes) {
    return WriteWholeFile(path, bytes, Durability::Synced, Existing::Keep);
}

}  // namespace lumora
