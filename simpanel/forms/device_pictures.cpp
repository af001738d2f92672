/*
 * Draws the simulator's modules, switches, loads and supply symbols with QPainter calls. Each
 * public painter takes a picture key and a size, saves the painter state, draws from back to front
 * and restores the state. For a module the housing comes first, then the terminal strips, then
 * captions, LED sockets and key wells, because later shapes cover earlier ones. Terminal positions
 * come from the shared header functions, so the window's wires meet the screws drawn here. Lit
 * LEDs and released keys are separate widgets that the window lays over the sockets and wells, so
 * their coordinates must match on both sides.
 */
#include "simpanel/forms/device_pictures.h"

#include "editions/series.h"
#include "model/device_models.h"
#include "simpanel/dev_simulation.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lumora {

namespace {

const QColor kHousing(0xE4, 0xE6, 0xE2);
const QColor kHousingEdge(0x70, 0x74, 0x70);
const QColor kFrontPlate(0xF4, 0xF5, 0xF2);
const QColor kTerminalBlock(0x3C, 0x4A, 0x5A);
const QColor kScrew(0xC8, 0xCC, 0xD0);
const QColor kLabel(0x20, 0x2A, 0x36);
const QColor kBrand(0x00, 0x5A, 0x9C);

// The size is given in pixels, not points, because the captions have to fit rectangles of fixed
// pixel size whatever the screen's resolution.
QFont SmallFont(int pixels, bool bold = false) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Centred on the given point with a radius of 5. Pen and brush are left changed, so a caller has
// to set its own before it draws on.
void Screw(QPainter& p, int cx, int cy) {
    p.setPen(QPen(QColor(0x50, 0x55, 0x5A), 1));
    p.setBrush(kScrew);
    p.drawEllipse(QPoint(cx, cy), 5, 5);
    p.drawLine(cx - 3, cy + 3, cx + 3, cy - 3);
}

// A strip of screw terminals with their names, top or bottom of a module.
void TerminalStrip(QPainter& p, const QRect& strip, const std::vector<std::pair<int, QString>>& terminals,
                   bool namesBelow) {
    p.setPen(Qt::NoPen);
    p.setBrush(kTerminalBlock);
    p.drawRoundedRect(strip, 3, 3);
    p.setFont(SmallFont(8));
    for (const auto& [x, name] : terminals) {
        // Screws sit at the outer edge of the module and names at the inner one. A top strip from
        // y 4 to 41 puts the screw centre at 13 and the text at 30 to 39; on a base picture 308
        // high the bottom strip runs from 264 to 301, with the screw at 292 and the text at 265 to
        // 274.
        const int cy = namesBelow ? strip.top() + 9 : strip.bottom() - 9;
        Screw(p, x, cy);
        // Has to be set again for each terminal, since Screw leaves its dark slot pen behind.
        p.setPen(Qt::white);
        const QRect text(x - 10, namesBelow ? strip.bottom() - 11 : strip.top() + 1, 20, 10);
        p.drawText(text, Qt::AlignCenter, name);
    }
}

void Housing(QPainter& p, const QSize& size) {
    // One pixel is left free on the left and top and two on the right and bottom, so the outline,
    // 1.5 wide, is not cut off at the picture's edge.
    const QRect body(1, 1, size.width() - 3, size.height() - 3);
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, kHousing.lighter(104));
    shade.setColorAt(1, kHousing.darker(106));
    p.setPen(QPen(kHousingEdge, 1.5));
    p.setBrush(shade);
    p.drawRoundedRect(body, 6, 6);
    // The raised front plate between the terminal strips.
    p.setPen(QPen(kHousingEdge.lighter(140), 1));
    p.setBrush(kFrontPlate);
    // At 243 x 308 the plate covers y 46 to 255, which keeps it clear of the top strip ending at
    // 41 and the bottom strip starting at 264.
    p.drawRoundedRect(QRect(6, 46, size.width() - 13, size.height() - 98), 4, 4);
}

std::vector<std::pair<int, QString>> InputTerminals(bool dc) {
    // The supply pair comes first, then I1 to I8 at x 62, 81 and so on up to 195, all in the
    // module's own pixels.
    std::vector<std::pair<int, QString>> t = {{kSupplyTerminalX[0], dc ? "+" : "L"},
                                              {kSupplyTerminalX[1], dc ? "-" : "N"}};
    for (int i = 0; i < 8; ++i) t.emplace_back(InputTerminalX(i), QString("I%1").arg(i + 1));
    return t;
}

std::vector<std::pair<int, QString>> OutputTerminals() {
    std::vector<std::pair<int, QString>> t;
    // Each output gives two terminals 16 pixels apart: 1a and 1b at x 30 and 46, 4a and 4b at 186
    // and 202.
    for (int q = 0; q < 4; ++q) {
        t.emplace_back(OutputTerminalX(q, 0), QString("%1a").arg(q + 1));
        t.emplace_back(OutputTerminalX(q, 1), QString("%1b").arg(q + 1));
    }
    return t;
}

QString SupplyText(const QString& key) {
    // The combined supply has to be tested before plain DC, because "ACDC" also contains "DC".
    // "Pelion_ACDC_Ext1" stops here, "DC_ExtModule" goes on to the next test, and a key with
    // neither gives the AC text. "LCD" on its own does not match "DC".
    if (key.contains("ACDC") || key.contains("ACDC_") || key.contains("Pelion_ACDC")) return "24V AC/DC";
    if (key.contains("DC")) return "24V DC";
    return "100-240V AC";
}

// The dark socket of an LED: what shows where the LED shape is hidden (dark LED).
void LedSocket(QPainter& p, int x, int y, int d) {
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(QColor(0x38, 0x3C, 0x40));
    p.drawEllipse(QRect(x, y, d, d));
}

// The pressed look of a key: what shows while its shape is hidden.
void KeyWell(QPainter& p, int x, int y) {
    // With a pen one pixel wide the 17 pixel rectangle covers x to x + 17, the same inclusive
    // bounds that KeypadKeyArea::Holds tests. The two dark lines along the top and left make it
    // look sunken.
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(QColor(0x90, 0x94, 0x90));
    p.drawRect(QRect(x, y, 17, 17));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.drawLine(x + 1, y + 1, x + 16, y + 1);
    p.drawLine(x + 1, y + 1, x + 1, y + 16);
}

// Sets its own pen and font, so it can follow any other helper, but the changed pen and font stay
// with the painter afterwards.
void Caption(QPainter& p, const QRect& r, const QString& text, int pixels = 8, bool bold = false) {
    p.setPen(kLabel);
    p.setFont(SmallFont(pixels, bold));
    p.drawText(r, Qt::AlignCenter, text);
}

}  // namespace

// An unknown model gives an empty key, unlike the extension key below, which falls back to the AC
// module. The length is passed to fromUtf8 so that nothing depends on a terminating zero.
QString BasePictureKey(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    return info ? QString::fromUtf8(info->basePicture.data(), static_cast<qsizetype>(info->basePicture.size()))
                : QString();
}

QString ExtensionPictureKey(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    if (!info) return "AC_ExtModule";
    return QString::fromUtf8(info->extensionPicture.data(), static_cast<qsizetype>(info->extensionPicture.size()));
}

QString PanelModelName(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    return info ? QString::fromUtf8(info->name.data(), static_cast<qsizetype>(info->name.size())) : QString();
}

// The key decides the supply names and the front layout; the model only supplies the name printed
// at the top right.
void PaintBasePicture(QPainter& p, const QString& key, int model, const QSize& size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    Housing(p, size);
    // An AC/DC model keeps the terminal names L and N, so a key with "ACDC" must not count as DC
    // although it contains those letters.
    const bool dc = key.contains("DC") && !key.contains("ACDC");
    TerminalStrip(p, QRect(4, 4, size.width() - 9, 38), InputTerminals(dc), true);
    TerminalStrip(p, QRect(4, size.height() - 44, size.width() - 9, 38), OutputTerminals(), false);
    // Maker, model and supply.
    p.setPen(kBrand);
    p.setFont(SmallFont(13, true));
    p.drawText(QRect(12, 50, 120, 16), Qt::AlignLeft | Qt::AlignVCenter, "PELION");
    Caption(p, QRect(140, 50, 94, 14), PanelModelName(model), 10, true);
    Caption(p, QRect(12, 66, 120, 11), SupplyText(key), 8);
    // The input LEDs' sockets and names (lit on the LED models only).
    for (int i = 0; i < 8; ++i) LedSocket(p, InputTerminalX(i) - 4, 80, 9);
    Caption(p, QRect(InputTerminalX(7) + 8, 78, 36, 12), "IN", 7);
    // The output sockets lie between the two poles of an output: pole a at 30, socket from 33 to
    // 41, pole b at 46. The window puts its output LED shapes at the same x and at the same y of
    // 238.
    for (int q = 0; q < 4; ++q) LedSocket(p, OutputTerminalX(q, 0) + 3, 238, 9);
    Caption(p, QRect(OutputTerminalX(3, 1) + 8, 236, 36, 12), "OUT", 7);

    // The prefix of the key selects the front, while the window decides from the model whether to
    // draw the live display. The two must agree, or the display would land on the blank label
    // field.
    if (key.startsWith("LCD")) {
        // The display window: a dark bezel around the green glass that Simkel paints.
        p.setPen(QPen(QColor(0x30, 0x34, 0x38), 2));
        p.setBrush(QColor(0x48, 0x4E, 0x54));
        p.drawRoundedRect(kLcdWindow.adjusted(1, -4, 0, 4), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(kLcdBackground));
        // This glass spans x 4 to 157 and y 114 to 193. DevicePicture derives the same rectangle
        // from kLcdWindow for the live display, so a change to these margins belongs in both
        // places.
        p.drawRect(kLcdWindow.adjusted(4, 0, -3, 0));
        // The keypad: wells under the key shapes and their names.
        for (const auto& k : KeypadKeyAreas()) KeyWell(p, k.left, k.top);
        Caption(p, QRect(160, 90, 30, 9), "DEL", 7);
        Caption(p, QRect(204, 90, 30, 9), "ALT", 7);
        Caption(p, QRect(160, 219, 30, 9), "ESC", 7);
        Caption(p, QRect(204, 219, 30, 9), "OK", 7);
        Caption(p, QRect(180, 153, 26, 12), "Z", 7, true);
    } else {
        // LED models: Power, Run and Error LEDs and the start key.
        const int led[3][2] = {{137, 146}, {137, 168}, {138, 189}};
        const char* names[3] = {"POWER", "RUN", "ERROR"};
        for (int i = 0; i < 3; ++i) {
            LedSocket(p, led[i][0], led[i][1], 11);
            p.setPen(kLabel);
            p.setFont(SmallFont(8));
            p.drawText(QRect(led[i][0] + 16, led[i][1] - 1, 60, 13), Qt::AlignLeft | Qt::AlignVCenter, names[i]);
        }
        const KeypadKeyArea start = StartKeyArea();
        KeyWell(p, start.left, start.top);
        Caption(p, QRect(start.left - 12, start.top + 19, 42, 10), "START", 7);
        // A blank label field where the LCD models have their display.
        p.setPen(QPen(QColor(0xB0, 0xB4, 0xB0), 1));
        p.setBrush(QColor(0xEC, 0xEE, 0xEA));
        p.drawRoundedRect(QRect(12, 120, 80, 70), 3, 3);
        Caption(p, QRect(12, 140, 80, 14), "PELION", 10, true);
        Caption(p, QRect(12, 156, 80, 12), "smart relay", 8);
    }
    p.restore();
}

// Expects module 1 to 3, the index the window uses for extensions; the base module is 0 and has
// its own painter.
void PaintExtensionPicture(QPainter& p, const QString& key, int module, const QSize& size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    Housing(p, size);
    // Compared as a whole, so the AC/DC extension key is not taken for DC and keeps L and N.
    const bool dc = key == "DC_ExtModule";
    TerminalStrip(p, QRect(4, 4, size.width() - 9, 38), InputTerminals(dc), true);
    TerminalStrip(p, QRect(4, size.height() - 44, size.width() - 9, 38), OutputTerminals(), false);
    p.setPen(kBrand);
    p.setFont(SmallFont(11, true));
    p.drawText(QRect(12, 50, 150, 16), Qt::AlignLeft | Qt::AlignVCenter, "PELION");
    Caption(p, QRect(12, 66, 150, 11), SupplyText(key), 8);
    // Module 1 becomes A, 2 becomes B and 3 becomes C.
    const QChar letter = QChar('A' + module - 1);
    Caption(p, QRect(60, 118, 124, 20), QString("EXTENSION %1").arg(letter), 12, true);
    Caption(p, QRect(60, 140, 124, 14), key == "Pelion_ACDC_Ext1" ? "AC/DC module" : dc ? "DC module" : "AC module", 9);
    for (int i = 0; i < 8; ++i) LedSocket(p, InputTerminalX(i) - 4, 80, 9);
    Caption(p, QRect(InputTerminalX(7) + 8, 78, 36, 12), "IN", 7);
    // Counted from the bottom edge: at a height of 311 the sockets start at y 239, where the
    // window places the LED shapes of an extension.
    for (int q = 0; q < 4; ++q) LedSocket(p, OutputTerminalX(q, 0) + 3, size.height() - 72, 9);
    Caption(p, QRect(OutputTerminalX(3, 1) + 8, size.height() - 74, 36, 12), "OUT", 7);
    p.restore();
}

// Any key other than "I_ON" draws the open switch.
void PaintInputSwitch(QPainter& p, const QString& key, const QSize& size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool on = key == "I_ON";
    const int cx = size.width() / 2;
    p.setPen(QPen(QColor(0x80, 0x84, 0x88), 1));
    p.setBrush(on ? QColor(0xD0, 0xF4, 0xD0) : QColor(0xF0, 0xF0, 0xF0));
    p.drawRoundedRect(QRect(1, 1, size.width() - 3, size.height() - 3), 3, 3);
    // Wire stubs, the two contacts and the blade: closed (on) or open.
    p.setPen(QPen(Qt::red, 2));
    // The stubs run to the widget's edges and continue the wires that the panel ends at the
    // switch's top and bottom. A width of 19 gives cx 9, which lies on the terminal's x.
    p.drawLine(cx, 0, cx, 9);
    p.drawLine(cx, size.height() - 10, cx, size.height());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawEllipse(QPoint(cx, 10), 2, 2);
    p.drawEllipse(QPoint(cx, size.height() - 11), 2, 2);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    if (on)
        p.drawLine(cx, 11, cx, size.height() - 12);
    else
        p.drawLine(cx, size.height() - 11, cx + 7, 14);
    p.restore();
}

void PaintOutputLoad(QPainter& p, const QString& key, const QSize& size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool on = key == "Q_ON";
    const QRectF bulb(4, 4, size.width() - 8, size.height() - 8);
    if (on) {
        QRadialGradient glow(bulb.center(), bulb.width() / 2);
        glow.setColorAt(0, QColor(0xFF, 0xFF, 0xC0));
        glow.setColorAt(0.6, QColor(0xFF, 0xE0, 0x40));
        glow.setColorAt(1, QColor(0xF0, 0xA0, 0x00));
        p.setBrush(glow);
    } else {
        p.setBrush(QColor(0xE8, 0xE8, 0xE8));
    }
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.drawEllipse(bulb);
    // The lamp's cross.
    const double r = bulb.width() / 2 * 0.7071;
    const QPointF c = bulb.center();
    p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
    p.restore();
}

// The key chooses the symbol and its colour, while pressed only tints the background, so the two
// can change independently.
void PaintSupplySwitch(QPainter& p, const QString& key, bool pressed, const QSize& size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect r(0, 0, size.width() - 1, size.height() - 1);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(pressed ? QColor(0xD8, 0xE8, 0xD8) : QColor(0xF4, 0xF4, 0xF4));
    p.drawRect(r);
    p.setPen(QPen(key == "DC_ON" ? Qt::black : QColor(0xC0, 0x00, 0x00), 1.5));
    const QPointF c = QRectF(r).center();
    const double w = size.width() * 0.32;
    if (key == "DC_ON") {
        p.drawLine(QPointF(c.x() - w, c.y() - 2), QPointF(c.x() + w, c.y() - 2));
        // Dashes 0.5 w long start every 0.8 w, which leaves gaps of 0.3 w beneath the solid line.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(c.x() - w + i * w * 0.8, c.y() + 3),
                       QPointF(c.x() - w + i * w * 0.8 + w * 0.5, c.y() + 3));
    } else {
        QPainterPath wave;
        wave.moveTo(c.x() - w, c.y());
        // Both control points coincide at height w, so the arc peaks at three quarters of it: for
        // a button 21 wide, w is 6.72 and the peak about 5 pixels.
        wave.cubicTo(c.x() - w / 2, c.y() - w, c.x() - w / 2, c.y() - w, c.x(), c.y());
        wave.cubicTo(c.x() + w / 2, c.y() + w, c.x() + w / 2, c.y() + w, c.x() + w, c.y());
        // The background brush is still set, and drawPath would fill the half waves with it.
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    p.restore();
}

}  // namespace lumora
