// Glyph files from anywhere: the reader of "pascii2.txt" either gives a whole table or throws
// its error for the user, never crashes or reads outside the text, and a table it gives
// prints Program In Short without an error.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/program_model.h"
#include "platform/message_box.h"
#include "printing/glyphs.h"
#include "printing/short_printout.h"

namespace {

using namespace lumora;

// A printer that only counts what it is sent.
class CountingPrinter : public PrintTarget {
public:
    long points = 0, lines = 0;
    void PrintLine(std::string_view) override { ++lines; }
    void SetCurrentX(int) override {}
    void SetFontName(const std::string&) override {}
    int Orientation() const override { return kPortrait; }
    void SetOrientation(int) override {}
    void NewPage() override {}
    void EndDoc() override {}
    void SetDrawWidth(int) override {}
    void PSet(int, int) override { ++points; }
};

std::string ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-fuzz-glyphs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    return pattern + "/pascii2.txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<int16_t> table;
    try {
        ReadGlyphFile(path, table);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (table.size() != static_cast<size_t>(kGlyphTableSize)) __builtin_trap();
    TestResponder responder;
    CountingPrinter printer;
    PrintShortSheet(printer, table);
    // Every stored cell code has its glyph in a whole table.
    if (!responder.shown().empty() || printer.lines == 0) __builtin_trap();
    return 0;
}
