/*
 * Compares the width-to-height ratios of picture and page to decide which side fills the page.
 */
#include "printing/picture_placement.h"

namespace lumora {

PicturePlacement PlacePicture(double pictureWidth, double pictureHeight, double printableWidth,
                              double printableHeight) {
    PicturePlacement p{pictureHeight >= pictureWidth, 0, 200, 0, 0};
    const double pictureRatio = pictureWidth / pictureHeight;
    const double printerRatio = printableWidth / printableHeight;
    // A 400 x 200 picture on a 1000 x 1000 area has the larger ratio, so it becomes 1000 x 500.
    if (pictureRatio >= printerRatio) {
        p.width = printableWidth;
        p.height = printableWidth / pictureRatio;
    } else {
        p.height = printableHeight;
        p.width = printableHeight * pictureRatio;
    }
    return p;
}

}  // namespace lumora
