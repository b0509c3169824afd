// Fixed-width reads from untrusted bytes. Callers check the range first; these only assemble.
#ifndef VELLUMORA_CORE_PICTURE_BYTES_H
#define VELLUMORA_CORE_PICTURE_BYTES_H

#include <cstddef>
#include <cstdint>

namespace vm::picture {

inline uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t Be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

// True when [offset, offset + count) lies inside a buffer of `size` bytes, without overflow.
inline bool InRange(size_t size, uint64_t offset, uint64_t count) {
    return offset <= size && count <= size - offset;
}

}  // namespace vm::picture

#endif
