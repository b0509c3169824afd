// Any bytes as a JPEG file: decode (markers, EXIF, every colour kind), then write what decodes
// back out, as the wizard does with a background picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/jpeg_codec.h"

namespace picture = vm::picture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    picture::Limits limits;
    limits.maxPixelBytes = 2 << 20;
    picture::Decoded decoded = picture::DecodeJpeg(data, size, limits);
    if (!decoded)
        return 0;
    std::vector<uint8_t> jpeg;
    picture::EncodeJpeg(decoded.picture.view(), jpeg);
    return 0;
}
