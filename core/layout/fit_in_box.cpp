/*
 * Computes the largest aspect-preserving fit of a picture in a box, and the truncated offset that
 * centres one rectangle in a frame.
 */
#include "fit_in_box.h"

namespace layout {

Size FitInBox(Size picture, Size box) {
    double ratio = (double)picture.width / (double)picture.height;
    double boxRatio = (double)box.width / (double)box.height;
    if (boxRatio > ratio)
        return {(int)(box.height * ratio), box.height};
    return {box.width, (int)(box.width / ratio)};
}

Point CentreInFrame(Size size, Point frameOrigin, Size frame) {
    // A size larger than the frame gives a negative half, so the result lies left of or above the
    // frame's origin.
    return {frameOrigin.x + (frame.width - size.width) / 2, frameOrigin.y + (frame.height - size.height) / 2};
}

}  // namespace layout
