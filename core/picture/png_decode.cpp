#include <png.h>

#include <cstring>
#include <new>
#include <vector>

#include "png_webp.h"

namespace vm::picture {

namespace {

// libpng's message for data that stops early.
bool SaysTruncated(const char* message) {
    return std::strstr(message, "Read Error") || std::strstr(message, "Not enough") ||
           std::strstr(message, "truncated") || std::strstr(message, "end of file") ||
           std::strstr(message, "beyond end");
}

// What a failed read of `image` says: cut short, or damaged.
Decoded ReadFailed(const png_image& image) {
    return Failed(SaysTruncated(image.message) ? Fault::Truncated : Fault::Malformed);
}

struct ImageCloser {
    png_image* image;
    ~ImageCloser() { png_image_free(image); }
};

}  // namespace

Decoded DecodePng(const uint8_t* data, size_t size, const Limits& limits, PixelStore& store) {
    if (!LooksLikePng(data, size))
        return Failed(Fault::Malformed);
    if (size < 33)  // the signature and a whole header chunk
        return Failed(Fault::Truncated);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ImageCloser closer{&image};
    if (!png_image_begin_read_from_memory(&image, data, size))
        return ReadFailed(image);
    if (!FitsBudget(image.width, image.height, limits) || image.width > 0x7FFFFFFF || image.height > 0x7FFFFFFF)
        return Failed(Fault::TooLarge);
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    Decoded out;
    out.fault = Picture::Allocate(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), out.picture,
                                  limits, store);
    if (!out)
        return out;
    if (!alpha) {
        image.format = PNG_FORMAT_BGR;
        // A negative stride starts at the last row: the picture's rows are stored bottom-up.
        const png_int_32 stride = -static_cast<png_int_32>(out.picture.stride());
        if (!png_image_finish_read(&image, nullptr, out.picture.Row(0), stride, nullptr))
            return ReadFailed(image);
        return out;
    }
    // Blended here rather than by libpng, which blends in linear light: the same picture as WebP
    // then looks the same.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr))
        return ReadFailed(image);
    BlendOverWhite(bgra.data(), out.picture);
    return out;
}

}  // namespace vm::picture
