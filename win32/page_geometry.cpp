/*
 * Measures a picture and a dialog control's frame, then fits and centres the picture in that frame
 * using the layout helpers.
 */
#include "win32/page_geometry.h"

namespace vm::win32 {

layout::Size PictureSize(BMP* picture) {
    SIZE size = {0, 0};
    GetBitmapDimensionEx(picture->bitmap, &size);
    return {(int)size.cx, (int)size.cy};
}

Frame ControlFrame(HWND page, int frameId) {
    RECT rect;
    GetWindowRect(GetDlgItem(page, frameId), &rect);
    // Both corners of the screen rectangle are mapped together into the page's client coordinates.
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&rect), 2);
    return {{(int)rect.left, (int)rect.top}, {(int)(rect.right - rect.left + 1), (int)(rect.bottom - rect.top + 1)}};
}

RECT FittedRectInFrame(layout::Size picture, const Frame& frame) {
    layout::Size fitted = layout::FitInBox(picture, frame.size);
    layout::Point at = layout::CentreInFrame(fitted, frame.origin, frame.size);
    // RECT takes right and bottom edges, so the fitted size is added to the centred corner.
    return {at.x, at.y, at.x + fitted.width, at.y + fitted.height};
}

}  // namespace vm::win32
