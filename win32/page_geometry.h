// Sizes and places on dialog pages: a picture shown fitted and centred in a frame control, as
// velmo's pages and the effects' pages show their previews.
#ifndef VELLUMORA_WIN32_PAGE_GEOMETRY_H
#define VELLUMORA_WIN32_PAGE_GEOMETRY_H

#include <windows.h>

#include "image.h"
#include "layout/fit_in_box.h"

namespace vm::win32 {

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

}  // namespace vm::win32

#endif
