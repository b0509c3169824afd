/*
 * Decodes a BMP held in memory into a picture of three bytes per pixel in blue, green, red order.
 * The layout is read and checked, then the size is tested against the budget and the file length
 * before any pixels are allocated. Uncompressed rows go through one loop that picks an indexed,
 * bit-field or straight-copy path; RLE data goes to DecodeBmpRle over a picture first filled
 * black. Channel turns each bit-field mask into a shift, a width and, for narrow fields, a lookup
 * table.
 */
#include "bmp_decode.h"

#include <cstring>

#include "bmp_layout.h"
#include "bytes.h"

namespace vm::picture {
namespace {

// One colour channel of a 16- or 32-bit pixel, widened to 8 bits.
class Channel {
   public:
    // Set expects a fresh Channel, as shift_ and bits_ only grow from zero.
    Fault Set(uint32_t mask, int bitCount) {
        // A 16-bit pixel has no bits above 15, so a mask reaching them is refused.
        if (bitCount == 16 && (mask >> 16) != 0)
            return Fault::Malformed;
        if (mask == 0)
            return Fault::None;  // a missing channel reads as 0
        // shift_ counts the zero bits below the mask: for 0xF800 it stops at 11.
        while (!((mask >> shift_) & 1))
            ++shift_;
        uint64_t field = mask >> shift_;
        // field & (field + 1) is zero only for a run of ones from bit 0: 0x1F & 0x20 is 0, while
        // 0x15 & 0x16 is 0x14.
        if ((field & (field + 1)) != 0)
            return Fault::Malformed;  // not one run of bits
        while ((field >> bits_) != 0)
            ++bits_;
        // Only fields under 8 bits use the table, so 7 bits give at most 128 entries, matching
        // table_. Values scale to 0..255 rounded to nearest: for 5 bits, 31 becomes 255 and 16
        // becomes (4080 + 15) / 31 = 132.
        if (bits_ < 8) {
            uint32_t max = (1u << bits_) - 1;
            for (uint32_t v = 0; v <= max; ++v)
                table_[v] = static_cast<uint8_t>((v * 255 + max / 2) / max);
        }
        return Fault::None;
    }

    uint8_t operator()(uint32_t pixel) const {
        if (bits_ == 0)
            return 0;
        // The full mask for a 32-bit field avoids shifting by 32; fields of 8 bits or more keep
        // their top 8 bits, so a 10-bit 1023 shifts right by 2 to 255.
        uint32_t v = (pixel >> shift_) & ((bits_ >= 32) ? 0xFFFFFFFFu : ((1u << bits_) - 1));
        return bits_ >= 8 ? static_cast<uint8_t>(v >> (bits_ - 8)) : table_[v];
    }

   private:
    int shift_ = 0;
    int bits_ = 0;
    uint8_t table_[128] = {};
};

uint64_t SourceStride(const BmpLayout& layout) {
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, rounded up to 96, so
    // 12 bytes.
    return (static_cast<uint64_t>(layout.width) * layout.bitCount + 31) / 32 * 4;
}

void IndexedRow(const uint8_t* src, const BmpLayout& layout, uint8_t* out) {
    const int bits = layout.bitCount;
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int32_t x = 0; x < layout.width; ++x) {
        // Pixels sit from the high bits down: at 4 bits x = 0 uses shift 4 and x = 1 shift 0; at 1
        // bit x = 0 uses shift 7.
        int shift = 8 - bits * (x % perByte + 1);
        const Bgr& c = layout.palette[(src[x / perByte] >> shift) & mask];
        out[3 * x] = c.b;
        out[3 * x + 1] = c.g;
        out[3 * x + 2] = c.r;
    }
}

void BitFieldRow(const uint8_t* src, const BmpLayout& layout, const Channel (&channels)[3], uint8_t* out) {
    const bool wide = layout.bitCount == 32;
    for (int32_t x = 0; x < layout.width; ++x) {
        // Pixels are read little-endian, four bytes each at 32 bits and two at 16.
        uint32_t pixel = wide ? Le32(src + 4 * x) : Le16(src + 2 * x);
        out[3 * x] = channels[2](pixel);
        out[3 * x + 1] = channels[1](pixel);
        out[3 * x + 2] = channels[0](pixel);
    }
}

// Checked before allocating, so a short file never costs a picture-sized buffer.
bool HasAllRows(size_t size, const BmpLayout& layout) {
    // RLE data has no fixed row size, so its bounds are not checked here.
    if (layout.encoding == BmpEncoding::Rle8 || layout.encoding == BmpEncoding::Rle4)
        return true;
    // The last row may lack its padding: several writers stop at the final pixel.
    const uint64_t lastRow = (static_cast<uint64_t>(layout.width) * layout.bitCount + 7) / 8;
    return InRange(size, layout.pixelOffset, SourceStride(layout) * (layout.height - 1) + lastRow);
}

Fault DecodeRows(const uint8_t* data, const BmpLayout& layout, Picture& target) {
    const size_t stride = static_cast<size_t>(SourceStride(layout));
    Channel channels[3];
    if (layout.encoding == BmpEncoding::BitFields) {
        for (int i = 0; i < 3; ++i) {
            Fault fault = channels[i].Set(layout.masks[i], layout.bitCount);
            if (fault != Fault::None)
                return fault;
        }
    }
    for (int32_t row = 0; row < layout.height; ++row) {
        const uint8_t* src = data + static_cast<size_t>(layout.pixelOffset) + row * stride;
        // topDown picks Line or Row for the target, so the same source loop in file order serves
        // both row orders.
        uint8_t* out = layout.topDown ? target.Line(row) : target.Row(row);
        switch (layout.encoding) {
            case BmpEncoding::Indexed:
                IndexedRow(src, layout, out);
                break;
            case BmpEncoding::BitFields:
                BitFieldRow(src, layout, channels, out);
                break;
            default:
                // Copies width × 3 bytes of each source row unchanged.
                std::memcpy(out, src, static_cast<size_t>(layout.width) * 3);
                break;
        }
    }
    return Fault::None;
}

void FillBlack(Picture& target) {
    // Clears the whole pixel buffer, so pixels the RLE data never reaches stay black.
    std::memset(target.Row(0), 0, target.byteSize());
}

}  // namespace

Decoded DecodeBmp(const uint8_t* data, size_t size, const Limits& limits, PixelStore& store) {
    // A null buffer is reported as a truncated file.
    if (!data)
        return Failed(Fault::Truncated);
    BmpLayout layout;
    Fault fault = ReadBmpLayout(data, size, layout);
    if (fault != Fault::None)
        return Failed(fault);
    // Both the budget and the file length are tested before Allocate, so a huge or short file
    // costs no picture buffer.
    if (!FitsBudget(layout.width, layout.height, limits))
        return Failed(Fault::TooLarge);
    if (!HasAllRows(size, layout))
        return Failed(Fault::Truncated);
    Decoded result;
    fault = Picture::Allocate(layout.width, layout.height, result.picture, limits, store);
    if (fault != Fault::None)
        return Failed(fault);
    // The RLE path gets the whole file and its size, as its data has no fixed stride.
    if (layout.encoding == BmpEncoding::Rle8 || layout.encoding == BmpEncoding::Rle4) {
        FillBlack(result.picture);
        fault = DecodeBmpRle(data, size, layout, result.picture);
    } else {
        fault = DecodeRows(data, layout, result.picture);
    }
    if (fault != Fault::None)
        return Failed(fault);
    return result;
}

}  // namespace vm::picture
