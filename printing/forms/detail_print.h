// Program In Detail: the ladder window laid out for printing (heading, ladder, footer panel),
// the Print Pages dialog, then one captured sheet for each chosen block of ten rungs, scaled to
// the landscape page; the editing layout and the first visible rung come back afterwards.
#pragma once

#include <QRect>

#include <cstdint>

namespace lumora {

class QtPrinterObject;
class print_pages_form;

// -1 while the pages print: the ladder's scroll handler then selects no cell.
extern bool& gblnPrintingDetail;

// What SetPrintLayout saves before it changes the ladder window and puts back afterwards.
struct PrintLayoutState {
    int16_t paletteVisible = 0, errorsVisible = 0, toolbarVisible = 0;
    int16_t gridTop = 0, gridLeft = 0, footerTop = 0, footerLeft = 0;
    int16_t firstRung = 0;
    QRect ladderFrame;  // where the ladder window stood
};

void PrintProgramDetail();
// Prints the pages chosen in the dialog on the printer that is set up, then ends the document.
void PrintDetailPages(QtPrinterObject& printer, print_pages_form& pages);
// true: the print layout; false: the editing layout again. True on success.
bool SetPrintLayout(bool enter);

}  // namespace lumora
