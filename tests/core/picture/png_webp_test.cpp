// PNG and WebP pictures, written by libpng's and libwebp's own encoders, read back pixel for
// pixel; damaged and hostile files refused with the right fault.
#include <gtest/gtest.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "picture/png_webp.h"

namespace picture = vm::picture;
using Bytes = std::vector<uint8_t>;

namespace {

// The decoded picture holds three bytes a pixel, so a 13-pixel line is 39 bytes, which is not a
// whole number of four-byte words and leaves padding after the last pixel.
constexpr int kWidth = 13, kHeight = 7;  // odd sizes: rows need padding

// Pixel (x, y) from the top-left as red, green, blue, alpha.
void Truth(int x, int y, uint8_t out[4]) {
    // None of the values wrap: x * 19 peaks at 228, y * 36 at 216, and the blue never drops below
    // 200 - 60 - 18 = 122.
    out[0] = static_cast<uint8_t>(x * 19);
    out[1] = static_cast<uint8_t>(y * 36);
    out[2] = static_cast<uint8_t>(200 - x * 5 - y * 3);
    // The six left columns are opaque; from x = 6 alpha climbs from 120 to 240 at x = 12, so
    // blending is checked at several strengths.
    out[3] = static_cast<uint8_t>(x < 6 ? 255 : x * 20);
}

// Encodes the truth with libpng in `format` (channels of 8 bits; grey takes the green channel).
Bytes WritePng(png_uint_32 format) {
    png_image image;
    // libpng's simplified API expects a zeroed png_image with only version, size and format filled
    // in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = format;
    // This is 3 for RGB, 4 for RGBA and 1 for grey, the three formats the tests pass.
    const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
    Bytes pixels(static_cast<size_t>(kWidth) * kHeight * channels);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t t[4];
            Truth(x, y, t);
            // Rows are packed with no padding, which matches the row stride of 0 given to libpng
            // below.
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * channels];
            if (channels == 1)
                p[0] = t[1];
            else
                std::memcpy(p, t, static_cast<size_t>(channels));
        }
    png_alloc_size_t size = 0;
    // The first call only works out how many bytes the file needs; the second writes into a buffer
    // of that size and sets `size` to the bytes actually written, which the resize then keeps.
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Without alpha every pixel is made opaque, so Expected must be called with alpha false for this
// file.
Bytes WriteWebp(bool alpha) {
    Bytes rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Truth(x, y, &rgba[(static_cast<size_t>(y) * kWidth + x) * 4]);
            if (!alpha)
                rgba[(static_cast<size_t>(y) * kWidth + x) * 4 + 3] = 255;
        }
    uint8_t* encoded = nullptr;
    // Lossless encoding keeps the truth exact; the rows are packed at kWidth * 4 bytes, and the
    // buffer libwebp allocates is copied out and then released with WebPFree.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), kWidth, kHeight, kWidth * 4, &encoded);
    Bytes out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

// The colour a viewer shows: the truth laid over white.
void Expected(int x, int y, bool alpha, bool grey, uint8_t rgb[3]) {
    uint8_t t[4];
    Truth(x, y, t);
    const int a = alpha ? t[3] : 255;
    for (int k = 0; k < 3; ++k) {
        const int v = grey ? t[1] : t[k];
        // The +127 rounds to nearest; at x = 6, y = 0 red is 114 and alpha 120, giving (13680 +
        // 34425 + 127) / 255 = 189.
        rgb[k] = static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
    }
}

::testing::AssertionResult SamePixels(const picture::Decoded& d, bool alpha, bool grey, int tolerance) {
    if (!d)
        return ::testing::AssertionFailure() << "fault " << picture::FaultName(d.fault);
    if (d.picture.width() != kWidth || d.picture.height() != kHeight)
        return ::testing::AssertionFailure() << d.picture.width() << "x" << d.picture.height();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t want[3];
            Expected(x, y, alpha, grey, want);
            // Line(y) counts from the top even though rows are stored bottom-up, and pixels are
            // reordered from their stored blue, green, red before comparing.
            const uint8_t* p = d.picture.Line(y) + x * 3;  // blue, green, red
            const uint8_t got[3] = {p[2], p[1], p[0]};
            // The subtraction is done in int, so a got value below want gives a negative
            // difference rather than a wrapped one.
            for (int k = 0; k < 3; ++k)
                if (std::abs(got[k] - want[k]) > tolerance)
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << k << ": "
                                                         << int(got[k]) << " not " << int(want[k]);
        }
    return ::testing::AssertionSuccess();
}

TEST(PngPicture, ReadsEveryLayoutUpright) {
    struct Case {
        png_uint_32 format;
        bool alpha, grey;
    } cases[] = {
        {PNG_FORMAT_RGB, false, false},
        {PNG_FORMAT_RGBA, true, false},
        {PNG_FORMAT_GRAY, false, true},
    };
    // For grey files Expected copies the green of the truth into all three channels, matching what
    // WritePng stored.
    for (const Case& c : cases) {
        const Bytes file = WritePng(c.format);
        EXPECT_TRUE(picture::LooksLikePng(file.data(), file.size()));
        // Alpha is blended in linear light by libpng, so allow a step of rounding there.
        EXPECT_TRUE(SamePixels(picture::DecodePng(file.data(), file.size()), c.alpha, c.grey, c.alpha ? 2 : 0))
            << c.format;
    }
}

TEST(WebpPicture, ReadsStillPicturesUpright) {
    for (bool alpha : {false, true}) {
        const Bytes file = WriteWebp(alpha);
        EXPECT_TRUE(picture::LooksLikeWebp(file.data(), file.size()));
        // A tolerance of 1 leaves room for rounding when the decoder lays the alpha over white.
        EXPECT_TRUE(SamePixels(picture::DecodeWebp(file.data(), file.size()), alpha, false, 1)) << alpha;
    }
}

// Two frames, each filled with its own solid colour and shown at 0 and 100 milliseconds, form an
// animated file that a still-picture decoder has to turn down.
Bytes TwoFrameAnimation() {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(kWidth, kHeight, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    for (int frame = 0; frame < 2; ++frame) {
        WebPPicture p;
        WebPPictureInit(&p);
        p.width = kWidth;
        p.height = kHeight;
        p.use_argb = 1;
        WebPPictureAlloc(&p);
        for (int i = 0; i < kWidth * kHeight; ++i)
            p.argb[i] = frame ? 0xFF00FF00u : 0xFFFF0000u;
        WebPAnimEncoderAdd(encoder, &p, frame * 100, &config);
        WebPPictureFree(&p);
    }
    // A null frame ends the input, and its timestamp of 200 gives the last frame its duration.
    WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    Bytes out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return out;
}

// A PNG whose header claims 100000 × 100000 pixels (with its CRC fixed up).
Bytes HugePng() {
    Bytes file = WritePng(PNG_FORMAT_RGB);
    const uint32_t side = 100000;
    // After the 8-byte signature and the IHDR length and type, width and height sit big-endian at
    // bytes 16 to 23.
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 4; ++b)
            file[16 + 4 * k + b] = static_cast<uint8_t>(side >> (24 - 8 * b));
    // The CRC covers the chunk type and the 13 data bytes, 17 bytes from offset 12, and is stored
    // after them at byte 29.
    uLong crc = crc32(0, file.data() + 12, 17);
    for (int b = 0; b < 4; ++b)
        file[29 + b] = static_cast<uint8_t>(crc >> (24 - 8 * b));
    return file;
}

TEST(PngWebpPicture, RefusesDamagedAndHostileFiles) {
    const Bytes png = WritePng(PNG_FORMAT_RGB), webp = WriteWebp(false);
    Bytes badCrc = png;
    // This flips the low bit of the height's top byte and leaves the stored CRC stale.
    badCrc[20] ^= 1;
    picture::Limits tiny;
    // 64 bytes is far below the 13 × 7 × 3 = 273 bytes of pixels alone, so both small files break
    // the budget.
    tiny.maxPixelBytes = 64;
    struct Case {
        const char* name;
        Bytes file;
        bool isPng;
        picture::Fault fault;
        picture::Limits limits;
    } cases[] = {
        {"png cut in the data", Bytes(png.begin(), png.end() - 20), true, picture::Fault::Truncated, {}},
        {"png cut in the header", Bytes(png.begin(), png.begin() + 20), true, picture::Fault::Truncated, {}},
        {"png header crc", badCrc, true, picture::Fault::Malformed, {}},
        {"png not a png", webp, true, picture::Fault::Malformed, {}},
        {"png over the budget", png, true, picture::Fault::TooLarge, tiny},
        {"png claims 10^10 pixels", HugePng(), true, picture::Fault::TooLarge, {}},
        {"webp cut", Bytes(webp.begin(), webp.begin() + webp.size() / 2), false, picture::Fault::Truncated, {}},
        {"webp cut in the header", Bytes(webp.begin(), webp.begin() + 14), false, picture::Fault::Truncated, {}},
        {"webp not a webp", png, false, picture::Fault::Malformed, {}},
        {"webp over the budget", webp, false, picture::Fault::TooLarge, tiny},
        {"webp animation", TwoFrameAnimation(), false, picture::Fault::Unsupported, {}},
    };
    for (const Case& c : cases) {
        const picture::Decoded d = c.isPng ? picture::DecodePng(c.file.data(), c.file.size(), c.limits)
                                           : picture::DecodeWebp(c.file.data(), c.file.size(), c.limits);
        EXPECT_EQ(d.fault, c.fault) << c.name << ": " << picture::FaultName(d.fault);
        // No fault may leave a partly filled picture behind.
        EXPECT_TRUE(d.picture.empty()) << c.name;
    }
}

}  // namespace
