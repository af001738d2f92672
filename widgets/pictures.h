// The pictures of the windows, drawn by the program: the product picture of the splash and
// About windows (the image lists' "Lumora" entry), and the tick and cross marks.
#pragma once

#include <QPixmap>

namespace lumora {

// The product picture at the given size in pixels.
QPixmap ProductPicture(const QSize& size);
QPixmap TickMark();
QPixmap CrossMark();

}  // namespace lumora
