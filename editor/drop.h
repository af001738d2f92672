// Opening a program by dropping a file on the ladder window.
#pragma once

#include <string>
#include <vector>

namespace lumora {

// Whether a file name ends, exactly, in one of this edition's project extensions.
bool IsDroppableProgramName(const std::string& name);
// A drop: the first file of the list is handed to File > Open's pending-file route (the hook
// openDroppedProgram sets the pending file and its flag and opens it without the dialog);
// another name gets message 4302. A drop without a file list does nothing.
void ProgramFileDropped(const std::vector<std::string>& files);

}  // namespace lumora
