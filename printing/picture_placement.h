// Where a captured window goes on the page: scaled to fill the printable area without
// distortion, portrait for a picture at least as high as it is wide, landscape otherwise,
// with its top-left corner at x 0, y 200 printer units.
#pragma once

namespace lumora {

struct PicturePlacement {
    bool portrait;
    double x, y, width, height;
};

// Sizes in any one unit each (the picture's own, the printer's scale units).
PicturePlacement PlacePicture(double pictureWidth, double pictureHeight, double printableWidth, double printableHeight);

}  // namespace lumora
