// A printing module of another version, for the program's check at load: it gives no printer.
#include "printing/forms/print_module.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT lumora::SystemPrinter* LumoraPrintModule(int /*programVersion*/, int* moduleVersion) {
    if (moduleVersion) *moduleVersion = lumora::kPrintModuleVersion + 98;
    return nullptr;
}
