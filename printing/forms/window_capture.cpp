/*
 * Records a widget as drawing commands and prints the recording on one sheet, scaled to the
 * printer's area. PrintWindowPicture runs the steps in order: capture, show the picture in the
 * label, wait for a timer tick while window events are processed, then print. The wait loop and
 * the timer's handler share gblnPrintTimerWait, which the handler clears to end the loop.
 */
#include "printing/forms/window_capture.h"

#include "platform/message_box.h"
#include "printing/forms/printer_adapter.h"
#include "widgets/main_window_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace lumora {

bool gblnPrintTimerWait = false;

WindowPicture CaptureWindowPicture(QWidget* form) {
    WindowPicture picture;
    if (!form) return picture;
    picture.size = form->size();
    QPainter painter(&picture.drawing);
    form->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return picture;
}

void PrintPictureScaled(QtPrinterObject& printer, const WindowPicture& picture) {
    if (picture.isNull()) return;
    const QSize size = picture.size;
    // Set before ScaleWidth and ScaleHeight are read, so that the placement is worked out for the
    // chosen orientation. A square picture goes portrait.
    printer.SetOrientation(size.height() >= size.width() ? kPortrait : kLandscape);
    // The picture's size in HIMETRIC only enters as its ratio.
    const PicturePlacement p = PlacePicture(size.width(), size.height(), printer.ScaleWidth(), printer.ScaleHeight());
    printer.PaintPicture(picture.drawing, size, p.x, p.y, p.width, p.height);
}

void WaitPrintTimer(int milliseconds) {
    MainWindowHost* main = MainWindow();
    QTimer* timer = main ? main->PrintTimer() : nullptr;
    QTimer local;
    if (!timer) timer = &local;
    timer->setInterval(milliseconds);
    const auto connection = QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        gblnPrintTimerWait = false;
        timer->stop();
    });
    gblnPrintTimerWait = true;
    timer->start();
    QElapsedTimer guard;
    guard.start();
    // The guard ends the wait 5 seconds after the interval even if no tick arrives, for example
    // because other code stopped the shared timer.
    while (gblnPrintTimerWait && guard.elapsed() < milliseconds + 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    gblnPrintTimerWait = false;
    timer->stop();
    // The main window's timer outlives this call, so without this each wait would leave one more
    // handler on it.
    QObject::disconnect(connection);
}

void PrintWindowPicture(QLabel* pictureBox, QWidget* form, QtPrinterObject& printer) {
    try {
        if (pictureBox) pictureBox->clear();
        const WindowPicture picture = CaptureWindowPicture(form);
        if (pictureBox) pictureBox->setPicture(picture.drawing);
        WaitPrintTimer(5);
        PrintPictureScaled(printer, picture);
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, "Lumora");
    }
}

}  // namespace lumora
