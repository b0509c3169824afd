// PNG (through libpng) and still WebP (through libwebp) pictures. Transparent parts are laid over
// white, as a viewer shows them on a page.
#ifndef VELLUMORA_CORE_PICTURE_PNG_WEBP_H
#define VELLUMORA_CORE_PICTURE_PNG_WEBP_H

#include <cstddef>
#include <cstdint>

#include "file_kind.h"
#include "picture.h"

namespace vm::picture {

// Decodes a whole PNG file held in memory: any bit depth, palette, grey or colour, interlaced.
Decoded DecodePng(const uint8_t* data, size_t size, const Limits& limits = {}, PixelStore& store = HeapStore());

// Decodes a still WebP file held in memory, lossy or lossless. An animation is Unsupported.
Decoded DecodeWebp(const uint8_t* data, size_t size, const Limits& limits = {}, PixelStore& store = HeapStore());

// Lays blue-green-red-alpha pixels (rows top-down, no padding, not premultiplied) over white
// into `out`, a picture of the same size.
void BlendOverWhite(const uint8_t* bgra, Picture& out);

}  // namespace vm::picture

#endif
