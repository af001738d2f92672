/*
 * Lets the link compile the program and read the error kinds through an installed service instead
 * of calling the compiler itself.
 */
#include "simulation/link_services.h"

#include "link/device_gates.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"

#include <string>
#include <vector>

namespace lumora {

void ConnectCompilerToLink() {
    struct CheckerCompile final : ProgramCompileService {
        // Without the lumora:: qualifier the call would find this method and recurse without end.
        bool CompileProgram() override { return lumora::CompileProgram(); }
        std::vector<std::string> ErrorListKinds() override {
            std::vector<std::string> kinds;
            kinds.reserve(gErrorRows.size());
            for (const ErrorRow& row : gErrorRows) kinds.push_back(row.severity);
            return kinds;
        }
    };
    // Static, so the installed address stays valid after the return.
    static CheckerCompile compile;
    ProgramCompileSlot().Install(&compile);
}

}  // namespace lumora
