/*
 * Serialises SWF fields into a byte buffer. Whole-byte writes are little-endian and start on a
 * byte boundary, while ub and sb pack bit fields into the last byte, most significant bit first.
 * Out-of-range values call fail() instead of stopping, and the free helpers size bit fields and
 * convert to 16.16 fixed point.
 */
#include "swf/bit_writer.h"

#include <cmath>
#include <cstring>

namespace vm::swf {

void BitWriter::ui8(uint32_t value) {
    // Leaves the rest of an open bit byte unused; its unfilled low bits stay 0.
    align();
    if (value > 0xFF)
        fail();
    buf_.push_back(static_cast<uint8_t>(value));
}

void BitWriter::ui16(uint32_t value) {
    align();
    if (value > 0xFFFF)
        fail();
    buf_.push_back(static_cast<uint8_t>(value));
    buf_.push_back(static_cast<uint8_t>(value >> 8));
}

void BitWriter::si16(int32_t value) {
    if (value < -32768 || value > 32767)
        fail();
    // The cast gives the two's-complement pattern, so -1 is written FF FF.
    ui16(static_cast<uint16_t>(value));
}

void BitWriter::ui32(uint32_t value) {
    align();
    for (int i = 0; i < 4; ++i)
        buf_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void BitWriter::float32(float value) {
    uint32_t raw;
    static_assert(sizeof raw == sizeof value, "IEEE single expected");
    std::memcpy(&raw, &value, sizeof raw);
    ui32(raw);
}

void BitWriter::bytes(const uint8_t* data, size_t count) {
    align();
    if (count)
        buf_.insert(buf_.end(), data, data + count);
}

void BitWriter::string(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        fail();
    bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    buf_.push_back(0);
}

void BitWriter::ub(uint32_t value, int bits) {
    // Shifting by 32 is undefined, hence the bits < 32 guard.
    if (bits < 0 || bits > 32 || (bits < 32 && (value >> bits) != 0)) {
        fail();
        return;
    }
    // A new zero byte starts whenever the last one is full; ub(5, 3) on a fresh byte leaves 1010
    // 0000.
    for (int i = bits - 1; i >= 0; --i) {
        if (bitsUsed_ == 0)
            buf_.push_back(0);
        if ((value >> i) & 1u)
            buf_.back() |= static_cast<uint8_t>(0x80u >> bitsUsed_);
        bitsUsed_ = (bitsUsed_ + 1) & 7;
    }
}

void BitWriter::sb(int32_t value, int bits) {
    if (bits <= 0 || bits > 32 || SbBits(value) > bits) {
        // A zero-width signed field can only hold 0.
        if (!(bits == 0 && value == 0))
            fail();
        return;
    }
    uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    ub(static_cast<uint32_t>(value) & mask, bits);
}

void BitWriter::align() {
    bitsUsed_ = 0;
}

int UbBits(uint32_t value) {
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

int SbBits(int32_t value) {
    // Magnitude bits of the value (or of its one's complement when negative), plus the sign.
    uint32_t magnitude = value < 0 ? ~static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return UbBits(magnitude) + 1;
}

bool ToFixed16(double value, int32_t& fixed) {
    if (!std::isfinite(value))
        return false;
    // 16.16 fixed point: 1.5 becomes 98304.
    double scaled = std::round(value * 65536.0);
    // Matrix fields are at most 31 bits wide.
    if (scaled < -1073741824.0 || scaled > 1073741823.0)
        return false;
    fixed = static_cast<int32_t>(scaled);
    return true;
}

}  // namespace vm::swf
