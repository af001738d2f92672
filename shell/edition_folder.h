// The program folder of each edition below the folder both programs share, and the files the
// programs once kept in that shared folder itself.
//
// Lumora(Telvik) keeps its Config.ini, def.txt, LAD.LAD, RET.LAD and x.txt in <shared>/Telvik,
// Lumora(Mardun) in <shared>/Mardun (SharedProgramFolder, shell/config_ini.h). Those files once
// lay in <shared> itself, where the two editions overwrote each other's. The first line of a
// def.txt there names the layout, and so the edition, that wrote it: that edition's next start
// moves the files into its own folder (TakeOverSharedFiles); the other edition starts as at a
// first start. A shared Config.ini without a def.txt beside it is of neither edition for sure,
// so each edition's first start takes a copy of it.
#pragma once

#include "editions/series.h"

#include <string>
#include <string_view>

namespace lumora {

// The edition whose layout a project file's first line names ("VERSION-1.5.7 : ..." is Telvik,
// "VERSION-1.1.21 : ..." Mardun, as the readers tell them apart); false for the oldest layout
// (no version line) and for a line of no known layout.
bool EditionOfLayoutLine(std::string_view firstLine, Edition& edition);

// The edition that wrote the def.txt of `folder`; false when there is none (or it is no regular
// file, cannot be read or names no edition).
bool DefFileEdition(const std::string& folder, Edition& edition);

// When def.txt of `shared` was written by the running edition: moves Config.ini, LAD.LAD,
// RET.LAD and x.txt of `shared` into `own`, then def.txt. Each move is one rename that never
// replaces a file already in `own` (the shared one then stays); def.txt goes last, so that a
// start cut short midway finds it still there and takes over the rest at the next start. A
// move that fails for another reason is shown in a box naming the file and the error, and
// def.txt then stays. True when nothing was left that should have moved.
bool TakeOverSharedFiles(const std::string& shared, const std::string& own);

// Readies the program folder `own` (EditionFolderIn of its shared folder) before Config.ini
// is read: TakeOverSharedFiles, then SeedConfigIni from the shared folder's Config.ini when
// that folder holds no def.txt of an edition, else from the Config.ini shipped in
// `executableFolder` (the default file when the shared folder is that folder, whose Config.ini
// the other edition wrote).
void PrepareProgramFolder(const std::string& own, const std::string& executableFolder);

}  // namespace lumora
