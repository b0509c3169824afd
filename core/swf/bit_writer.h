// Typed writer for the SWF byte and bit fields. Little-endian integers; bit fields are packed
// from the most significant bit of each byte. Every byte-sized write first aligns to a byte.
#ifndef VM_SWF_BIT_WRITER_H
#define VM_SWF_BIT_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vm::swf {

class BitWriter {
   public:
    void ui8(uint32_t value);
    void ui16(uint32_t value);
    void si16(int32_t value);
    void ui32(uint32_t value);
    void float32(float value);
    void bytes(const uint8_t* data, size_t count);
    // A NUL-terminated string; text holding a NUL byte cannot be written.
    void string(std::string_view text);

    void ub(uint32_t value, int bits);
    void sb(int32_t value, int bits);
    // 16.16 fixed point held in an int32_t, written as a signed bit field.
    void fb(int32_t value, int bits) { sb(value, bits); }
    void align();

    // False once any field did not fit its width: the bytes are then not a valid record.
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    std::vector<uint8_t>& data() { return buf_; }
    const std::vector<uint8_t>& data() const { return buf_; }

   private:
    std::vector<uint8_t> buf_;
    int bitsUsed_ = 0;  // bits already used in the last byte; 0 when aligned
    bool ok_ = true;
};

// Smallest width of an unsigned bit field holding `value` (0 for 0).
int UbBits(uint32_t value);
// Smallest width of a signed bit field holding `value`, sign bit included (at least 1).
int SbBits(int32_t value);

// A double as 16.16 fixed point; false when it is not finite or does not fit a 31-bit field
// (|value| < 16384).
bool ToFixed16(double value, int32_t& fixed);

}  // namespace vm::swf

#endif
