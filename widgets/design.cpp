/*
 * Converts layouts between twips and pixels, keeping the exact twips on the widget so that reading
 * them back does not depend on rounded geometry.
 */
#include "widgets/design.h"

#include <QWidget>
#include <cmath>

namespace lumora {

void SetTwips(QWidget* widget, const QRectF& t) {
    widget->setProperty("Twips", t);
    // A size is never less than one pixel: 5 twips would round to 0.
    const int w = std::max(1, static_cast<int>(std::lround(t.width() / kTwipsPerPixel)));
    const int h = std::max(1, static_cast<int>(std::lround(t.height() / kTwipsPerPixel)));
    const int x = static_cast<int>(std::lround(t.left() / kTwipsPerPixel));
    const int y = static_cast<int>(std::lround(t.top() / kTwipsPerPixel));
    // A window is sized and moved separately; for a window, TwipsOf likewise reads pos(), which
    // includes the frame.
    if (widget->isWindow()) {
        widget->resize(w, h);
        widget->move(x, y);
    } else {
        widget->setGeometry(x, y, w, h);
    }
}

void PlaceTwips(QWidget* widget, double left, double top, double width, double height) {
    SetTwips(widget, QRectF(left, top, width, height));
}

QRectF TwipsOf(const QWidget* widget) {
    const QVariant v = widget->property("Twips");
    if (v.isValid()) return v.toRectF();
    const QRect g = widget->isWindow() ? QRect(widget->pos(), widget->size()) : widget->geometry();
    return QRectF(g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
                  g.height() * kTwipsPerPixel);
}

}  // namespace lumora
