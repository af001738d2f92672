// The printer set-up step that every print command runs first, over the platform's printers:
// the windows layer installs a PrinterPlatform (the system's print queues, the print dialog,
// the printer object); tests install their own.
#pragma once

#include <functional>

#include "printing/print_target.h"

namespace lumora {

enum class SetupAnswer { Accepted, Cancelled };

class PrinterPlatform {
public:
    virtual ~PrinterPlatform() = default;
    // How many printers the system offers (the printers collection).
    virtual int PrinterCount() = 0;
    // The print set-up dialog; throws std::exception for a failure other than a cancel (a PDF
    // file that cannot be written, for example) with a text for the user.
    virtual SetupAnswer ShowSetupDialog() = 0;
    // The printer object the dialog chose; a document starts with its first output.
    virtual PrintTarget& Printer() = 0;
};

// Installs a platform; returns the previous one. nullptr: no printing.
PrinterPlatform* SetPrinterPlatform(PrinterPlatform* platform);
PrinterPlatform* CurrentPrinterPlatform();

// SetUpPrinter: true when printing may go on; `printer` then holds the printer, in the
// requested orientation (kPortrait, kLandscape) with the font "Arial". No printer: message
// 4209; a cancelled dialog: false without a message; any other failure: its text in a
// critical box.
bool SetUpPrinter(PrintTarget*& printer, int orientation);

// "Nothing to Print! " (message 4208, exclamation, title "Lumora").
void ShowNothingToPrint();

// Ends the document after a failure in a printout and shows the failure's text (critical
// icon, title "Lumora"); a second failure while ending is not shown on top of it.
void EndDocAfterError(PrintTarget* printer, const char* what);

// A text printout of a program with used rungs: "Nothing to Print! " when it has none, else
// the printer set up in portrait, `sections` printed and the document ended (a failure on the
// way ends the document and is shown).
void PrintTextPrintout(const std::function<void(PrintTarget&)>& sections);

}  // namespace lumora
