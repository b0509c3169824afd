/*
 * Builds the tests' inputs and checks their outputs. Pictures are read and written as three bytes
 * per pixel in B, G, R order along each Line, and compared with a top-down Rgb Image. BMP files
 * are assembled field by field from BmpFile, with pixel rows from the Pack functions. JPEG files
 * come from TurboJPEG or plain libjpeg and are then edited as bytes, and FindMarkers' segment walk
 * locates the points those edits splice at. No state is kept between calls.
 */
#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <turbojpeg.h>

namespace fixtures {
namespace {

// Little-endian: low byte first; Put32 writes its low half, then its high half.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Big-endian, as JPEG segment lengths and "MM" TIFF data need.
void PutBe16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Rounds each row up to whole 32-bit words: width 5 at 4 bits is (20 + 31) / 32 * 4 = 4 bytes, and
// at 24 bits (120 + 31) / 32 * 4 = 16 bytes.
size_t RowBytes(int width, int bitsPerPixel) {
    return (static_cast<size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

}  // namespace

// Bytes are stored B, G, R, so they are swapped back into Rgb order.
Rgb PixelAt(const picture::Picture& picture, int x, int y) {
    const uint8_t* p = picture.Line(y) + 3 * x;
    return Rgb{p[2], p[1], p[0]};
}

Image ToImage(const picture::Picture& picture) {
    Image image(picture.width(), picture.height());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = PixelAt(picture, x, y);
    return image;
}

picture::Picture ToPicture(const Image& image) {
    picture::Picture out;
    EXPECT_EQ(picture::Picture::Allocate(image.width, image.height, out), picture::Fault::None);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = out.Line(y) + 3 * x;
            const Rgb& c = image.at(x, y);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    return out;
}

::testing::AssertionResult SamePixels(const picture::Picture& actual, const Image& expected, int tolerance) {
    // Sizes are compared first so the pixel loop never indexes past either picture.
    if (actual.width() != expected.width || actual.height() != expected.height)
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", expected "
                                             << expected.width << "x" << expected.height;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            // The uint8_t channels promote to int, so differences can go negative before std::abs.
            Rgb a = PixelAt(actual, x, y), e = expected.at(x, y);
            if (std::abs(a.r - e.r) > tolerance || std::abs(a.g - e.g) > tolerance || std::abs(a.b - e.b) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << int(a.r) << "," << int(a.g) << "," << int(a.b)
                       << ", expected " << int(e.r) << "," << int(e.g) << "," << int(e.b);
        }
        // Bytes from width × 3 up to the stride are row padding: width 5 uses 15 bytes, so a
        // 16-byte stride has byte 15 checked.
        for (size_t i = static_cast<size_t>(expected.width) * 3; i < actual.stride(); ++i)
            if (actual.Line(y)[i] != 0)
                return ::testing::AssertionFailure() << "row padding not zero on line " << y;
    }
    return ::testing::AssertionSuccess();
}

Bytes BmpFile::Build() const {
    Bytes info;
    // The 12-byte core header holds 16-bit width and height and no compression, size or
    // colour-count fields, so larger or negative values are cut by the cast.
    if (headerSize == 12) {
        Put32(info, 12);
        Put16(info, static_cast<uint16_t>(width));
        Put16(info, static_cast<uint16_t>(height));
        Put16(info, 1);
        Put16(info, bits);
    } else {
        Put32(info, headerSize);
        Put32(info, static_cast<uint32_t>(width));
        Put32(info, static_cast<uint32_t>(height));
        Put16(info, 1);
        Put16(info, bits);
        Put32(info, compression);
        // The image size field is the length of the pixel bytes actually written.
        Put32(info, static_cast<uint32_t>(pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, colorsUsed);
        Put32(info, 0);
        if (headerSize > 40)
            for (uint32_t m : masks)
                Put32(info, m);
        // Pads the header with zeros up to headerSize, or cuts it there: a 52-byte header holds 40
        // bytes plus three masks, while masks beyond headerSize are dropped.
        info.resize(headerSize, 0);  // V4/V5 colour space fields: zero is fine for sRGB readers
        // After a 40-byte header the masks follow it rather than sit inside it.
        if (headerSize == 40)
            for (uint32_t m : masks)
                Put32(info, m);
    }
    // Palette entries are B, G, R plus a zero byte, but only three bytes after a 12-byte core
    // header.
    for (const Rgb& c : palette) {
        info.push_back(c.b);
        info.push_back(c.g);
        info.push_back(c.r);
        if (headerSize != 12)
            info.push_back(0);
    }
    // The default offset is the 14-byte file header plus the info header, masks and palette; a
    // given pixelOffset only changes this field, and the pixels are still written straight after
    // the palette.
    const uint32_t offset =
        pixelOffset >= 0 ? static_cast<uint32_t>(pixelOffset) : 14 + static_cast<uint32_t>(info.size());
    Bytes file = {'B', 'M'};
    Put32(file, static_cast<uint32_t>(14 + info.size() + pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

Bytes PackIndices(const std::vector<uint8_t>& indices, int width, int height, int bits, bool topDown) {
    const size_t stride = RowBytes(width, bits);
    // Bits are packed from the high end of each byte: with 4 bits, x = 0 shifts by 8 - 4 - 0 = 4
    // into the high nibble and x = 1 by 0 into the low one; each index must fit in `bits`.
    Bytes out(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        // Without topDown the first listed row goes last in the file.
        uint8_t* row = out.data() + stride * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            row[bit / 8] |= static_cast<uint8_t>(indices[static_cast<size_t>(y) * width + x] << (8 - bits - bit % 8));
        }
    }
    return out;
}

Bytes PackWords(const std::vector<uint32_t>& words, int width, int height, int bytesPerPixel, bool topDown) {
    const size_t stride = RowBytes(width, bytesPerPixel * 8);
    Bytes out(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out.data() + stride * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x)
            for (int i = 0; i < bytesPerPixel; ++i)
                row[x * bytesPerPixel + i] = static_cast<uint8_t>(words[static_cast<size_t>(y) * width + x] >> (8 * i));
    }
    return out;
}

Bytes PackBgr(const Image& image, bool topDown) {
    std::vector<uint32_t> words;
    for (const Rgb& c : image.pixels)
        words.push_back(c.b | c.g << 8 | c.r << 16);
    return PackWords(words, image.width, image.height, 3, topDown);
}

Bytes EncodeJpeg(const Image& image, int subsampling, int quality, int flags) {
    std::vector<uint8_t> rgb;
    for (const Rgb& c : image.pixels)
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means rows are width × 3 bytes with no padding; accurate DCT is always added to
    // the caller's flags.
    int result = tjCompress2(tj, rgb.data(), image.width, 0, image.height, TJPF_RGB, &jpeg, &size, subsampling, quality,
                             flags | TJFLAG_ACCURATEDCT);
    // A failure is recorded without stopping the test, and whatever buffer came back is still
    // copied.
    EXPECT_EQ(result, 0) << tjGetErrorStr2(tj);
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

Bytes EncodeInkJpeg(const std::vector<Ink>& ink, int width, int height, bool ycck, bool adobe) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, and they would undo any colour space or quality
    // chosen before them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // Sampling factors of 1 keep every component at full resolution.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    // This switch controls whether the Adobe segment is written, which also decides below whether
    // values are stored inverted.
    cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Ink& p = ink[static_cast<size_t>(y) * width + x];
            const uint8_t values[4] = {p.c, p.m, p.y, p.k};
            // Adobe's programs store 255 for no ink; a file without their segment stores 0.
            for (int i = 0; i < 4; ++i)
                row[x * 4 + i] = adobe ? static_cast<uint8_t>(255 - values[i]) : values[i];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// The TIFF built here is 38 bytes: an 8-byte header, a 2-byte count, two 12-byte entries and a
// 4-byte next offset.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool bigEndian) {
    Bytes tiff;
    auto u16 = [&](uint32_t v) { bigEndian ? PutBe16(tiff, v) : Put16(tiff, v); };
    auto u32 = [&](uint32_t v) {
        if (bigEndian) {
            PutBe16(tiff, v >> 16);
            PutBe16(tiff, v & 0xFFFF);
        } else {
            Put32(tiff, v);
        }
    };
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    u32(8);  // first IFD right after the TIFF header
    u16(2);  // entries: a resolution unit first, so the orientation is not simply the first one
    u16(0x0128);
    u16(3);
    u32(1);
    u16(2);
    u16(0);
    u16(0x0112);
    u16(3);
    u32(1);
    // A SHORT value fills the first two of its four bytes and is then padded with zero, in either
    // byte order.
    u16(static_cast<uint32_t>(orientation));
    u16(0);
    u32(0);  // no next IFD
    Bytes segment = {0xFF, 0xE1};
    // The segment length counts its own two bytes, the six of "Exif\0\0" and the TIFF (2 + 6 + 38
    // = 46), but not the FF E1 marker.
    PutBe16(segment, static_cast<uint32_t>(2 + 6 + tiff.size()));
    segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    Bytes out = jpeg;
    // Inserted right after FF D8, so a second call puts its segment ahead of the first one.
    out.insert(out.begin() + 2, segment.begin(), segment.end());
    return out;
}

std::vector<size_t> FindMarkers(const Bytes& jpeg, uint8_t code) {
    std::vector<size_t> found;
    // Starts at 2 to step over the start-of-image marker.
    size_t at = 2;
    while (at + 1 < jpeg.size()) {
        if (jpeg[at] != 0xFF || jpeg[at + 1] == 0x00 || jpeg[at + 1] == 0xFF ||
            (jpeg[at + 1] >= 0xD0 && jpeg[at + 1] <= 0xD7)) {
            ++at;  // entropy-coded data, stuffed bytes, restarts and fill
            continue;
        }
        const uint8_t c = jpeg[at + 1];
        if (c == code)
            found.push_back(at);
        if (c == 0xD9)
            break;
        // A marker with a segment skips its length field and contents: a length of 67 moves `at`
        // on by 69. A scan's length covers only its header, so its coded data is then walked byte
        // by byte.
        at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    }
    return found;
}

Bytes WithRepeatedLastScan(const Bytes& jpeg, int scans) {
    const std::vector<size_t> sos = FindMarkers(jpeg, 0xDA);
    // .at(0) throws if the file has no end-of-image marker.
    const size_t end = FindMarkers(jpeg, 0xD9).at(0);
    Bytes out(jpeg.begin(), jpeg.begin() + end);
    // Appends one copy for each scan missing: 10 scans and scans = 101 give 91 copies, and nothing
    // is added if the file already has as many.
    for (int i = static_cast<int>(sos.size()); i < scans; ++i)
        out.insert(out.end(), jpeg.begin() + sos.back(), jpeg.begin() + end);
    out.insert(out.end(), jpeg.begin() + end, jpeg.end());
    return out;
}

}  // namespace fixtures
