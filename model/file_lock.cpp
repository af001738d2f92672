#include "model/file_lock.h"

#include "editions/series.h"
#include "platform/durable_file.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {

std::string gstrProgramFolder = ".";
int gintLockFiles[2] = {-1, -1};

namespace {

// The lock file each entry of gintLockFiles holds, so that a release removes only its own.
std::string gLockedNames[2];
int gLastLockError = 0;

size_t NameStart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Folder part (with its trailing slash) and file name of a path.
std::string FolderOf(const std::string& path) { return path.substr(0, NameStart(path)); }
std::string NameOf(const std::string& path) { return path.substr(NameStart(path)); }

// The position of the extension's dot in the last path component, or npos.
size_t ExtensionDot(const std::string& path) {
    const size_t start = NameStart(path);
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < start) return std::string::npos;
    return dot;
}

bool HasProjectExtension(const std::string& path) {
    const size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return false;
    const std::string_view ext(path.c_str() + dot);
    if (ext == ".lx2" || ext == ".lx3") return true;
    return ext == ".lx4" && IsTelvik();
}

void CloseEntry(int entry) {
    if (gintLockFiles[entry] >= 0) ::close(gintLockFiles[entry]);
    gintLockFiles[entry] = -1;
    gLockedNames[entry].clear();
}

// Opens and locks the lock file; -1 when it cannot be had, with gLastLockError saying why.
int TakeLock(const std::string& lockName) {
    gLastLockError = kLockHeldElsewhere;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Without waiting: a FIFO in the lock file's place must not hold the program.
        const int fd =
            ::open(lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            gLastLockError = errno ? errno : EIO;
            return -1;
        }
        struct stat kind {};
        if (::fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode)) {
            ::close(fd);
            gLastLockError = kLockNotRegularFile;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            gLastLockError = e == EWOULDBLOCK ? kLockHeldElsewhere : e;
            return -1;
        }
        // A holder that was releasing may have removed the file between our open and our
        // lock: then the lock is on a file nobody else will see, and the name is tried again.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(lockName.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            gLastLockError = 0;
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

bool LockInto(int entry, const std::string& path) {
    if (path.empty()) {
        gLastLockError = ENOENT;
        return false;
    }
    const std::string lockName = LockFileName(path);
    const int fd = TakeLock(lockName);
    if (fd < 0) return false;
    CloseEntry(entry);
    gintLockFiles[entry] = fd;
    gLockedNames[entry] = lockName;
    return true;
}

}  // namespace

std::string LockFileName(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    const bool hidden = !name.empty() && name[0] == '.';
    return folder + FittedSideFileName(hidden ? "" : ".", name, ".temp", FileNameLimit(folder));
}

int LastLockError() { return gLastLockError; }

std::string RetentiveFileName(const std::string& path) {
    if (!HasProjectExtension(path)) return {};
    return path.substr(0, ExtensionDot(path)) + ".ret";
}

std::string GetImageFileName(const std::string& path) {
    if (path.empty()) {
        std::string folder = gstrProgramFolder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder + "LAD.LAD";
    }
    const size_t dot = ExtensionDot(path);
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    const std::string folder = FolderOf(stem);
    const std::string name = NameOf(stem);
    const bool hidden = !name.empty() && name[0] == '.';
    return folder + FittedSideFileName(hidden ? "" : ".", name, ".LAD", FileNameLimit(folder));
}

bool IsHiddenFileName(const std::string& path) {
    const std::string name = NameOf(path);
    return !name.empty() && name[0] == '.';
}

bool LockProgramFile(const std::string& path) { return LockInto(1, path); }

bool LockCommandLineFile(const std::string& path) { return LockInto(0, path); }

void TakeOverProgramLock() {
    if (gintLockFiles[1] < 0) return;
    CloseEntry(0);
    gintLockFiles[0] = gintLockFiles[1];
    gLockedNames[0] = gLockedNames[1];
    gintLockFiles[1] = -1;
    gLockedNames[1].clear();
}

void ReleaseProgramFile(const std::string& path) {
    if (path.empty()) return;
    // The lock file is removed only while this process holds it, before the lock is let go,
    // so that a lock another copy takes afterwards is never removed under it.
    if (gintLockFiles[0] >= 0 && gLockedNames[0] == LockFileName(path)) ::unlink(gLockedNames[0].c_str());
    CloseEntry(0);
    if (!HasProjectExtension(path)) return;
    ::unlink(RetentiveFileName(path).c_str());
    ::unlink(GetImageFileName(path).c_str());
}

}  // namespace lumora
