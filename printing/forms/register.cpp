/*
 * Connects the printing commands of the menu to the code that carries them out. The four printouts
 * go through one helper that makes sure a printer platform is installed before the printout
 * starts, while the footer command goes straight to the ladder window.
 */
#include "printing/forms/register.h"

#include "editor/forms/form1.h"
#include "platform/commands.h"
#include "printing/comments_printout.h"
#include "printing/forms/detail_print.h"
#include "printing/forms/printer_adapter.h"
#include "printing/parameters_printout.h"
#include "printing/printer_setup.h"
#include "printing/short_printout.h"

#include <functional>

namespace lumora {
namespace {

// The printer platform joins at the first print: the printer object needs the application.
void Printout(void (*print)()) {
    // A platform that is already set is kept, so one installed earlier stays in use.
    if (!CurrentPrinterPlatform()) InstallQtPrinterPlatform();
    print();
}

}  // namespace

void RegisterPrintingWindows() {
    SetCommandHandler(Command::mnuFilePrintShort, std::function<void()>([] { Printout(&PrintProgramShort); }));
    SetCommandHandler(Command::mnuFilePrintDetail, std::function<void()>([] { Printout(&PrintProgramDetail); }));
    SetCommandHandler(Command::mnuPrintParameters, std::function<void()>([] { Printout(&PrintParameters); }));
    SetCommandHandler(Command::mnuPrintComments, std::function<void()>([] { Printout(&PrintCommentList); }));
    SetCommandHandler(Command::mnuEditPrintFooter, std::function<void()>([] {
                          // Without a ladder window the command does nothing.
                          if (Form1* ladder = Form1::Instance()) ladder->ShowFooter();
                      }));
}

}  // namespace lumora
