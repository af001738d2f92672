// The lock of the open program file and the names of its side files.
//
// A program file /jobs/pump.lx4 is locked by an exclusive flock on its lock file, the hidden
// file /jobs/.pump.lx4.temp, held open while the program is open: a second copy of the
// program (or a second open in this one) is refused, and the system drops the lock when the
// process ends, however it ends. The lock file stays empty; it is opened without following a
// link and without truncating.
//
// Side files of a program: /jobs/pump.ret and the simulator data file /jobs/.pump.LAD (hidden
// by its leading dot); a program without a path uses LAD.LAD in the program folder.
#pragma once

#include <string>

namespace lumora {

// The program folder (where Config.ini and LAD.LAD live), set at start-up.
extern std::string gstrProgramFolder;

// Open descriptors of the locks: entry 0 the current program's, entry 1 one being taken; -1 none.
extern int gintLockFiles[2];

// Takes the lock of `path` into entry 1. False for an empty path, or when the lock file
// cannot be opened or another holder has it; nothing is shown, LastLockError says why.
bool LockProgramFile(const std::string& path);
// Takes the lock of `path` directly into entry 0; false when it cannot.
bool LockCommandLineFile(const std::string& path);

// Why the last lock was not taken: kLockHeldElsewhere when another holder (another copy of the
// program, or this one) has it, else the system's error number of the lock file's open (a
// folder the user may not write, a read-only file system ...); 0 after a lock was taken.
inline constexpr int kLockHeldElsewhere = -1;
// The lock file's name is taken by something that is not a regular file (a FIFO, a folder ...).
inline constexpr int kLockNotRegularFile = -2;
int LastLockError();
// Makes the lock in entry 1 the current program's lock (entry 0); entry 1 is then free.
void TakeOverProgramLock();
// Releases the current program's lock: removes the lock file and closes entry 0, then deletes
// the ".ret" and the ".LAD" side file. Every step is tried even when an earlier file is
// missing. A path without one of the edition's project extensions has no side files.
void ReleaseProgramFile(const std::string& path);

// The name of the lock file of a program path: the folder, then "." + file name + ".temp" (no
// second dot for a hidden name); a name too long for that in its folder is fitted as
// FittedSideFileName does, so that every file that can be opened can be locked.
std::string LockFileName(const std::string& path);
// The ".ret" side file: the file name's extension replaced by ".ret"; empty without a
// project extension of this edition.
std::string RetentiveFileName(const std::string& path);
// The simulator data file of a program: the file name's extension (only in the last path
// component) replaced by ".LAD", hidden behind a leading dot (fitted to the folder's name
// limit as the lock's name is); program folder + "/LAD.LAD" for an empty path.
std::string GetImageFileName(const std::string& path);

// True when the file name (the last path component) begins with ".".
bool IsHiddenFileName(const std::string& path);

}  // namespace lumora
