// What a BMP file's headers say about its pixels, checked against the file's size.
#ifndef VELLUMORA_CORE_PICTURE_BMP_LAYOUT_H
#define VELLUMORA_CORE_PICTURE_BMP_LAYOUT_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "picture.h"

namespace vm::picture {

enum class BmpEncoding { Indexed, BitFields, Bgr24, Rle8, Rle4 };

struct Bgr {
    uint8_t b = 0, g = 0, r = 0;
};

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;  // always positive; see topDown
    bool topDown = false;
    int bitCount = 0;
    BmpEncoding encoding = BmpEncoding::Bgr24;
    uint32_t masks[3] = {};  // red, green, blue, for BitFields
    // Entries past the file's palette stay black, so any 8-bit index is safe to look up.
    std::array<Bgr, 256> palette{};
    uint64_t pixelOffset = 0;
};

// Reads the file and info headers, the bit masks and the palette.
Fault ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout& out);

// Decodes RLE8 or RLE4 data into `target`, which is already black.
Fault DecodeBmpRle(const uint8_t* data, size_t size, const BmpLayout& layout, Picture& target);

}  // namespace vm::picture

#endif
