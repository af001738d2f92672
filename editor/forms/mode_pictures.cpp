/*
 * Paints the coil-mode pictures on a transparent pixmap at whatever size is asked for. The key
 * list depends on the edition and is built at each call, and NONCImage accepts only keys from it.
 * The number in the key then picks a letter or, where it has none, one of two line figures.
 */
#include "editor/forms/mode_pictures.h"

#include "editions/series.h"

#include <QPainter>

namespace lumora {

// The Mardun list lacks 065, 069 and 150 to 152, so that edition has no A, no E and no filled
// plate.
QStringList NONCImageListKeys() {
    if (IsMardun()) return {"IMG_067", "IMG_068", "IMG_082", "IMG_083", "IMG_084", "IMG_148", "IMG_149"};
    return {"IMG_065", "IMG_067", "IMG_068", "IMG_069", "IMG_082", "IMG_083",
            "IMG_084", "IMG_148", "IMG_149", "IMG_150", "IMG_151", "IMG_152"};
}

QPixmap NONCImage(const QString& key, int width, int height) {
    if (!NONCImageListKeys().contains(key) || width <= 0 || height <= 0) return {};
    // "IMG_067" gives 67; the check above lets only listed keys come this far.
    const int code = key.mid(4).toInt();
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(0, 0, 160);
    // The half-pixel inset puts the one-pixel frame on whole pixels, so antialiasing does not blur
    // it.
    const QRectF box(0.5, 0.5, width - 1.0, height - 1.0);
    // Retentive modes have a filled plate behind their sign.
    const bool retentive = code == 150 || code == 151 || code == 152;
    if (retentive) p.fillRect(box, QColor(255, 200, 120));
    p.setPen(QPen(ink, 1));
    p.drawRect(box);
    QString letter;
    switch (code) {
        case 65:
            letter = "A";
            break;
        case 67:
            letter = "C";
            break;
        case 68:
            letter = "D";
            break;
        case 69:
            letter = "E";
            break;
        case 82:
        case 152:
            letter = "R";
            break;
        case 83:
        case 151:
            letter = "S";
            break;
        case 84:
            letter = "T";
            break;
        default:
            break;
    }
    if (!letter.isEmpty()) {
        QFont f("DejaVu Sans");
        // A height of 20 gives 14 pixels; a height of 10 would give 4 and is raised to 6.
        f.setPixelSize(qMax(6, height - 6));
        f.setBold(true);
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, letter);
    } else if (code == 148) {
        // Contactor: a pulse, the state changes on the edge.
        const double y1 = height * 0.7, y0 = height * 0.3, x0 = width * 0.2, x1 = width * 0.5, x2 = width * 0.8;
        p.drawPolyline(QPolygonF({{x0, y1}, {x1, y1}, {x1, y0}, {x2, y0}}));
    } else {
        // Level change: a step held high.
        const double y1 = height * 0.75, y0 = height * 0.25, x0 = width * 0.2, x1 = width * 0.35, x2 = width * 0.8;
        // Codes 149 and 150 come here, 150 on the filled plate. At 20 by 20 the line runs 4,15 to
        // 7,15, up to 7,5, across to 16,5 and down to 16,15.
        p.drawPolyline(QPolygonF({{x0, y1}, {x1, y1}, {x1, y0}, {x2, y0}, {x2, y1}}));
    }
    return pixmap;
}

}  // namespace lumora
