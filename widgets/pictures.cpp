/*
 * Paints the program's pictures in code and renders its icon from a built-in SVG. The product
 * picture is laid out in fractions of the requested size, so it scales with it, while the two
 * marks have fixed pixel sizes and a transparent ground. The pictures are painted anew on each
 * call; the icon is kept per edition after its first rendering.
 */
#include "widgets/pictures.h"

#include "editions/series.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace lumora {

QPixmap ProductPicture(const QSize& size) {
    // A width or height of zero or less gives 440 x 425 instead, as a painter cannot work on an
    // empty pixmap.
    QPixmap pixmap(size.isEmpty() ? QSize(440, 425) : size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = pixmap.rect();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(4, 16, 36));
    p.fillRect(r, sky);
    const double w = r.width(), h = r.height();
    // The device: a grey housing with a display, four keys and terminal rows.
    const QRectF body(w * 0.18, h * 0.22, w * 0.64, h * 0.52);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(214, 216, 220));
    p.drawRoundedRect(body, 10, 10);
    p.setBrush(QColor(120, 120, 125));
    for (int i = 0; i < 10; ++i) {
        // Ten terminals of 0.06 body width at a pitch of 0.09: the first starts at 0.06, the last
        // at 0.87 and ends at 0.93, inside the housing.
        const double x = body.left() + body.width() * (0.06 + i * 0.09);
        p.drawRect(QRectF(x, body.top() + body.height() * 0.04, body.width() * 0.06, body.height() * 0.09));
        p.drawRect(QRectF(x, body.bottom() - body.height() * 0.13, body.width() * 0.06, body.height() * 0.09));
    }
    const QRectF lcd(body.left() + body.width() * 0.12, body.top() + body.height() * 0.24, body.width() * 0.46,
                     body.height() * 0.3);
    p.setBrush(QColor(150, 196, 120));
    p.drawRect(lcd);
    QFont mono("DejaVu Sans Mono");
    // A quarter of the display's height leaves room for both text lines: at height 425 the display
    // is about 66 high and the font 16. The floor of 8 keeps the size valid in tiny pictures.
    mono.setPixelSize(std::max(8, int(lcd.height() / 4)));
    p.setFont(mono);
    p.setPen(QColor(20, 40, 20));
    p.drawText(lcd.adjusted(6, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, "I1 -[ ]- Q1\nRUN   12:00");
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 0 ? QColor(200, 40, 40) : QColor(90, 90, 95));
        // i % 2 picks the column and i / 2 the row, so key 3 sits at 0.80 and 0.49 of the body.
        // Both radii come from the width, which keeps the keys round.
        p.drawEllipse(QPointF(body.left() + body.width() * (0.68 + (i % 2) * 0.12),
                              body.top() + body.height() * (0.32 + (i / 2) * 0.17)),
                      body.width() * 0.04, body.width() * 0.04);
    }
    QFont brand("DejaVu Sans");
    brand.setBold(true);
    brand.setPixelSize(std::max(10, int(h * 0.07)));
    p.setFont(brand);
    p.setPen(QColor(240, 240, 240));
    p.drawText(QRectF(0, h * 0.78, w, h * 0.12), Qt::AlignCenter, "PELION");
    brand.setBold(false);
    brand.setPixelSize(std::max(8, int(h * 0.035)));
    p.setFont(brand);
    p.setPen(QColor(170, 190, 220));
    p.drawText(QRectF(0, h * 0.89, w, h * 0.08), Qt::AlignCenter, "programmable relays");
    return pixmap;
}

QPixmap TickMark() {
    QPixmap pixmap(26, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 160, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(4, 12);
    path.lineTo(10, 18);
    path.lineTo(22, 4);
    p.drawPath(path);
    return pixmap;
}

QPixmap CrossMark() {
    QPixmap pixmap(24, 14);
    // A new pixmap's content is undefined, so it is cleared before the strokes are drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(7, 2, 17, 12);
    p.drawLine(17, 2, 7, 12);
    return pixmap;
}

QIcon ProgramIcon() {
    // One slot per edition, so an icon rendered for one is not returned for the other.
    static QIcon icons[2];
    const bool mardun = IsMardun();
    QIcon& icon = icons[mardun ? 1 : 0];
    if (!icon.isNull()) return icon;
    QSvgRenderer svg(QString(mardun ? ":/icons/lumora-mardun.svg" : ":/icons/lumora-telvik.svg"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        // Painting must be finished before the image is converted to a pixmap.
        p.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace lumora
