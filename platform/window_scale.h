// Window scaling to the screen and its DPI: the globals that the loads of a few windows
// measure, and the arithmetic of ScaleFormToScreen, ScaleFormToDpi and ScalePictureBox on one
// control's layout (twips, floating point). The walk over a window's controls is in
// widgets/scaling.h (the windows).
#pragma once

#include <cstdint>
#include <optional>

namespace lumora {

// 768 / the primary screen's height in pixels; unset until first measured.
extern std::optional<double> gvarScreenScale;
extern int32_t glngDpiX, glngDpiY;          // 0 until first measured
extern float gsngDpiRatioX, gsngDpiRatioY;  // DPI / 96, set by every ScaleFormToDpi

void MeasureScreenScale(int screenHeightPixels);
void MeasureDpi(int dpiX, int dpiY);

// A control's layout in its container's units; for a line, left/top hold X1/Y1 and
// width/height hold X2/Y2.
struct ControlLayout {
    double left = 0, top = 0, width = 0, height = 0;
};
enum class ControlKind {
    Box,    // frames, labels, buttons, boxes, bars, grids...: all four values
    Combo,  // combo box: its height is never touched
    Line,   // a line: end points; moved down 35 after a screen scaling with a factor above 1
    Other,  // timers, menus, image lists: unchanged
};

// Whether ScaleFormToScreen scales at all (the factor is at least 1).
bool ScreenScalingApplies();
// Whether ScaleFormToDpi scales at all (neither axis measures 96 dpi, ratios not zero).
bool DpiScalingApplies();
// Sets the DPI ratios from the measured values (the first step of every ScaleFormToDpi).
void UpdateDpiRatios();

// One control (or the window itself, as a Box) under each scaler.
void ScaleLayoutToScreen(ControlLayout& layout, ControlKind kind);
void ScaleLayoutToDpi(ControlLayout& layout, ControlKind kind);
// ScalePictureBox on a picture box's layout.
void ScalePictureLayout(ControlLayout& layout);

}  // namespace lumora
