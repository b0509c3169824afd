// Fitting a picture into a box while keeping its aspect ratio.
#ifndef VELLUMORA_CORE_LAYOUT_FIT_IN_BOX_H
#define VELLUMORA_CORE_LAYOUT_FIT_IN_BOX_H

namespace layout {

struct Size {
    int width;
    int height;
};

// The largest size with the aspect ratio of `picture` that fits `box`: the box's height when the box
// is relatively wider than the picture, else its width; the other side is computed in double
// precision and truncated toward zero. So 23 x 30 fitted into 23 x 30 gives 23 x 29, as
// 23 / (23.0 / 30) lands just below 30.
Size FitInBox(Size picture, Size box);

// Where a `size` rectangle sits centred in a frame at (left, top) of `frame` size; each halving is
// truncated toward zero.
struct Point {
    int x;
    int y;
};
Point CentreInFrame(Size size, Point frameOrigin, Size frame);

}  // namespace layout

#endif
