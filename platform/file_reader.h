// The one reader of whole files that the user or another program can put in the program's way
// (project files, def.txt, Config.ini, undo snapshots, the glyph file, firmware files, the
// simulator data file). The file is opened without waiting (a FIFO with no writer would hold
// the caller for good), without becoming the program's terminal, and closed on exec; what the
// descriptor names is then checked: anything but a regular file (a FIFO, socket, device or
// folder) is refused at once, before a byte is read, and so is a file larger than the
// caller's bound. Only then is it read, to its end or to the bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace lumora {

// What a file beyond the caller's bound gets: refused whole (EFBIG), or read to the bound.
enum class BeyondBound { Refuse, Cut };

struct FileReadOptions {
    size_t bound = std::numeric_limits<size_t>::max();
    BeyondBound beyond = BeyondBound::Refuse;
    bool followLinks = true;  // false: a link in the file's place is refused (ELOOP)
};

// The error of a path that names no regular file: a FIFO, a socket or a device ("Not a regular
// file"); a folder gives EISDIR as a folder's open for writing does.
enum class FileReadError { NotRegularFile = 1 };
const std::error_category& FileReadCategory();
std::error_code make_error_code(FileReadError error);

// Reads the whole file at `path` into `bytes`. Returns an empty error code on success; on
// failure `bytes` is empty and the code says why (the system's errno, or NotRegularFile).
std::error_code ReadRegularFile(const std::string& path, std::string& bytes, const FileReadOptions& options = {});
std::error_code ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                                const FileReadOptions& options = {});

// Opens `path` for reading as the reader does and gives the descriptor of a regular file
// (blocking again, so that reads wait as usual), or -1 with errno set; a file that is not
// regular gives -1 and `notRegular` true. For readers that seek or keep the file open.
int OpenRegularFile(const std::string& path, int extraFlags, bool& notRegular);

}  // namespace lumora

template <>
struct std::is_error_code_enum<lumora::FileReadError> : std::true_type {};
