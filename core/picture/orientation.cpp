#include "orientation.h"

#include <cstring>

namespace vm::picture {
namespace {

struct Point {
    int64_t x, y;
};

// Where upright pixel (x, y) is in the stored picture, both counted from the top-left corner.
Point StoredPoint(int orientation, int64_t x, int64_t y, int64_t w, int64_t h) {
    switch (orientation) {
        case 2:
            return {w - 1 - x, y};  // mirrored left to right
        case 3:
            return {w - 1 - x, h - 1 - y};  // upside down
        case 4:
            return {x, h - 1 - y};  // mirrored top to bottom
        case 5:
            return {y, x};  // transposed
        case 6:
            return {y, h - 1 - x};  // camera turned clockwise
        case 7:
            return {w - 1 - y, h - 1 - x};  // transversed
        case 8:
            return {w - 1 - y, x};  // camera turned anticlockwise
        default:
            return {x, y};
    }
}

}  // namespace

bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

Fault Reorient(ConstView stored, int orientation, Picture& out, const Limits& limits, PixelStore& store) {
    const bool swap = SwapsSides(orientation);
    Fault fault =
        Picture::Allocate(swap ? stored.height : stored.width, swap ? stored.width : stored.height, out, limits, store);
    if (fault != Fault::None)
        return fault;
    const int64_t w = stored.width, h = stored.height;
    const int64_t stride = static_cast<int64_t>(stored.stride);
    // Byte offset of a stored pixel given top-down coordinates; rows are stored bottom-up.
    auto offset = [&](Point p) { return (h - 1 - p.y) * stride + 3 * p.x; };
    for (int32_t y = 0; y < out.height(); ++y) {
        int64_t at = offset(StoredPoint(orientation, 0, y, w, h));
        const int64_t step = offset(StoredPoint(orientation, 1, y, w, h)) - at;
        uint8_t* dst = out.Line(y);
        for (int32_t x = 0; x < out.width(); ++x, at += step)
            std::memcpy(dst + 3 * x, stored.pixels + at, 3);
    }
    return Fault::None;
}

}  // namespace vm::picture
