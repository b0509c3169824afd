/*
 * Parses a BMP file's headers into a BmpLayout, checking every offset it reads against the buffer
 * size. ReadBmpLayout runs the steps in a fixed order. ReadInfoHeader fills a RawHeader,
 * ChooseEncoding maps compression and bit depth to a BmpEncoding, and CheckDimensions validates
 * the width and height and normalises the height to a positive value. ReadMasks then sets the
 * channel masks and finds where the palette starts, and ReadPalette copies the colour table. The
 * first Fault stops the sequence, and later steps rely on fields that earlier ones have set in
 * `out`.
 */
#include <cstdlib>

#include "bmp_layout.h"
#include "bytes.h"

namespace vm::picture {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // OS/2 1.x and Windows 2.x
constexpr uint32_t kInfoHeaderSize = 40;  // Windows 3.x

// Values of the header's compression field. Any other value reaches the default branch of
// ChooseEncoding and is reported as Unsupported.
enum Compression : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

// The header sizes Windows writers produce: 40, the two Adobe extensions (52 and 56), V4, V5.
bool IsInfoHeaderSize(uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Core and info headers are widened into this one form so that they can share the later checks.
// 64-bit width and height let a negated INT32_MIN height be represented.
struct RawHeader {
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0;  // signed: negative means top-down rows
    int bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    int paletteEntrySize = 4;
};

// `h` points at the header's first byte, and the caller has checked that headerSize bytes are
// present. Every fixed offset read here therefore lies inside the header for each size that is
// accepted.
Fault ReadInfoHeader(const uint8_t* h, uint32_t headerSize, RawHeader& raw) {
    raw.headerSize = headerSize;
    if (headerSize == kCoreHeaderSize) {
        raw.width = Le16(h + 4);
        raw.height = Le16(h + 6);
        raw.bitCount = Le16(h + 10);
        raw.paletteEntrySize = 3;
        return Fault::None;
    }
    if (!IsInfoHeaderSize(headerSize)) {
        // 16 and 64 are OS/2 2.x headers: real, but rare enough not to read.
        return headerSize == 16 || headerSize == 64 ? Fault::Unsupported : Fault::Malformed;
    }
    // Info headers store width and height as signed 32-bit values, and the cast keeps a negative
    // height negative in 64 bits.
    raw.width = static_cast<int32_t>(Le32(h + 4));
    raw.height = static_cast<int32_t>(Le32(h + 8));
    raw.bitCount = Le16(h + 14);
    raw.compression = Le32(h + 16);
    raw.colorsUsed = Le32(h + 32);
    return Fault::None;
}

Fault ChooseEncoding(const RawHeader& raw, BmpLayout& out) {
    int bits = raw.bitCount;
    switch (raw.compression) {
        case kRgb:
            // A core header with 16 or 32 bits reaches the final else and is Malformed, because
            // these depths need an info header.
            if (bits == 1 || bits == 4 || bits == 8)
                out.encoding = BmpEncoding::Indexed;
            else if (bits == 24)
                out.encoding = BmpEncoding::Bgr24;
            else if (bits == 16 && raw.headerSize != kCoreHeaderSize)
                out.encoding = BmpEncoding::BitFields;
            else if (bits == 32 && raw.headerSize != kCoreHeaderSize)
                out.encoding = BmpEncoding::BitFields;
            else
                return bits == 0 || bits == 2 ? Fault::Unsupported : Fault::Malformed;
            return Fault::None;
        case kRle8:
            out.encoding = BmpEncoding::Rle8;
            return bits == 8 ? Fault::None : Fault::Malformed;
        case kRle4:
            out.encoding = BmpEncoding::Rle4;
            return bits == 4 ? Fault::None : Fault::Malformed;
        case kBitFields:
        case kAlphaBitFields:
            out.encoding = BmpEncoding::BitFields;
            return bits == 16 || bits == 32 ? Fault::None : Fault::Malformed;
        default:
            // Embedded JPEG or PNG, and CMYK variants.
            return Fault::Unsupported;
    }
}

// The red, green and blue masks: defaults for plain 16 and 32 bits, else from the header or the
// 12 (or 16) bytes after a 40-byte header. Returns the offset just past them.
Fault ReadMasks(const uint8_t* data, size_t size, const RawHeader& raw, BmpLayout& out, uint64_t& next) {
    // `next` starts just past the header. For BitFields with a 40-byte header, it then moves past
    // the masks that follow the header. Example: compression 6 gives 14 + 40 + 16 = 70.
    next = kFileHeaderSize + raw.headerSize;
    if (out.encoding != BmpEncoding::BitFields)
        return Fault::None;
    if (raw.compression == kRgb) {
        bool wide = raw.bitCount == 32;
        // Uncompressed 16-bit pixels are 5-5-5, with red in bits 10 to 14. Uncompressed 32-bit
        // pixels are 8-8-8.
        out.masks[0] = wide ? 0xFF0000 : 0x7C00;
        out.masks[1] = wide ? 0x00FF00 : 0x03E0;
        out.masks[2] = wide ? 0x0000FF : 0x001F;
        return Fault::None;
    }
    // The masks sit 40 bytes into the header, whether they trail a 40-byte header or lie inside a
    // larger one, so they are read from the same offset in both cases.
    uint64_t at = kFileHeaderSize + kInfoHeaderSize;
    if (raw.headerSize == kInfoHeaderSize)
        next += raw.compression == kAlphaBitFields ? 16 : 12;
    if (!InRange(size, at, 12))
        return Fault::Truncated;
    for (int i = 0; i < 3; ++i)
        out.masks[i] = Le32(data + at + 4 * i);
    return Fault::None;
}

Fault ReadPalette(const uint8_t* data, size_t size, const RawHeader& raw, uint64_t at, BmpLayout& out) {
    if (out.bitCount > 8)
        return Fault::None;
    // The count is at most 256 because bitCount is 8 or less here, so every write stays inside the
    // 256-entry palette.
    uint64_t count = uint64_t{1} << out.bitCount;
    if (raw.colorsUsed != 0 && raw.colorsUsed < count)
        count = raw.colorsUsed;
    // A palette never overlaps the pixels; writers that store fewer entries say so this way too.
    uint64_t room = out.pixelOffset - at;
    uint64_t entry = static_cast<uint64_t>(raw.paletteEntrySize);
    // The subtraction for room cannot wrap, because ReadBmpLayout rejects a pixelOffset below
    // `at`. Example: an 8-bit file with colorsUsed 0 and pixelOffset 454 has at 54, room 400 and
    // entry 4, so the count drops from 256 to 100.
    if (count > room / entry)
        count = room / entry;
    if (!InRange(size, at, count * entry))
        return Fault::Truncated;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* p = data + at + i * entry;
        out.palette[i] = Bgr{p[0], p[1], p[2]};
    }
    return Fault::None;
}

Fault CheckDimensions(const RawHeader& raw, BmpLayout& out) {
    if (raw.width <= 0 || raw.height == 0)
        return Fault::Malformed;
    out.topDown = raw.height < 0;
    // The absolute value is taken in 64 bits. A stored height of INT32_MIN becomes 2147483648,
    // which the check below reports as TooLarge.
    int64_t height = std::llabs(raw.height);
    // RLE data always runs bottom-up; a top-down RLE file is a contradiction.
    if (out.topDown && (out.encoding == BmpEncoding::Rle8 || out.encoding == BmpEncoding::Rle4))
        return Fault::Malformed;
    if (height > INT32_MAX || raw.width > INT32_MAX)
        return Fault::TooLarge;
    out.width = static_cast<int32_t>(raw.width);
    out.height = static_cast<int32_t>(height);
    return Fault::None;
}

}  // namespace

Fault ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout& out) {
    if (!InRange(size, 0, kFileHeaderSize + 4))
        return Fault::Truncated;
    if (data[0] != 'B' || data[1] != 'M')
        return Fault::Malformed;
    // The 14-byte file header plus the 4-byte header size were range-checked above, so offsets 10
    // and 14 are readable.
    out.pixelOffset = Le32(data + 10);
    uint32_t headerSize = Le32(data + kFileHeaderSize);
    RawHeader raw;
    if (headerSize < kCoreHeaderSize)
        return Fault::Malformed;
    if (!InRange(size, kFileHeaderSize, headerSize))
        return Fault::Truncated;
    Fault fault = ReadInfoHeader(data + kFileHeaderSize, headerSize, raw);
    if (fault == Fault::None)
        fault = ChooseEncoding(raw, out);
    if (fault == Fault::None)
        fault = CheckDimensions(raw, out);
    if (fault != Fault::None)
        return fault;
    // ReadPalette reads the bit depth from `out`, so this assignment must come before it.
    out.bitCount = raw.bitCount;
    uint64_t paletteAt = 0;
    fault = ReadMasks(data, size, raw, out, paletteAt);
    if (fault != Fault::None)
        return fault;
    // A pixel offset inside the headers or masks is Malformed. An offset at or past the end leaves
    // no pixel data and is Truncated.
    if (out.pixelOffset < paletteAt)
        return Fault::Malformed;
    if (out.pixelOffset >= size)
        return Fault::Truncated;
    return ReadPalette(data, size, raw, paletteAt, out);
}

}  // namespace vm::picture
