// Sizes and places on velmo's pages, shared by the pages that show a picture in a frame.
#ifndef VELLUMORA_PAGES_PAGE_GEOMETRY_H
#define VELLUMORA_PAGES_PAGE_GEOMETRY_H

#include <windows.h>

#include "image.h"
#include "layout/fit_in_box.h"

// A picture's width and height, from its bitmap handle.
layout::Size PictureSize(BMP* picture);

// The frame marked by control `frameId`, in the page's client coordinates; its width and height
// count both edges (right - left + 1).
struct Frame {
    layout::Point origin;
    layout::Size size;
};
Frame ControlFrame(HWND page, int frameId);

// `picture` fitted into `frame` and centred there.
RECT FittedRectInFrame(layout::Size picture, const Frame& frame);

#endif
