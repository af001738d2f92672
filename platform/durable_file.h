// The one writer of files that hold the user's work or settings (project files, Config.ini,
// def.txt): the bytes go to a fresh hidden file in the target's folder, are flushed and synced
// to the disk, the file is renamed over the target and the folder is synced, so that after a
// power cut the target holds either the old or the new contents, never a part. The new file
// keeps the permissions of the one it replaces. A failure leaves the old file as it was.
//
// Working files that are rewritten all the time (undo snapshots) take the fast form: the same
// replacement without the syncs.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace lumora {

enum class Durability { Synced, Fast };

// Replaces `path` with `bytes`. Returns an empty error code on success.
std::error_code WriteFileReplacing(const std::string& path, std::string_view bytes,
                                   Durability durability = Durability::Synced);

// The temporary file is hidden, named after the target and never longer than the target's lock
// file name. A save first removes what a killed writer left of its target; the program does
// the same when it opens a project file. Only this writer's names for that target are touched,
// and only while no writer holds them.
void RemoveStaleTemporaryFiles(const std::string& path);

// The file a path names, with every link and relative step resolved, so that a program opened
// through a link locks, saves and shows the file itself. The path as given where it names no
// existing regular file.
std::string ResolvedFilePath(const std::string& path);

// For tests: the steps of a replacement where a fault can be injected, and the injector (it
// returns the errno to fail the step with, or 0). nullptr removes it.
enum class DurableStep { Create, Write, SyncFile, Close, Rename, SyncFolder };
using DurableFaultInjector = int (*)(DurableStep step);
void SetDurableFaultInjector(DurableFaultInjector injector);

}  // namespace lumora
