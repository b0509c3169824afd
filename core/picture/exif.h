// The one EXIF field the product uses: how the camera was held.
#ifndef VELLUMORA_CORE_PICTURE_EXIF_H
#define VELLUMORA_CORE_PICTURE_EXIF_H

#include <cstddef>
#include <cstdint>

namespace vm::picture {

// The orientation (1 to 8) in EXIF TIFF data, or 1 (as stored) when it is absent or unreadable.
int ReadExifOrientation(const uint8_t* tiff, size_t size);

}  // namespace vm::picture

#endif
