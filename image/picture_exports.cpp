// image.dll's picture functions: files in, BMP records out, and back to JPEG files. Each one
// catches everything, so no C++ exception reaches a caller.
#include <cstring>
#include <vector>

#include "image.h"
#include "picture/bmp_decode.h"
#include "picture/jpeg_codec.h"
#include "picture/png_webp.h"
#include "picture/resize.h"
#include "picture_record.h"
#include "win32/whole_file.h"

namespace {

using namespace vm;

using Decoder = picture::Decoded (*)(const uint8_t*, size_t, const picture::Limits&, picture::PixelStore&);

// Reads the whole file up to MaxPictureFileBytes, then decodes it into a RecordStore. When
// decoding fails or Keep refuses, the record goes with the dropped picture and null is returned.
BMP* Load(const char* path, Decoder decode) {
    std::vector<uint8_t> file;
    // Others may keep the picture open for writing, as an editor that has it open does.
    if (!path || !win32::ReadWholeFile(path, picture::MaxPictureFileBytes(), file, FILE_SHARE_READ | FILE_SHARE_WRITE))
        return nullptr;
    image::RecordStore store;  // the decoder writes the picture straight into the record's bitmap
    picture::Decoded decoded = decode(file.data(), file.size(), picture::Limits{}, store);
    // Keep hands the record over only when the decoded picture's rows are the store's own bitmap.
    return decoded ? store.Keep(decoded.picture) : nullptr;
}

template <typename F>
auto Guarded(F body, decltype(body()) failure) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

}  // namespace

extern "C" {

IMAGE_API BMP* __cdecl LoadBMP(const char* path) {
    // The lambda captures `path` by reference and runs immediately inside Guarded.
    return Guarded([&] { return Load(path, picture::DecodeBmp); }, nullptr);
}

IMAGE_API BMP* __cdecl LoadJPEG(const char* path) {
    return Guarded([&] { return Load(path, picture::DecodeJpeg); }, nullptr);
}

IMAGE_API BMP* __cdecl LoadPNG(const char* path) {
    return Guarded([&] { return Load(path, picture::DecodePng); }, nullptr);
}

IMAGE_API BMP* __cdecl LoadWebP(const char* path) {
    return Guarded([&] { return Load(path, picture::DecodeWebp); }, nullptr);
}

IMAGE_API BMP* __cdecl ResizeBMP(BMP* bmp, int32_t width, int32_t height) {
    return Guarded(
        [&]() -> BMP* {
            picture::View source;
            if (!image::PixelsOf(bmp, source))
                return nullptr;
            // NewPicture returns null for sizes beyond the budget. On any failure the half-made
            // result is deleted; DeletePicture ignores null.
            BMP* result = image::NewPicture(width, height);
            picture::View target;
            if (!result || !image::PixelsOf(result, target) ||
                picture::Resize(source, target) != picture::Fault::None) {
                image::DeletePicture(result);
                return nullptr;
            }
            return result;
        },
        nullptr);
}

IMAGE_API BMP* __cdecl CloneBMP(BMP* bmp) {
    return Guarded(
        [&]() -> BMP* {
            picture::View source;
            if (!image::PixelsOf(bmp, source))
                return nullptr;
            // Both records have the same width, and so the same stride. stride times height copies
            // every row, padding included.
            BMP* copy = image::NewPicture(source.width, source.height);
            if (copy)
                memcpy(copy->pixels, source.pixels, source.stride * static_cast<size_t>(source.height));
            return copy;
        },
        nullptr);
}

IMAGE_API void __cdecl FreeBMP(BMP* bmp) {
    // Anything not made by NewPicture, including null, is ignored.
    image::DeletePicture(bmp);
}

IMAGE_API int32_t __cdecl SaveJPEG(BMP* bmp, const char* path) {
    return Guarded(
        [&]() -> int32_t {
            picture::View pixels;
            std::vector<uint8_t> jpeg;
            if (!image::PixelsOf(bmp, pixels) || picture::EncodeJpeg(pixels, jpeg) != picture::Fault::None)
                return 0;
            // Returns 1 only when encoding and writing the whole file both succeed. A null or
            // empty path gives 0 after encoding.
            return path && *path && win32::WriteWholeFile(path, jpeg.data(), jpeg.size()) ? 1 : 0;
        },
        0);
}

}  // extern "C"
