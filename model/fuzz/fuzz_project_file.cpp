// Reads arbitrary bytes as a project file in both editions. A file that reads must write
// back a file that reads to the same text again; anything else aborts.
#include "editions/series.h"
#include "model/program_model.h"
#include "model/project_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace lumora;

namespace {

ProgramModel& Fresh() {
    static ProgramModel model;
    NewProgramTables(model);
    model.gintModel = 1;
    return model;
}

void ReadIn(Edition edition, std::string_view bytes) {
    SelectEdition(edition);
    static ProgramModel first, second;
    first = Fresh();
    if (!ReadProgramText(bytes, first, false)) return;
    const std::string written = ProgramFileText(first);
    second = Fresh();
    if (!ReadProgramText(written, second, false)) std::abort();
    if (ProgramFileText(second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadIn(Edition::Telvik, bytes);
    ReadIn(Edition::Mardun, bytes);
    return 0;
}
