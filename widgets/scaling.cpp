#include "widgets/scaling.h"

#include "platform/desktop.h"
#include "widgets/design.h"
#include "platform/window_scale.h"

#include <QComboBox>
#include <QWidget>

#include <cmath>

namespace lumora {
namespace {

ControlKind KindOf(const QWidget* w) {
    if (w->property("Line").toBool()) return ControlKind::Line;
    if (qobject_cast<const QComboBox*>(w)) return ControlKind::Combo;
    if (w->property("NotScaled").toBool()) return ControlKind::Other;
    return ControlKind::Box;
}

// The controls of a window that have a layout of their own: placed children, in creation order.
QList<QWidget*> ControlsOf(QWidget* form) {
    QList<QWidget*> controls;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->property("Twips").isValid()) continue;
        controls << w;
    }
    return controls;
}

// The window's own layout: where it stands now, when it was moved after it was placed (a load
// that centres the window before it scales it), else as placed.
QRectF WindowTwips(const QWidget* form) {
    QRectF t = TwipsOf(form);
    const QPoint placed(static_cast<int>(std::lround(t.left() / kTwipsPerPixel)),
                        static_cast<int>(std::lround(t.top() / kTwipsPerPixel)));
    if (form->isWindow() && form->pos() != placed)
        t.moveTopLeft(QPointF(form->x() * kTwipsPerPixel, form->y() * kTwipsPerPixel));
    return t;
}

template <typename F>
void Apply(QWidget* form, F scale) {
    for (QWidget* w : ControlsOf(form)) {
        const QRectF t = TwipsOf(w);
        ControlLayout l{t.left(), t.top(), t.width(), t.height()};
        scale(l, KindOf(w));
        SetTwips(w, QRectF(l.left, l.top, l.width, l.height));
    }
    const QRectF t = WindowTwips(form);
    ControlLayout l{t.left(), t.top(), t.width(), t.height()};
    scale(l, ControlKind::Box);
    SetTwips(form, QRectF(l.left, l.top, l.width, l.height));
}

}  // namespace

void MeasureScreenForWindow() {
    MeasureScreenScale(Desktop().ScreenHeightPixels());
    MeasureDpi(Desktop().DpiX(), Desktop().DpiY());
}

void ScaleFormToScreen(QWidget* form) {
    if (!form || !ScreenScalingApplies()) return;
    Apply(form, [](ControlLayout& l, ControlKind k) { ScaleLayoutToScreen(l, k); });
}

void ScaleFormToDpi(QWidget* form) {
    UpdateDpiRatios();
    if (!form || !DpiScalingApplies()) return;
    Apply(form, [](ControlLayout& l, ControlKind k) { ScaleLayoutToDpi(l, k); });
}

void ScalePictureBox(QWidget* control) {
    if (!control || !control->property("PictureBox").toBool()) return;
    const QRectF t = TwipsOf(control);
    ControlLayout l{t.left(), t.top(), t.width(), t.height()};
    ScalePictureLayout(l);
    SetTwips(control, QRectF(l.left, l.top, l.width, l.height));
}

}  // namespace lumora
