// ScaleFormToScreen, ScaleFormToDpi and ScalePictureBox over a window's controls. Controls
// placed with PlaceTwips keep their fractional layout between the two scalers; the screen and
// DPI globals are in platform/window_scale.h.
#pragma once

class QWidget;

namespace lumora {

// Measures the screen factor and the DPI of the primary screen (through the desktop service).
void MeasureScreenForWindow();

void ScaleFormToScreen(QWidget* form);
void ScaleFormToDpi(QWidget* form);
void ScalePictureBox(QWidget* control);

}  // namespace lumora
