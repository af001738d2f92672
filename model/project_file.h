// The project file: the program model written as plain text, and read back.
//
// Text form. Code page 1252 (model/cp1252.h), one item a line, every line ending in CR LF,
// the last one included; the reader also takes lines that end in LF alone. A number line is
// a fixed count of decimal numbers, each with one space before and one after it (an empty
// rung is " 128 " twelve times over). A text line holds one item as it is, without quotes
// or escapes; an empty item is an empty line.
//
// Line breaks inside text items. A rung comment's CR LF is written as the byte 0xFF and read
// back as CR LF (a lone CR or LF is written the same way, so that no rung comment can ever
// break its line). Every other text item (element comments, name, path, project strings)
// writes each CR LF, lone CR or lone LF as the byte 0x0B (vertical tab, a character that no
// text box lets the user type) and reads 0x0B back as CR LF, so the item stays on its line
// and every later line keeps its place. CR LF is the line break of texts in memory.
//
// Layouts. The Telvik build writes the layout "VERSION-1.5.7" (829 lines), the Mardun build
// "VERSION-1.1.21" (813 lines). The Telvik reader takes both and the oldest layout (no
// version line); the Mardun reader takes its own and the oldest. Which sections a layout
// holds, and the conversions of the older ones (Mardun timer modes, oldest counters and
// compare counters), follow the reader's table in project_file.cpp; a file of more than 693
// lines holds the compare counters, a shorter one does not.
//
// Reading is all or nothing: the file is read into a scratch copy of the current model (so
// that sections a layout lacks keep the values they had) and the copy is taken only when
// the whole read succeeded. A file that cannot be opened, is larger than
// kMaxProjectFileBytes, ends early, holds a token that is not a number where a number
// belongs, a number outside its field (a byte above 255, a cell outside -32768..32767, a
// device model outside this build's model table, a module flag other than 0 or 1) or a
// version line of an unknown layout is refused with "Unable to open file." and its path,
// and the current model stays as it was. Lines after the nine project strings are ignored.
//
// Comments longer than the program's boxes hold (the comment rule, model/comment_rule.h: a
// line break counts two) are cut to that length where they are read, never inside a line break,
// and the read says so with one warning: what is cut off is what no box could show or keep (the
// editors hold every comment they store to the same lengths), and an over-long comment then
// costs no more than a normal one. The file itself is unchanged until the program is saved.
// The project texts are read whole: the print footer keeps and prints a longer one. The stored name and path of def.txt are
// taken only when they can name a file (at most 255 and 4095 bytes).
//
// Writing goes to a hidden temporary file in the target's folder, which replaces the target
// only once it is complete; a failed write leaves the previous file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/program_model.h"
#include "model/text_lengths.h"
#include "platform/durable_file.h"

namespace lumora {

// The program's own version as major.minor.revision, set at start-up; written after the
// layout version in the first line of every project file.
extern std::string gstrAppVersion;

// The path of "def.txt" in the program folder, set at start-up (DefFilePathIn). Only a
// file read under exactly this path (case-sensitive) may hand over its stored name and path.
extern std::string gstrDefFilePath;
// The program folder + "/def.txt".
std::string DefFilePathIn(const std::string& programFolder);

inline constexpr std::size_t kMaxProjectFileBytes = 8u * 1024u * 1024u;
inline constexpr int kShortFileLineLimit = 693;  // files of more lines hold the compare counters

// The text of the project file of a model in this build's layout.
std::string ProgramFileText(const ProgramModel& model);

// Writes the current program (or the given model) to path through the durable writer (synced
// to the disk; undo snapshots take the fast form). On failure shows the error's text (OK
// button, title "Lumora") and returns false; the file that stood at path is unchanged.
// Neither touches gblnModified.
bool WriteProgramFile(const std::string& path);
bool WriteProgramFile(const std::string& path, const ProgramModel& model, Durability durability = Durability::Synced);

// Reads the project file at path into the current program, all or nothing (see above).
// On failure shows LoadText(4226) followed by the path (critical icon, application title)
// and returns false. On success shows TextCutsWarning when texts were cut (exclamation icon)
// and ends with the device-model hook (ApplyDeviceModel).
// Does not touch gblnModified.
bool ReadProgramFile(const std::string& path);

// How many texts of a read were cut to their boxes' lengths, by kind.
struct TextCuts {
    int rungComments = 0;
    int elementComments = 0;
    bool any() const { return rungComments + elementComments > 0; }
};

// The reader's core, without messages: reads the bytes of a project file into model in
// place. takeStoredNameAndPath: the file is def.txt, whose stored name and path are taken
// when the name is a bare file name and the path is absolute and ends in that name.
// On false, model holds a partial read; callers read into a scratch copy. cuts (if given)
// counts the texts that were held to their lengths.
bool ReadProgramText(std::string_view bytes, ProgramModel& model, bool takeStoredNameAndPath, TextCuts* cuts = nullptr);

// The warning of a read that cut texts: which kinds, how many, and to what length.
std::string TextCutsWarning(const TextCuts& cuts);

// Rewrites old element numbers in every ladder cell: 49..64 -> 210..225, else 10..24 -> 170..184.
void ConvertOldElementNumbers();
void ConvertOldElementNumbers(ProgramModel& model);

// Mardun build: whether a file's first line allows the read. A first line with "VERSION" is
// loadable only when, every "VERSION-" removed, its third character is "1"; a first line
// without "VERSION" is loadable; a file that cannot be read is not.
bool IsLoadableFileVersion(const std::string& path);

// The name conversion of frmMain.Save_File_BeforeSend: a program of an older file type is
// mailed as a file of this build's type beside it. For a name ending in "lx2" (Telvik also
// "lx3") the target changes the type of the name and of the path to "lx4" ("lx3" in the
// Mardun build) and notice holds the text to show with the information icon; otherwise the
// target is the current name and path and notice is empty. Only the final three characters
// change: folders and names that merely contain "lx2" stay as they are.
struct SendFileTarget {
    std::string path;
    std::string name;
    std::string notice;
};
SendFileTarget SendFileTargetOf(const std::string& programName, const std::string& programPath);

}  // namespace lumora
