// Any bytes as a BMP file: decode, and scale whatever decodes, as the wizard does with a picture.
#include <cstddef>
#include <cstdint>

#include "picture/bmp_decode.h"
#include "picture/resize.h"

namespace picture = vm::picture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A smaller budget than the product's keeps each run quick; the checks are the same.
    picture::Limits limits;
    limits.maxPixelBytes = 2 << 20;
    picture::Decoded decoded = picture::DecodeBmp(data, size, limits);
    if (!decoded)
        return 0;
    picture::Picture scaled;
    picture::Resize(decoded.picture.view(), decoded.picture.width() / 3 + 1, decoded.picture.height() * 2, scaled,
                    limits);
    return 0;
}
