// The one writer of files that hold the user's work or settings (project files, Config.ini,
// def.txt): the bytes go to a fresh hidden file in the target's folder, are flushed and synced
// to the disk, the file is renamed over the target and the folder is synced, so that after a
// power cut the target holds either the old or the new contents, never a part. The new file
// keeps the permissions of the one it replaces. A failure leaves the old file as it was.
//
// Working files that are rewritten all the time (undo snapshots) take the fast form: the same
// replacement without the syncs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace lumora {

enum class Durability { Synced, Fast };

// Replaces `path` with `bytes`. Returns an empty error code on success. A target the user may
// not write is refused with EACCES and left as it is: the rename would replace it whatever its
// mode says.
std::error_code WriteFileReplacing(const std::string& path, std::string_view bytes,
                                   Durability durability = Durability::Synced);

// Writes `bytes` as the new file `path` in the same way, where no file of that name exists; an
// existing one (even one made while the bytes were written) is kept and gives EEXIST.
std::error_code WriteNewFile(const std::string& path, std::string_view bytes);

// The text of every box that tells of a file that was not written: the system's text of the
// error, then the file's path and that it was not saved (a project file) or not written (any
// other file), in the user's language.
enum class NotWritten { Saved, Written };
std::string FileNotWrittenText(const std::string& path, const std::string& errorText,
                               NotWritten what = NotWritten::Written);
std::string FileNotWrittenText(const std::string& path, std::error_code error, NotWritten what = NotWritten::Written);

// The longest file name the folder takes, in bytes (255 where the system does not say).
size_t FileNameLimit(const std::string& folder);

// The name of a side file of the file `name`: lead + name + tail where that fits within `limit`
// bytes. A longer one keeps the name's beginning, cut between characters, and gives the rest as
// "~" and sixteen hex digits of a hash of the whole name before the tail: every name gets a side
// file that the folder takes, and two names that share their beginning keep names of their own.
std::string FittedSideFileName(std::string_view lead, const std::string& name, std::string_view tail, size_t limit);

// The temporary file is hidden, named after the target and never longer than the target's lock
// file name, and fits the folder's name limit as that does. A save first removes what a killed writer left of its target; the program does
// the same when it opens a project file. Only this writer's names for that target are touched,
// and only while no writer holds them.
void RemoveStaleTemporaryFiles(const std::string& path);

// The file a path names, with every link and relative step resolved, so that a program opened
// through a link locks, saves and shows the file itself. The path as given where it names no
// existing regular file.
std::string ResolvedFilePath(const std::string& path);

// A path taken from the folder the program was started in when it is relative, byte for byte
// (a file name need not be valid UTF-8); the path as given where it is empty or absolute.
std::string AbsoluteFilePath(const std::string& path);

// For tests: the steps of a replacement where a fault can be injected, and the injector (it
// returns the errno to fail the step with, or 0). nullptr removes it.
enum class DurableStep { Create, Write, SyncFile, Close, Rename, SyncFolder };
using DurableFaultInjector = int (*)(DurableStep step);
void SetDurableFaultInjector(DurableFaultInjector injector);

}  // namespace lumora
