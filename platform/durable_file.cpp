#include "platform/durable_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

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

// The permissions a new file gets where there is no old one: 0666 less the umask.
mode_t DefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void SetDurableFaultInjector(DurableFaultInjector injector) { gInjector = injector; }

std::error_code WriteFileReplacing(const std::string& path, std::string_view bytes, Durability durability) {
    const std::string name = NameOf(path);
    if (path.empty() || name.empty() || name == "." || name == "..") return Error(EINVAL);
    const std::string folder = FolderOf(path);

    // A fresh hidden file beside the target, created exclusively: never an existing file or link.
    // Names differ by process, by call and by clock; an exclusive create refuses any name taken.
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", (seed + 0x9E3779B9u * ++counter) & 0xFFFFFFu);
        temp = folder + "/." + name + ".tmp" + suffix;
        if (const int e = Fault(DurableStep::Create)) {
            errno = e;
            break;
        }
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Error(errno);

    auto fail = [&](int e) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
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
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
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

}  // namespace lumora
