/*
 * Both ReadRegularFile overloads share one template, which opens the file through OpenRegularFile,
 * takes its size with fstat and then reads it in blocks of at most 64 KiB. The size from fstat
 * serves only the early refusal and the reservation; the bytes really read decide the outcome.
 * Where errno is still needed, it is saved before close, which may change it.
 */
#include "platform/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace lumora {
namespace {

class ReadCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "lumora.file"; }
    std::string message(int value) const override {
        return value == static_cast<int>(FileReadError::NotRegularFile) ? "Not a regular file" : "Unknown error";
    }
};

// An errno of 0 becomes EIO, because an error code of value 0 would read as success.
std::error_code Errno(int e) { return std::error_code(e ? e : EIO, std::generic_category()); }

template <class Bytes>
std::error_code ReadInto(const std::string& path, Bytes& bytes, const FileReadOptions& options) {
    bytes.clear();
    if (path.empty()) return Errno(ENOENT);
    bool notRegular = false;
    const int fd = OpenRegularFile(path, options.followLinks ? 0 : O_NOFOLLOW, notRegular);
    // notRegular is looked at before errno, which holds just EINVAL for a FIFO, socket or device.
    if (fd < 0) return notRegular ? make_error_code(FileReadError::NotRegularFile) : Errno(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int e = errno;
        ::close(fd);
        return Errno(e);
    }
    // A reported size of 0 does not end the work: the loop still reads to the end, as files under
    // /proc report 0 yet hold text.
    const size_t size = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    if (size > options.bound && options.beyond == BeyondBound::Refuse) {
        ::close(fd);
        return Errno(EFBIG);
    }
    // Refuse asks for one byte past the bound, to notice a file that grew after fstat: with a
    // bound of 10, wanted is 11, and an eleventh byte gives EFBIG below. At SIZE_MAX nothing is
    // added, as the sum would wrap to 0.
    const size_t wanted =
        options.beyond == BeyondBound::Cut ? options.bound : options.bound + (options.bound < SIZE_MAX);
    bytes.reserve(std::min(size, wanted) + 1);
    char buffer[64 * 1024];
    // A file that grows while it is read is still held to the bound.
    while (bytes.size() < wanted) {
        const size_t ask = std::min(sizeof buffer, wanted - bytes.size());
        const ssize_t n = ::read(fd, buffer, ask);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            bytes.clear();
            return Errno(e);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    // Only Refuse can get here, since Cut stops reading at the bound.
    if (bytes.size() > options.bound) {
        bytes.clear();
        return Errno(EFBIG);
    }
    return {};
}

}  // namespace

// Error categories are compared by address, so every code has to refer to this one object.
const std::error_category& FileReadCategory() {
    static const ReadCategory category;
    return category;
}

std::error_code make_error_code(FileReadError error) { return {static_cast<int>(error), FileReadCategory()}; }

int OpenRegularFile(const std::string& path, int extraFlags, bool& notRegular) {
    notRegular = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
        } else {
            notRegular = true;
            errno = EINVAL;
        }
        return -1;
    }
    // F_SETFL replaces the status flags as a set, so the current ones are read first and only
    // O_NONBLOCK is taken out.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::error_code ReadRegularFile(const std::string& path, std::string& bytes, const FileReadOptions& options) {
    return ReadInto(path, bytes, options);
}

std::error_code ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, const FileReadOptions& options) {
    return ReadInto(path, bytes, options);
}

}  // namespace lumora
