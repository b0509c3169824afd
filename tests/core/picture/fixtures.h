// Pictures and files made for the tests: a truth image, BMP files of every layout written from
// it, and JPEG files made with libjpeg-turbo itself, so no binary fixture has to be kept.
#ifndef VELLUMORA_TESTS_PICTURE_FIXTURES_H
#define VELLUMORA_TESTS_PICTURE_FIXTURES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace picture = vm::picture;

namespace fixtures {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Rows listed top-down, as a viewer sees them.
struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    Image() = default;
    Image(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Rgb PixelAt(const picture::Picture& picture, int x, int y);  // (x, y) from the top-left
Image ToImage(const picture::Picture& picture);
picture::Picture ToPicture(const Image& image);

// Every pixel within `tolerance` of the truth, and the row padding zero.
::testing::AssertionResult SamePixels(const picture::Picture& actual, const Image& expected, int tolerance = 0);

// A BMP file laid out field by field. `width` and `height` are written as given (negative height
// is top-down); `masks` go inside a header of 52 bytes or more, else right after a 40-byte one.
struct BmpFile {
    uint32_t headerSize = 40;
    int32_t width = 0, height = 0;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> masks;
    std::vector<Rgb> palette;
    Bytes pixels;
    int64_t pixelOffset = -1;  // -1: right after the palette

    Bytes Build() const;
};

enum BmpCompression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Pixel data in file order (bottom-up unless `topDown`), rows padded to 4 bytes.
Bytes PackIndices(const std::vector<uint8_t>& indices, int width, int height, int bits, bool topDown = false);
Bytes PackWords(const std::vector<uint32_t>& words, int width, int height, int bytesPerPixel, bool topDown = false);
Bytes PackBgr(const Image& image, bool topDown = false);

// JPEG files from libjpeg-turbo.
Bytes EncodeJpeg(const Image& image, int subsampling, int quality, int flags = 0);
// Ink amounts per pixel, 0 = none; written as CMYK (plain) or YCCK, with or without the Adobe
// segment that says the values are stored inverted.
struct Ink {
    uint8_t c = 0, m = 0, y = 0, k = 0;
};
Bytes EncodeInkJpeg(const std::vector<Ink>& ink, int width, int height, bool ycck, bool adobe);
// The same file with an EXIF segment holding `orientation` right after the start marker.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool bigEndian);
// The same file with its last scan repeated until it has `scans` scans.
Bytes WithRepeatedLastScan(const Bytes& jpeg, int scans);

// Offsets of the markers (FF xx) with code `code` outside entropy-coded data.
std::vector<size_t> FindMarkers(const Bytes& jpeg, uint8_t code);

}  // namespace fixtures

#endif
