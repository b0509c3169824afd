// JPEG files through libjpeg-turbo: reading every kind a camera or an editor writes (baseline,
// progressive, greyscale, CMYK and YCCK) and writing the product's own postcard pictures.
#ifndef VELLUMORA_CORE_PICTURE_JPEG_CODEC_H
#define VELLUMORA_CORE_PICTURE_JPEG_CODEC_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture.h"

namespace vm::picture {

// Decodes a whole JPEG file held in memory and turns it upright by its EXIF orientation, so the
// width and height are those a viewer shows. Any damage the decoder notices fails the decode.
// The upright picture's pixels come from `store`.
Decoded DecodeJpeg(const uint8_t* data, size_t size, const Limits& limits = {}, PixelStore& store = HeapStore());

// Encodes the pixels as a baseline JPEG file into `out`.
Fault EncodeJpeg(ConstView pixels, std::vector<uint8_t>& out);

}  // namespace vm::picture

#endif
