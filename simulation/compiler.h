// The compiler: turns the rungs of gintLadderCells into the flat series/parallel tables of
// CompiledNetwork and the coil tables, which the PC scan evaluates; the operand index of a
// contact cell; and the diagnostic table dump "x.txt".
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

// The operand index of the contact whose element-code cell is `cell` (number in cell + 1):
// NO or NC base + element offset; 255 for a joining link; 0 for any other code or a cell
// outside the ladder.
int16_t GetOperandIndex(int cell);

// Every coil-table entry to 255.
void ClearCoilTables();

// The folder into which the compiler writes "x.txt" (the program folder; set at start-up).
extern std::string gstrCompilerDumpFolder;
// Writes the compiled tables to <folder>/x.txt, replacing an older file; silent on failure.
void DumpCompiledTables(const std::string& folder);
void DumpCompiledTables();

// The compile chain: true when every step passed and all tables are filled; a failing step
// shows its message box, writes "x.txt" and gives false.
bool CompileProgram();

// The rung-block count of the device simulator command: splits the rungs into networks by
// the compiler's rule, without a message; writes "x.txt" when there is none.
int16_t FindNumBlocksUsed();

// The steps, in calling order (the checking steps return false when they failed).
bool FindIllegalConnections();
bool SplitNetworks();
void ClearOr1Tables();
bool BuildOr1Groups();
void ClearAnd1Tables();
bool BuildAnd1Terms();
void ClearOr2Tables();
bool BuildOr2Groups();
void ClearAnd2Tables();
bool BuildAnd2Terms();
void ClearOr3Tables();
bool BuildOr3Groups();
void MapCoilsToGroups();

}  // namespace lumora
