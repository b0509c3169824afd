/*
 * Builds the inputs and the expected frames for the ripplane tests. MakePattern fills a fresh
 * picture with stripes and a vertical gradient. TopDown flattens the stored rows, which are kept
 * bottom-up and padded to a stride, into one packed top-down buffer. EngineFrame renders frame k
 * into a clone of the source and returns that clone flattened, or an empty buffer when cloning or
 * rendering fails.
 */
#include "ripplane_test_support.h"

namespace ripplanetest {

namespace {

vm::picture::View PixelsOf(BMP* picture) {
    const int32_t width = picture->header->biWidth;
    return {picture->pixels, width, picture->header->biHeight, static_cast<size_t>(vm::picture::RowStride(width))};
}

}  // namespace

BMP* MakePattern(int width, int height) {
    BMP* picture = snowtest::MakePicture(width, height, 0, 0, 0);
    if (!picture)
        return nullptr;
    const vm::picture::View view = PixelsOf(picture);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = view.pixels + static_cast<size_t>(y) * view.stride + 3 * x;
            // Blue alternates every 6 columns: columns 0–5 get 40 and columns 6–11 get 200. Red
            // alternates every 5 rows. Green rises with y, so at height 300 row 150 gets 127.
            p[0] = static_cast<uint8_t>((x / 6) % 2 ? 200 : 40);
            p[1] = static_cast<uint8_t>(255 * y / height);
            p[2] = static_cast<uint8_t>((y / 5) % 2 ? 180 : 70);
        }
    return picture;
}

Bytes TopDown(const BMP* picture) {
    const int w = picture->header->biWidth, h = picture->header->biHeight;
    const size_t stride = static_cast<size_t>(vm::picture::RowStride(w));
    Bytes pixels;
    for (int y = h - 1; y >= 0; --y)
        pixels.insert(pixels.end(), picture->pixels + y * stride, picture->pixels + y * stride + 3 * w);
    return pixels;
}

Bytes EngineFrame(const vm::ripple::WaveSettings& settings, BMP* picture, int k) {
    BMP* frame = CloneBMP(picture);
    if (!frame)
        return {};
    // The clone receives the output while the untouched source is read from, so the result never
    // depends on its own earlier pixels.
    const bool rendered = vm::ripple::RenderRippleFrame(settings, PixelsOf(frame), PixelsOf(picture), k);
    Bytes pixels = rendered ? TopDown(frame) : Bytes();
    FreeBMP(frame);
    return pixels;
}

}  // namespace ripplanetest
