// Windows and OS/2 bitmap files: the OS/2 core header and the 40-byte, V4 and V5 headers;
// 1, 4 and 8 bits with palettes (short ones too), 16 bits (5-5-5 or any bit fields), 24 and
// 32 bits; RLE4 and RLE8; rows stored bottom-up or top-down.
#ifndef VELLUMORA_CORE_PICTURE_BMP_DECODE_H
#define VELLUMORA_CORE_PICTURE_BMP_DECODE_H

#include <cstddef>
#include <cstdint>

#include "picture.h"

namespace vm::picture {

// Decodes a whole BMP file held in memory. Palette indices past the palette give black; RLE runs
// past the row end are clipped; pixels the RLE data never reaches stay black. The pixels come
// from `store`.
Decoded DecodeBmp(const uint8_t* data, size_t size, const Limits& limits = {}, PixelStore& store = HeapStore());

}  // namespace vm::picture

#endif
