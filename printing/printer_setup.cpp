/*
 * Takes a print command from its first checks to the end of its document. A replaceable global
 * platform supplies the dialog and the printer; SetUpPrinter prepares that printer, and
 * PrintTextPrintout runs the caller's sections on it. Failures surface as exceptions and end here
 * in message boxes.
 */
#include "printing/printer_setup.h"

#include "editor/selection.h"
#include "platform/message_box.h"
#include "printing/print_target.h"
#include "strings/string_table.h"

#include <exception>

namespace lumora {
namespace {
// Not owned: the code here never deletes it, so the installer must keep it alive while it is
// installed and can put back the pointer it replaced.
PrinterPlatform* gPlatform = nullptr;

std::string TextOr(int number, const char* fallback) { return TryLoadText(number).value_or(fallback); }
}  // namespace

PrinterPlatform* SetPrinterPlatform(PrinterPlatform* platform) {
    PrinterPlatform* previous = gPlatform;
    gPlatform = platform;
    return previous;
}

PrinterPlatform* CurrentPrinterPlatform() { return gPlatform; }

bool SetUpPrinter(PrintTarget*& printer, int orientation) {
    // Cleared first, so the caller holds a null pointer after each way of returning false.
    printer = nullptr;
    try {
        if (!gPlatform || gPlatform->PrinterCount() == 0) {
            MsgBox(TextOr(4209, "No printer is available for printing. Add one from Control Panel."), MsgButtons::Ok,
                   MsgIcon::Exclamation, "Lumora");
            return false;
        }
        if (gPlatform->ShowSetupDialog() == SetupAnswer::Cancelled) return false;
        PrintTarget& chosen = gPlatform->Printer();
        if (chosen.Orientation() != orientation) chosen.SetOrientation(orientation);
        chosen.SetFontName("Arial");
        printer = &chosen;
        return true;
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
    }
    return false;
}

void ShowNothingToPrint() {
    MsgBox(TextOr(4208, "Nothing to Print! "), MsgButtons::Ok, MsgIcon::Exclamation, "Lumora");
}

void EndDocAfterError(PrintTarget* printer, const char* what) {
    if (printer) {
        try {
            printer->EndDoc();
        } catch (...) {}
    }
    MsgBox(what, MsgButtons::Ok, MsgIcon::Critical, "Lumora");
}

void PrintTextPrintout(const std::function<void(PrintTarget&)>& sections) {
    // Checked before the set-up, so an empty program brings up no dialog.
    if (CountUsedRungs() == 0) {
        ShowNothingToPrint();
        return;
    }
    PrintTarget* printer = nullptr;
    if (!SetUpPrinter(printer, kPortrait)) return;
    try {
        sections(*printer);
        printer->EndDoc();
    } catch (const std::exception& e) {
        EndDocAfterError(printer, e.what());
    }
}

}  // namespace lumora
