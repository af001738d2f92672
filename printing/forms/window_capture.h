// Window capture and the scaled picture print of Program In Detail: a window's client area
// copied into a picture, and a picture printed to fill the printable area without distortion,
// portrait or landscape by its shape.
#pragma once

#include "printing/picture_placement.h"

#include <QPicture>
#include <QSize>

class QLabel;
class QWidget;

namespace lumora {

class QtPrinterObject;

// A picture of a window: its client area recorded as drawing commands, so that the printer
// draws lines and text at its own resolution (and a PDF keeps the text as text), with the
// window's size in pixels.
struct WindowPicture {
    QPicture drawing;
    QSize size;
    bool isNull() const { return size.isEmpty(); }
};
// The whole client area of the window.
WindowPicture CaptureWindowPicture(QWidget* form);

void PrintPictureScaled(QtPrinterObject& printer, const WindowPicture& picture);
// One sheet: the window captured into the picture box, a tick of the print timer, then the
// picture printed; a failure is shown (exclamation icon) and the caller goes on.
void PrintWindowPicture(QLabel* pictureBox, QWidget* form, QtPrinterObject& printer);

// Waits for one tick of the main window's print timer at this interval, processing window
// events meanwhile (gblnPrintTimerWait).
void WaitPrintTimer(int milliseconds);
extern bool gblnPrintTimerWait;

}  // namespace lumora
