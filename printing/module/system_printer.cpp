// The printing module: the system's printer over Qt PrintSupport, loaded by the programs at
// their first print. It links Qt alone, never the programs' own libraries, so that it holds
// no second copy of their state; everything else of printing stays in the programs.
#include "printing/forms/print_module.h"

#include <QMarginsF>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtGlobal>

#include <type_traits>

namespace lumora {
namespace {

class QtSystemPrinter : public SystemPrinter {
public:
    QtSystemPrinter() : printer_(QPrinter::HighResolution) {
        // The margins a printer cannot print on: a quarter inch all round.
        printer_.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        printer_.setPageOrientation(QPageLayout::Portrait);
    }

    int PrinterCount() override { return static_cast<int>(QPrinterInfo::availablePrinters().size()) + 1; }

    bool ExecPrintDialog(QWidget* parent) override {
        QPrintDialog dialog(&printer_, parent);
        dialog.setObjectName("QPrintDialog");
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        return dialog.exec() == QDialog::Accepted;
    }

    QPageLayout PageLayout() const override { return printer_.pageLayout(); }
    void SetPageOrientation(QPageLayout::Orientation orientation) override { printer_.setPageOrientation(orientation); }
    bool PdfOutput() const override { return printer_.outputFormat() == QPrinter::PdfFormat; }
    QString OutputFileName() const override { return printer_.outputFileName(); }

    void SetPdfOutput(const QString& path) override {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(path);
    }

    QString DocName() const override { return printer_.docName(); }
    QPaintDevice* Device() override { return &printer_; }
    bool NewPage() override { return printer_.newPage(); }
    bool Failed() const override { return printer_.printerState() == QPrinter::Error; }

private:
    QPrinter printer_;
};

}  // namespace
}  // namespace lumora

extern "C" Q_DECL_EXPORT lumora::SystemPrinter* LumoraPrintModule(int programVersion, int* moduleVersion) {
    if (moduleVersion) *moduleVersion = lumora::kPrintModuleVersion;
    if (programVersion != lumora::kPrintModuleVersion) return nullptr;
    static lumora::QtSystemPrinter* printer = new lumora::QtSystemPrinter;  // lives as long as the program
    return printer;
}
static_assert(std::is_same_v<decltype(&LumoraPrintModule), lumora::PrintModuleFactory>);
