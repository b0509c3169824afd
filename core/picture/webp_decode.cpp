/*
 * Decodes a still WebP file into a Picture, laying any transparent pixels over white. The header
 * features are read first, so animation and oversized pictures are refused before any pixels are
 * allocated. An opaque file decodes straight into the picture's rows, flipped to bottom-up order.
 * A file with alpha decodes into a top-down BGRA buffer, which BlendOverWhite then lays over white
 * into the picture; PNG decoding uses the same step.
 */
#include <webp/decode.h>

#include <vector>

#include "png_webp.h"

namespace vm::picture {

// Each channel becomes (c·a + 255·(255 − a) + 127) / 255, rounded to nearest. For example, c = 0
// and a = 128 give (0 + 32385 + 127) / 255 = 127, a mid grey.
void BlendOverWhite(const uint8_t* bgra, Picture& out) {
    for (int32_t y = 0; y < out.height(); ++y) {
        // Source rows are top-down and unpadded, width × 4 bytes each.
        const uint8_t* p = bgra + static_cast<size_t>(y) * out.width() * 4;
        uint8_t* q = out.Line(y);
        for (int32_t x = 0; x < out.width(); ++x, p += 4, q += 3)
            for (int k = 0; k < 3; ++k)
                q[k] = static_cast<uint8_t>((p[k] * p[3] + 255 * (255 - p[3]) + 127) / 255);
    }
}

Decoded DecodeWebp(const uint8_t* data, size_t size, const Limits& limits, PixelStore& store) {
    if (!LooksLikeWebp(data, size))
        return Failed(Fault::Malformed);
    WebPBitstreamFeatures features;
    // Short data counts as Truncated, an unsupported feature as Unsupported, and any other status
    // as Malformed.
    switch (WebPGetFeatures(data, size, &features)) {
        case VP8_STATUS_OK:
            break;
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return Failed(Fault::Truncated);
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return Failed(Fault::Unsupported);
        default:
            return Failed(Fault::Malformed);
    }
    if (features.has_animation)
        return Failed(Fault::Unsupported);
    if (!FitsBudget(features.width, features.height, limits))
        return Failed(Fault::TooLarge);
    Decoded out;
    out.fault = Picture::Allocate(features.width, features.height, out.picture, limits, store);
    if (!out)
        return out;

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return Failed(Fault::Unsupported);
    // libwebp writes into the buffer set below and checks its size, instead of allocating its own
    // output.
    config.output.is_external_memory = 1;
    std::vector<uint8_t> bgra;
    if (features.has_alpha) {
        const size_t pixels = static_cast<size_t>(features.width) * features.height;
        bgra.resize(pixels * 4);
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA.rgba = bgra.data();
        config.output.u.RGBA.stride = features.width * 4;
        config.output.u.RGBA.size = bgra.size();
    } else {
        config.options.flip = 1;  // bottom-up rows
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA.rgba = out.picture.Row(0);
        config.output.u.RGBA.stride = static_cast<int>(out.picture.stride());
        config.output.u.RGBA.size = out.picture.byteSize();
    }
    // A decode that stops early is reported as Truncated; any other failure is Malformed.
    const VP8StatusCode status = WebPDecode(data, size, &config);
    if (status != VP8_STATUS_OK)
        return Failed(status == VP8_STATUS_NOT_ENOUGH_DATA ? Fault::Truncated : Fault::Malformed);
    if (features.has_alpha)
        BlendOverWhite(bgra.data(), out.picture);
    return out;
}

}  // namespace vm::picture
