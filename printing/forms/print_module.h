// The seam between the programs and their printing module (liblumora-print.so beside the
// programs), which alone links Qt PrintSupport: the system's printer (QPrinter), its print
// dialog and its print queues. The programs load the module at the first print and paint on
// the device it hands out; a document to a PDF file never reaches the module (the programs
// paint it into memory with QPdfWriter and write it themselves). Only Qt Gui types cross it.
#pragma once

#include <QPageLayout>
#include <QString>

class QPaintDevice;
class QWidget;

namespace lumora {

// Raised whenever this interface changes; the module refuses any other.
inline constexpr int kPrintModuleVersion = 1;
inline constexpr char kPrintModuleFile[] = "liblumora-print.so";
// extern "C" SystemPrinter* LumoraPrintModule(int programVersion, int* moduleVersion): the
// module's one printer for a program built against the same version, else nullptr; it tells
// its own version in *moduleVersion either way.
inline constexpr char kPrintModuleFactory[] = "LumoraPrintModule";

class SystemPrinter {
public:
    virtual ~SystemPrinter() = default;
    // The system's print queues and the PDF file, which the print dialog always offers.
    virtual int PrinterCount() = 0;
    // The print dialog over this printer (printer or PDF file, page size, orientation); true:
    // accepted.
    virtual bool ExecPrintDialog(QWidget* parent) = 0;
    virtual QPageLayout PageLayout() const = 0;
    virtual void SetPageOrientation(QPageLayout::Orientation orientation) = 0;
    // True when the chosen output is a PDF file, OutputFileName() its path.
    virtual bool PdfOutput() const = 0;
    virtual QString OutputFileName() const = 0;
    // Chooses a PDF file as the output, as the print dialog would.
    virtual void SetPdfOutput(const QString& path) = 0;
    virtual QString DocName() const = 0;
    // The printer as a paint device for a document on paper, and its pages.
    virtual QPaintDevice* Device() = 0;
    virtual bool NewPage() = 0;
    // True when the printer reported an error for the document.
    virtual bool Failed() const = 0;
};

using PrintModuleFactory = SystemPrinter* (*)(int programVersion, int* moduleVersion);

}  // namespace lumora
