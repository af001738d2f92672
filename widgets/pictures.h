// The pictures of the windows, drawn by the program: the product picture of the splash and
// About windows (the image lists' "Lumora" entry), and the tick and cross marks; and the
// program's icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace lumora {

// The product picture at the given size in pixels.
QPixmap ProductPicture(const QSize& size);
QPixmap TickMark();
QPixmap CrossMark();

// The running edition's icon, the relay of the desktop's menu entry (apps/desktop/
// lumora-<edition>.svg, built into the program), in the sizes a window frame and a task bar
// ask for. Start-up makes it the application's icon, which every window shows: no window sets
// an icon of its own.
QIcon ProgramIcon();

}  // namespace lumora
