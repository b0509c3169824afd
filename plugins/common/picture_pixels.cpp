/*
 * Reads a host picture record's size from its bitmap header and wraps its pixels in a view whose
 * row stride picture::RowStride derives from the width.
 */
#include "picture_pixels.h"

namespace vm::plugin {

int32_t WidthOf(const BMP* picture) {
    return picture->header->biWidth;
}

int32_t HeightOf(const BMP* picture) {
    return picture->header->biHeight;
}

picture::View PixelsOf(BMP* picture) {
    const int32_t width = WidthOf(picture);
    return {static_cast<uint8_t*>(picture->pixels), width, HeightOf(picture),
            static_cast<size_t>(picture::RowStride(width))};
}

// Checks the record, its pixels and its header first, then turns away a zero or negative width or
// height.
bool PixelsOf(BMP* picture, picture::View& out) {
    if (!picture || !picture->pixels || !picture->header)
        return false;
    out = PixelsOf(picture);
    return out.width > 0 && out.height > 0;
}

}  // namespace vm::plugin
