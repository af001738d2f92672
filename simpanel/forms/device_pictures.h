// The pictures of the device simulator window, drawn by the program: the base models, the
// extension modules, the input switches, the output loads and the supply switches, each under
// the key of the window's image lists ("LCD_ACModelBase", "AC_ExtModule", "I_ON", "Q_OFF",
// "AC_ON" ...). Terminal places are shared with the wiring of the panel.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace lumora {

// The base picture's key for a model (ImageList3), and its extension modules' key.
QString BasePictureKey(int model);
QString ExtensionPictureKey(int model);
// The model's name ("RA-KM10X").
QString PanelModelName(int model);

// Terminal places on a module picture, in its own pixels: the supply pair, the eight inputs,
// the two poles of each of the four outputs, the bus connector.
inline constexpr int kSupplyTerminalX[2] = {14, 32};
inline int InputTerminalX(int input) { return 62 + input * 19; }
inline int OutputTerminalX(int output, int pole) { return 30 + output * 52 + pole * 16; }
inline constexpr int kBusTerminalX[2] = {218, 228};

// The LCD window of the base pictures, where Simkel paints the display.
inline constexpr QRect kLcdWindow{0, 114, 161, 80};
// Simkel's display background (red 0, green 255, blue 128).
inline constexpr QRgb kLcdBackground = 0xFF00FF80;

void PaintBasePicture(QPainter& p, const QString& key, int model, const QSize& size);
void PaintExtensionPicture(QPainter& p, const QString& key, int module, const QSize& size);
void PaintInputSwitch(QPainter& p, const QString& key, const QSize& size);                 // "I_ON", "I_OFF"
void PaintOutputLoad(QPainter& p, const QString& key, const QSize& size);                  // "Q_ON", "Q_OFF"
void PaintSupplySwitch(QPainter& p, const QString& key, bool pressed, const QSize& size);  // "AC_ON", "DC_ON"

}  // namespace lumora
