/*
 * Draws the whole ladder dot by dot from a glyph table, then prints the project texts below it.
 * PrintProgramShort sets up the printer, loads the glyphs and ends the document; PrintShortSheet
 * walks the rungs and calls PlotGlyph for each character cell. PlotGlyph reports its own errors
 * and returns false, which stops the sheet.
 */
#include "printing/short_printout.h"

#include "model/file_lock.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "printing/glyphs.h"
#include "printing/line_printer.h"
#include "printing/printer_setup.h"

#include "platform/folders.h"

#include <cstdio>
#include <exception>

namespace lumora {

std::string GlyphFilePath() { return ShippedFilePath(gstrProgramFolder, "pascii2.txt"); }

bool PlotGlyph(int column, int row, int code, PrintTarget& printer, const std::vector<int16_t>& glyphs) {
    try {
        printer.SetDrawWidth(kDotWidth);
        // Glyphs lie one after another in the table: at 84 dots each, code 2 takes entries 168 to
        // 251.
        const long first = static_cast<long>(kGlyphDots) * code;
        // Checks the whole glyph before the first dot. The exception is caught below, shown, and
        // turned into false.
        if (code < 0 || first + kGlyphDots > static_cast<long>(glyphs.size()))
            throw std::out_of_range("Subscript out of range");
        long i = first;
        for (int r = 0; r < kGlyphRows; ++r)
            for (int d = 0; d < kGlyphColumns; ++d, ++i)
                if (glyphs[static_cast<std::size_t>(i)] != 0)
                    printer.PSet(kSheetLeft + kDotStep * (d + kGlyphColumns * column),
                                 kSheetTop + kDotStep * (r + kGlyphRows * row));
        return true;
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
    }
    return false;
}

void PrintShortSheet(PrintTarget& printer, const std::vector<int16_t>& glyphs) {
    // Ends all the loops at the first failure, so the user sees one message and not one for each
    // remaining cell.
    bool ok = true;
    for (int j = 0; j < 5 && ok; ++j) {
        for (int k = 0; k < 50 && ok; ++k) {
            // Rungs run down a column first: j = 1, k = 0 is rung 50, printed as "051" from
            // character column 18.
            const int rung = 50 * j + k;
            const int c = 18 * j;
            char number[8];
            std::snprintf(number, sizeof number, "%03d", rung + 1);
            for (int n = 0; n < 3 && ok; ++n) ok = PlotGlyph(c + n, k, number[n], printer, glyphs);
            ok = ok && PlotGlyph(c + 3, k, kEmptyCell, printer, glyphs);
            for (int cell = 0; cell < kRungCells && ok; ++cell)
                ok = PlotGlyph(c + 4 + cell, k, gintLadderCells[CellIndex(rung, cell)], printer, glyphs);
        }
    }
    if (!ok) return;
    // Row 66 lies below the rungs, which take rows 0 to 49.
    for (int column = 0; column < 80; ++column)
        if (!PlotGlyph(column, 66, kJoiningLink, printer, glyphs)) return;
    // The first (empty) line ends the line of the rule's last dot.
    printer.PrintLine("");
    printer.PrintLine("                Page       : 1");
    printer.PrintLine("");
    printer.PrintLine("                Project    : " + gstrProjectInfo[0]);
    printer.PrintLine("                Author     : " + gstrProjectInfo[1]);
    printer.PrintLine("                Approved by: " + gstrProjectInfo[3]);
    printer.PrintLine("                Version    : " + gstrProjectInfo[2] +
                      "                Date       : " + gstrProjectInfo[4]);
    for (const std::string& line : WrapLongLine("                File Name    : " + gstrProgramPath, "\t\t\t"))
        printer.PrintLine(line);
}

void PrintProgramShort() {
    PrintTarget* printer = nullptr;
    if (!SetUpPrinter(printer, kPortrait)) return;
    try {
        std::vector<int16_t> glyphs;
        ReadGlyphFile(GlyphFilePath(), glyphs);
        PrintShortSheet(*printer, glyphs);
        printer->EndDoc();
    } catch (const PrinterError&) {
        try {
            printer->EndDoc();
        } catch (...) {}
    } catch (const std::exception& e) {
        EndDocAfterError(printer, e.what());
    }
}

}  // namespace lumora
