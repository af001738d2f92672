// What the link asks of the checker and compiler before it sends a program: the program
// compiled, and the kinds of the error list's rows.
#pragma once

namespace lumora {

// Installs the compile service of link/device_gates.h (the simulation's windows do, at
// registration).
void ConnectCompilerToLink();

}  // namespace lumora
