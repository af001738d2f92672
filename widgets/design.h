// Design-time helpers of the windows: a control's layout is kept in twips (the dynamic
// property "Twips", a QRectF) and shown at 15 twips a pixel; its message numbers are the
// dynamic properties "Tag" and "ToolTipText".
#pragma once

#include <QRectF>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

namespace lumora {

inline constexpr double kTwipsPerPixel = 15.0;

// Places a control (or sizes a window, whose left and top then place it on the screen) in twips.
void PlaceTwips(QWidget* widget, double left, double top, double width, double height);
// The stored layout in twips (from the widget's geometry when none was stored).
QRectF TwipsOf(const QWidget* widget);
// Stores a layout and applies it to the widget's geometry.
void SetTwips(QWidget* widget, const QRectF& twips);

inline void SetTag(QObject* object, int number);
inline void SetToolTipNumber(QObject* object, int number);

}  // namespace lumora

#include <QObject>

namespace lumora {
inline void SetTag(QObject* object, int number) { object->setProperty("Tag", QString::number(number)); }
inline void SetToolTipNumber(QObject* object, int number) {
    object->setProperty("ToolTipText", QString::number(number));
}
}  // namespace lumora
