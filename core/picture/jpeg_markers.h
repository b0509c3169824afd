// A walk over a JPEG file's markers, before any pixel is decoded: it counts the scans, finds the
// EXIF and Adobe segments the decoder library does not report, and tells whether the file is whole.
#ifndef VELLUMORA_CORE_PICTURE_JPEG_MARKERS_H
#define VELLUMORA_CORE_PICTURE_JPEG_MARKERS_H

#include <cstddef>
#include <cstdint>

#include "picture.h"

namespace vm::picture {

struct JpegMarkers {
    int scans = 0;
    // The TIFF data of the first EXIF segment (after "Exif\0\0"), or null.
    const uint8_t* exif = nullptr;
    size_t exifSize = 0;
    // An Adobe segment was seen: its CMYK is stored inverted, as Adobe's programs write it.
    bool adobe = false;
};

// Walks from the start-of-image marker to the end-of-image marker. Truncated when the data ends
// first, TooLarge as soon as there are more than `maxScans` scans.
Fault ReadJpegMarkers(const uint8_t* data, size_t size, int maxScans, JpegMarkers& out);

}  // namespace vm::picture

#endif
