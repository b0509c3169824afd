/*
 * Implements fault names, the file and pixel budgets, the default heap PixelStore, and
 * Picture::Allocate. Allocate checks the budget, gets rows from the store and zeroes their padding
 * before the Picture takes ownership.
 */
#include "picture.h"

#include <cstring>
#include <new>

namespace vm::picture {

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::Truncated:
            return "truncated";
        case Fault::Malformed:
            return "malformed";
        case Fault::Unsupported:
            return "unsupported";
        case Fault::TooLarge:
            return "too large";
        case Fault::NoMemory:
            return "no memory";
    }
    return "unknown";
}

uint64_t MaxPictureFileBytes(const Limits& limits) {
    // Example with the default budget of 256 MiB: 268435456 / 3 * 4 + 65536 = 357979476 bytes.
    return limits.maxPixelBytes / 3 * 4 + (64 << 10);
}

bool FitsBudget(int64_t width, int64_t height, const Limits& limits) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    uint64_t stride = RowStride(width);
    // Divide rather than multiply so that nothing can wrap even in 64 bits.
    return stride <= limits.maxPixelBytes / static_cast<uint64_t>(height);
}

namespace {

class Heap final : public PixelStore {
   public:
    uint8_t* Allocate(int32_t, int32_t height, size_t stride) override {
        return new (std::nothrow) uint8_t[stride * static_cast<size_t>(height)];
    }
    void Free(uint8_t* pixels) override { delete[] pixels; }
};

}  // namespace

PixelStore& HeapStore() {
    // A single shared instance, created on first use.
    static Heap heap;
    return heap;
}

Fault Picture::Allocate(int32_t width, int32_t height, Picture& out, const Limits& limits, PixelStore& store) {
    if (!FitsBudget(width, height, limits))
        return Fault::TooLarge;
    size_t stride = static_cast<size_t>(RowStride(width));
    // The Release deleter gives the rows back to the same store if this function returns early or
    // the Picture is later destroyed.
    std::unique_ptr<uint8_t[], Release> pixels(store.Allocate(width, height, stride), Release{&store});
    if (!pixels)
        return Fault::NoMemory;
    // Padding is never written by the decoders; zero it so files and comparisons are repeatable.
    size_t used = static_cast<size_t>(width) * 3;
    if (used != stride) {
        for (int32_t row = 0; row < height; ++row)
            std::memset(pixels.get() + row * stride + used, 0, stride - used);
    }
    // `out` is only changed after every step has succeeded, so a failed call leaves it as it was.
    out.pixels_ = std::move(pixels);
    out.width_ = width;
    out.height_ = height;
    out.stride_ = stride;
    return Fault::None;
}

}  // namespace vm::picture
