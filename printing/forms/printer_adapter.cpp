/*
 * Paints printouts through a QPainter scaled to twips, either on the printer of a library loaded
 * at first use or into a PDF held in memory. Output passes through StartOutput, which begins the
 * document or the page that NewPage left pending. Plotted points collect until other output, a
 * change of the pen width or a new page draws them. EndDoc ends the painter first and then writes
 * the PDF bytes to the chosen file. The platform part shows the print dialog and checks a chosen
 * PDF path before a document begins.
 */
#include "printing/forms/printer_adapter.h"

#include "platform/qt/qt_services.h"
#include "platform/durable_file.h"
#include "printing/forms/print_module.h"
#include "widgets/main_window_host.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLibrary>
#include <QPageLayout>
#include <QPdfWriter>

#include <cmath>
#include <stdexcept>

namespace lumora {
namespace {

constexpr double kTwipsPerInch = 1440.0;
// The printer's default size of the text, twips (8 points), and the distance of two lines: a
// full page of 66 lines with its footer (up to 12 lines) fits the printable height of A4 and
// Letter paper.
constexpr int kTextHeightTwips = 160;
// At this distance 78 lines take 78 * 184 = 14352 twips, just under ten inches.
constexpr int kLineTwips = 184;
// A pen of one printer pixel, twips, taken at 600 pixels to the inch.
constexpr double kPixelTwips = kTwipsPerInch / 600.0;

// Takes effect only until the module has been loaded, because the printer found then is kept.
QString gModuleFolder;

// The module's printer, or nullptr with the reason in `error`.
SystemPrinter* LoadSystemPrinter(std::string& error) {
    const QString folder = gModuleFolder.isEmpty() ? QCoreApplication::applicationDirPath() : gModuleFolder;
    const QString path = folder + "/" + kPrintModuleFile;
    QLibrary library(path);
    // Puts the reason into the error text and unloads a library that did load but cannot be used;
    // the nullptr it returns is passed straight on by the caller.
    auto fail = [&](const std::string& reason) {
        error = "Printing is not available: " + FromQ(path) + " could not be loaded (" + reason + ").";
        if (library.isLoaded()) library.unload();
        return nullptr;
    };
    if (!QFileInfo::exists(path)) return fail("the file does not exist");
    if (!library.load()) return fail(FromQ(library.errorString()));
    auto factory = reinterpret_cast<PrintModuleFactory>(library.resolve(kPrintModuleFactory));
    if (!factory) return fail(std::string("it has no function ") + kPrintModuleFactory);
    // The factory fills this in even when it refuses, so that the message can name both versions.
    int version = 0;
    SystemPrinter* printer = factory(kPrintModuleVersion, &version);
    if (!printer)
        return fail("it is version " + std::to_string(version) + " of the printing module, this program needs " +
                    std::to_string(kPrintModuleVersion));
    return printer;  // the library stays loaded for the life of the process
}

}  // namespace

SystemPrinter& TheSystemPrinter() {
    static SystemPrinter* printer = nullptr;
    // A failed load leaves the pointer null, so the next call tries again; after a success the
    // module is not looked for again.
    if (!printer) {
        std::string error;
        printer = LoadSystemPrinter(error);
        if (!printer) throw std::runtime_error(error);
    }
    return *printer;
}

void SetPrintModuleFolder(const QString& folder) { gModuleFolder = folder; }

QtPrinterObject::QtPrinterObject() = default;

QtPrinterObject::~QtPrinterObject() {
    // The painter is declared before the PDF writer and its buffer and so would be destroyed after
    // them; it has to end while its device still exists.
    if (painter_.isActive()) painter_.end();
}

QFont QtPrinterObject::TextFont() const {
    QFont font(fontName_);
    font.setPixelSize(kTextHeightTwips);  // painted under the twips scale
    return font;
}

void QtPrinterObject::SetFontName(const std::string& name) { fontName_ = QString::fromStdString(name); }

int QtPrinterObject::Orientation() const {
    return TheSystemPrinter().PageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
}

void QtPrinterObject::SetOrientation(int orientation) {
    const auto o = orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    TheSystemPrinter().SetPageOrientation(o);
    // A document already begun takes it from its next page on.
    if (active_ && pdf_) pdf_->setPageOrientation(o);
}

void QtPrinterObject::Begin() {
    SystemPrinter& printer = TheSystemPrinter();
    // A document on paper must not report the path of an earlier PDF.
    pdfPath_.clear();
    if (printer.PdfOutput()) {
        pdfPath_ = printer.OutputFileName();
        bytes_.clear();
        // The writer paints into this buffer over bytes_, so the file itself is not touched before
        // EndDoc.
        buffer_ = std::make_unique<QBuffer>(&bytes_);
        buffer_->open(QIODevice::WriteOnly);
        pdf_ = std::make_unique<QPdfWriter>(buffer_.get());
        pdf_->setResolution(1200);
        pdf_->setPageLayout(printer.PageLayout());
        pdf_->setCreator("Lumora");
        pdf_->setTitle(printer.DocName().isEmpty() ? QString("Lumora") : printer.DocName());
        device_ = pdf_.get();
    } else {
        device_ = printer.Device();
    }
    if (!painter_.begin(device_)) {
        // The writer goes before the buffer it writes to. active_ is still false here, so the next
        // output tries to begin again.
        pdf_.reset();
        buffer_.reset();
        device_ = nullptr;
        throw PrinterError("The printer could not start the document.");
    }
    active_ = true;
    pagePending_ = false;
    x_ = y_ = 0;
    painter_.resetTransform();
    // One unit becomes one twip: for the PDF at 1200 dots to the inch the factor is 1200 / 1440,
    // so the 160 twip text is about 133 dots high.
    painter_.scale(device_->logicalDpiX() / kTwipsPerInch, device_->logicalDpiY() / kTwipsPerInch);
}

void QtPrinterObject::StartOutput() {
    if (!active_) {
        Begin();
        return;
    }
    if (!pagePending_) return;
    FlushPoints();
    const bool ok = pdf_ ? pdf_->newPage() : TheSystemPrinter().NewPage();
    // The page stays pending after a failure, so later output asks for it again instead of
    // painting over the old page.
    if (!ok) throw PrinterError("The printer could not start a new page.");
    // Without the reset the new scale would multiply the one already set for the page before.
    painter_.resetTransform();
    painter_.scale(device_->logicalDpiX() / kTwipsPerInch, device_->logicalDpiY() / kTwipsPerInch);
    pagePending_ = false;
    x_ = y_ = 0;
}

void QtPrinterObject::PrintLine(std::string_view text) {
    StartOutput();
    FlushPoints();
    const QFont font = TextFont();
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    const QFontMetricsF metrics(font, device_);
    QString all = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    // Both kinds of line end become one, so that no carriage return is left in the drawn text.
    all.replace("\r\n", "\n");
    const QStringList lines = all.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // The current position applies to the first line only; lines after a line feed start at
        // the left edge.
        double x = i == 0 ? x_ : 0;
        const QStringList pieces = lines[i].split('\t');
        for (int p = 0; p < pieces.size(); ++p) {
            // Moves to the next stop strictly beyond x: from 0 to 576, from 600 to 1152, and from
            // exactly 576 also to 1152.
            if (p > 0) x = (std::floor(x / kTabStopTwips) + 1) * kTabStopTwips;
            if (!pieces[p].isEmpty()) {
                // drawText wants the baseline while y_ is the top of the line, hence the ascent.
                painter_.drawText(QPointF(x, y_ + metrics.ascent()), pieces[p]);
                x += metrics.horizontalAdvance(pieces[p]);
            }
        }
        // An empty line moves down as well, so printing an empty text leaves a blank line.
        y_ += kLineTwips;
    }
    x_ = 0;
}

void QtPrinterObject::NewPage() {
    if (!active_) Begin();
    // Points already plotted belong to the page that is being left.
    FlushPoints();
    // The page starts with its first output, so that a new page just before the end of the
    // document gives no empty sheet.
    pagePending_ = true;
    x_ = y_ = 0;
}

void QtPrinterObject::EndDoc() {
    if (!active_) return;
    active_ = false;
    pagePending_ = false;
    try {
        FlushPoints();
    } catch (...) {}
    // The painter ends first, then the writer goes, then the buffer closes, as each one writes
    // through the next.
    painter_.end();
    device_ = nullptr;
    if (!pdf_) {
        // Asked after the painter has ended, so that an error raised while the document was being
        // closed counts too.
        if (TheSystemPrinter().Failed()) throw PrinterError("The printer reported an error.");
        return;
    }
    pdf_.reset();
    buffer_->close();
    buffer_.reset();
    // The bytes leave the object before the write, so a failed write throws with the object ready
    // for a new document.
    const QByteArray bytes = std::move(bytes_);
    bytes_.clear();
    const std::error_code error = WriteFileReplacing(
        FromQ(pdfPath_), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (error) throw std::runtime_error(FileNotWrittenText(FromQ(pdfPath_), error));
}

void QtPrinterObject::SetDrawWidth(int width) {
    // Collected points are drawn together with one pen, so those plotted at the old width must be
    // drawn before it changes.
    if (width != drawWidth_) FlushPoints();
    drawWidth_ = width;
}

void QtPrinterObject::PSet(int x, int y) {
    StartOutput();
    // Only collected here, so that a long plot becomes one drawPoints call instead of one call for
    // each point.
    points_.emplace_back(x, y);
    x_ = x;
    y_ = y;
}

void QtPrinterObject::FlushPoints() {
    if (points_.empty() || !active_) {
        points_.clear();
        return;
    }
    // Width 1 gives 1440 / 600 = 2.4 twips and width 3 gives 7.2; the round cap makes each point a
    // dot.
    QPen pen(Qt::black, drawWidth_ * kPixelTwips, Qt::SolidLine, Qt::RoundCap);
    painter_.setPen(pen);
    painter_.drawPoints(points_.data(), static_cast<int>(points_.size()));
    points_.clear();
}

void QtPrinterObject::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
    StartOutput();
    // Drawn first, so that points plotted earlier lie under the picture.
    FlushPoints();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.drawImage(QRectF(x, y, width, height), picture);
}

void QtPrinterObject::PaintPicture(const QPicture& drawing, QSize size, double x, double y, double width,
                                   double height) {
    // Returns before StartOutput, so an empty drawing neither begins a page nor leads to a
    // division by zero below.
    if (size.isEmpty()) return;
    StartOutput();
    FlushPoints();
    painter_.save();
    painter_.translate(x, y);
    // From here one unit is one pixel of the drawing: 1000 pixels across 12000 twips give 12 twips
    // each. The clip then keeps strokes outside the given size off the page.
    painter_.scale(width / size.width(), height / size.height());
    painter_.setClipRect(QRect(QPoint(0, 0), size));
    // A recorded drawing is played at the device's resolution against its own: take that back,
    // so that one pixel of the window stays one unit of the scale above.
    painter_.scale(double(drawing.logicalDpiX()) / device_->logicalDpiX(),
                   double(drawing.logicalDpiY()) / device_->logicalDpiY());
    painter_.drawPicture(0, 0, drawing);
    painter_.restore();
}

double QtPrinterObject::ScaleWidth() const {
    // Taken from the page layout and not from the paint device, so it can be asked before a
    // document begins and follows a change of orientation.
    return TheSystemPrinter().PageLayout().paintRect(QPageLayout::Inch).width() * kTwipsPerInch;
}

double QtPrinterObject::ScaleHeight() const {
    return TheSystemPrinter().PageLayout().paintRect(QPageLayout::Inch).height() * kTwipsPerInch;
}

// ---- The platform ----------------------------------------------------------------------------

int QtPrinterPlatform::PrinterCount() {
    // The first print loads the printing module, a test's script as well.
    SystemPrinter& printer = TheSystemPrinter();
    if (script_) return script_->printers;
    return printer.PrinterCount();
}

SetupAnswer QtPrinterPlatform::ShowSetupDialog() {
    SystemPrinter& printer = TheSystemPrinter();
    // The dialog may change the printer or the output file, which a document reads only when it
    // begins; an open one is therefore finished first.
    if (object_.active()) object_.EndDoc();
    if (script_) {
        // Counted before the answer is looked at, so a cancelled dialog counts as shown.
        ++script_->shown;
        if (script_->answer == SetupAnswer::Cancelled) return SetupAnswer::Cancelled;
        printer.SetPdfOutput(script_->pdfPath);
    } else if (!printer.ExecPrintDialog(MainWindowWidget())) {
        return SetupAnswer::Cancelled;
    }
    if (printer.PdfOutput()) {
        const QString path = printer.OutputFileName();
        const QFileInfo file(path);
        const QFileInfo folder(file.absolutePath());
        if (path.isEmpty()) throw std::runtime_error("No PDF file was chosen to print to.");
        // A new file needs an existing folder that can be written to; an existing file must be
        // writable itself as well. Checking here reports a bad path before anything is painted.
        if (file.isDir() || !folder.isDir() || !folder.isWritable() || (file.exists() && !file.isWritable()))
            throw std::runtime_error("The PDF file " + FromQ(path) +
                                     " cannot be written. Choose a folder where you may write, or another name.");
    }
    return SetupAnswer::Accepted;
}

QtPrinterPlatform& ThePrinterPlatform() {
    static QtPrinterPlatform* platform = new QtPrinterPlatform;  // lives as long as the program
    return *platform;
}

void InstallQtPrinterPlatform() { SetPrinterPlatform(&ThePrinterPlatform()); }

ScriptedPrintDialog::ScriptedPrintDialog(const QString& pdfPath, SetupAnswer answer) {
    script.pdfPath = pdfPath;
    script.answer = answer;
    InstallQtPrinterPlatform();
    // The platform keeps a pointer to the member, so a test may change the script between two
    // commands, and the destructor has to take the pointer away again.
    ThePrinterPlatform().SetScript(&script);
}

ScriptedPrintDialog::~ScriptedPrintDialog() { ThePrinterPlatform().SetScript(nullptr); }

}  // namespace lumora
