/*
 * Scales control layouts by two separate factors, 768 / screen height and DPI / 96. The measuring
 * functions fill shared globals that the scalers read, so UpdateDpiRatios has to follow MeasureDpi
 * and precede the DPI scaling, or old ratios are applied.
 */
#include "platform/window_scale.h"

namespace lumora {

std::optional<double> gvarScreenScale;
int32_t glngDpiX = 0, glngDpiY = 0;
float gsngDpiRatioX = 0, gsngDpiRatioY = 0;

void MeasureScreenScale(int screenHeightPixels) {
    if (screenHeightPixels > 0) gvarScreenScale = 768.0 / screenHeightPixels;
}

void MeasureDpi(int dpiX, int dpiY) {
    glngDpiX = dpiX;
    glngDpiY = dpiY;
}

// The factor reaches 1 on screens up to 768 pixels high; 1080 pixels gives about 0.71, so nothing
// is scaled.
bool ScreenScalingApplies() { return gvarScreenScale.has_value() && *gvarScreenScale >= 1.0; }

void UpdateDpiRatios() {
    gsngDpiRatioX = static_cast<float>(glngDpiX) / 96.0f;
    gsngDpiRatioY = static_cast<float>(glngDpiY) / 96.0f;
}

bool DpiScalingApplies() {
    // Unmeasured values make every division fail, which leaves the layout as designed.
    return glngDpiX != 96 && glngDpiY != 96 && gsngDpiRatioX != 0 && gsngDpiRatioY != 0;
}

void ScaleLayoutToScreen(ControlLayout& l, ControlKind kind) {
    if (!ScreenScalingApplies() || kind == ControlKind::Other) return;
    const double f = *gvarScreenScale;
    l.left /= f;
    l.top /= f;
    l.width /= f;
    if (kind != ControlKind::Combo) l.height /= f;
    // On a 600 pixel screen the factor is 1.28: a Y1 of 128 becomes 100, then 135.
    if (kind == ControlKind::Line && f > 1) {
        l.top += 35;     // Y1
        l.height += 35;  // Y2
    }
}

void ScaleLayoutToDpi(ControlLayout& l, ControlKind kind) {
    if (!DpiScalingApplies() || kind == ControlKind::Other) return;
    l.left /= gsngDpiRatioX;
    l.width /= gsngDpiRatioX;
    l.top /= gsngDpiRatioY;
    if (kind != ControlKind::Combo) l.height /= gsngDpiRatioY;
}

void ScalePictureLayout(ControlLayout& l) {
    if (gvarScreenScale && *gvarScreenScale > 1) {
        const double f = *gvarScreenScale;
        l.left *= f;
        l.top *= f;
        l.width *= f;
        l.height *= f;
    }
    if (glngDpiX == 96 || glngDpiY == 96) return;
    // Only the size follows the DPI: at 120 DPI a width of 100 becomes 125.
    l.width *= gsngDpiRatioX;
    l.height *= gsngDpiRatioY;
}

}  // namespace lumora
