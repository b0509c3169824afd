// Pixels owned elsewhere (a DIB section, a Picture, a test's buffer), as every part of the product
// lays them out: 24-bit blue-green-red pixels in rows bottom-up, `stride` bytes from one row to the
// next. Pictures, ring waves and snow all work on these two views.
#ifndef VELLUMORA_CORE_PICTURE_PIXEL_VIEW_H
#define VELLUMORA_CORE_PICTURE_PIXEL_VIEW_H

#include <cstddef>
#include <cstdint>

namespace vm::picture {

// Bytes in one 24-bit row padded to 4 bytes, or 0 when the width is not positive.
constexpr uint64_t RowStride(int64_t width) {
    if (width <= 0 || width > (int64_t{1} << 40))
        return 0;
    return (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
}

// Row 0 in memory is the bottom line.
struct ConstView {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    size_t stride = 0;

    const uint8_t* Row(int32_t memoryRow) const { return pixels + static_cast<size_t>(memoryRow) * stride; }
};

struct View {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    size_t stride = 0;

    uint8_t* Row(int32_t memoryRow) const { return pixels + static_cast<size_t>(memoryRow) * stride; }
    operator ConstView() const { return {pixels, width, height, stride}; }
};

}  // namespace vm::picture

#endif
