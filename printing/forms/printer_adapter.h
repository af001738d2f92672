// The printer object of the program over the system's printer and QPainter: text by lines at a
// current position in twips (tab stops every 576 twips), point plots, pictures, pages and the
// end of the document. A document that goes to a PDF file is painted into memory and written
// through the durable writer at its end, so that a failure leaves any earlier file as it was.
// The platform of the printouts: the system's printers and the print dialog, with a scripted
// answer for tests. The system's printer and its dialog come from the printing module
// (print_module.h), loaded from the programs' folder at the first print and kept.
#pragma once

#include "printing/printer_setup.h"

#include <QByteArray>
#include <QImage>
#include <QPicture>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QPdfWriter;

namespace lumora {

class SystemPrinter;

inline constexpr int kTabStopTwips = 576;

// The system's printer of the printing module, loaded at the first call and kept; throws
// std::runtime_error ("Printing is not available: ...") when the module cannot be loaded.
SystemPrinter& TheSystemPrinter();
// The folder the module is loaded from; "" (the default) is the programs' own folder.
void SetPrintModuleFolder(const QString& folder);

class QtPrinterObject : public PrintTarget {
public:
    QtPrinterObject();
    ~QtPrinterObject() override;

    void PrintLine(std::string_view text) override;
    void SetCurrentX(int twips) override { x_ = twips; }
    void SetFontName(const std::string& name) override;
    int Orientation() const override;
    void SetOrientation(int orientation) override;
    void NewPage() override;
    void EndDoc() override;
    void SetDrawWidth(int width) override;
    void PSet(int x, int y) override;

    // PaintPicture: the picture into the rectangle (twips) of the current page; a recorded
    // drawing of the given size in pixels is scaled into it.
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);
    void PaintPicture(const QPicture& drawing, QSize size, double x, double y, double width, double height);
    // The printable area of the page, twips.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // True between the first output of a document and its end.
    bool active() const { return active_; }
    // The PDF file the current document goes to ("" for a printer).
    QString pdfPath() const { return pdfPath_; }

private:
    void Begin();
    void StartOutput();  // begins the document or the pending page
    void FlushPoints();
    QFont TextFont() const;

    QPainter painter_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfWriter> pdf_;
    QByteArray bytes_;
    QPaintDevice* device_ = nullptr;
    QString pdfPath_;
    QString fontName_ = "Arial";
    bool active_ = false;
    bool pagePending_ = false;
    int x_ = 0, y_ = 0;
    int drawWidth_ = 1;
    std::vector<QPointF> points_;
};

// What a test answers in place of the print dialog: the answer, and for Accepted the PDF file
// to print to; the number of system printers to report.
struct PrintDialogScript {
    SetupAnswer answer = SetupAnswer::Accepted;
    QString pdfPath;
    int printers = 1;
    int shown = 0;
};

class QtPrinterPlatform : public PrinterPlatform {
public:
    int PrinterCount() override;
    SetupAnswer ShowSetupDialog() override;
    PrintTarget& Printer() override { return object_; }
    QtPrinterObject& object() { return object_; }
    // nullptr: the real dialog.
    void SetScript(PrintDialogScript* script) { script_ = script; }

private:
    QtPrinterObject object_;
    PrintDialogScript* script_ = nullptr;
};

// The program's one printer platform, installed on first use.
QtPrinterPlatform& ThePrinterPlatform();
void InstallQtPrinterPlatform();

// Answers the print dialog with a PDF file for its lifetime.
class ScriptedPrintDialog {
public:
    explicit ScriptedPrintDialog(const QString& pdfPath, SetupAnswer answer = SetupAnswer::Accepted);
    ~ScriptedPrintDialog();
    PrintDialogScript script;
};

}  // namespace lumora
