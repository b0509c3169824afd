// The picture every part of the product passes around: 24-bit blue-green-red pixels in rows
// bottom-up, each row padded to 4 bytes. That is exactly the pixel layout of a Windows DIB, so the
// Win32 layer can hand these rows to GDI and DrawDib without converting them.
#ifndef VELLUMORA_CORE_PICTURE_PICTURE_H
#define VELLUMORA_CORE_PICTURE_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pixel_view.h"

namespace vm::picture {

// Why a picture could not be made.
enum class Fault {
    None,
    Truncated,    // the data ends before the picture does
    Malformed,    // the data contradicts itself or its format
    Unsupported,  // a valid file of a kind the product does not read
    TooLarge,     // the pixels would not fit the budget below
    NoMemory,     // the budget allowed it but the allocation failed
};

const char* FaultName(Fault fault);

// What one decode may cost. The program is a 32-bit process: a few pictures of this size, their
// scaled copies and the decoder's own buffers must still fit its 2 GB of address space.
struct Limits {
    uint64_t maxPixelBytes = uint64_t{256} << 20;
    // A legitimate progressive JPEG has about ten scans; a hostile one repeats a tiny scan
    // thousands of times and every scan walks the whole picture again.
    int maxScans = 100;
};

// True when a width × height picture is positive both ways and its pixels fit the budget.
// The arithmetic is 64-bit: in 32 bits, rows of 43350 × 33025 pixels wrap to 4 bytes.
bool FitsBudget(int64_t width, int64_t height, const Limits& limits = {});

// No picture file worth reading is larger than the biggest allowed picture stored at 32 bits a
// pixel, plus room for headers and a full palette; a bigger one is refused before it is read.
uint64_t MaxPictureFileBytes(const Limits& limits = {});

// Where a picture's pixels live: the heap, unless a caller wants them somewhere else. The image
// library has a decoder write straight into the DIB section the picture is then drawn from, so a
// 12-megapixel photo is never copied after it is decoded.
class PixelStore {
   public:
    // `height` rows of `stride` bytes for a picture `width` pixels wide, or null.
    virtual uint8_t* Allocate(int32_t width, int32_t height, size_t stride) = 0;
    // Gives back what Allocate returned.
    virtual void Free(uint8_t* pixels) = 0;

   protected:
    ~PixelStore() = default;
};

PixelStore& HeapStore();

// A picture that owns its pixels. Moves, never copies by accident.
class Picture {
   public:
    Picture() = default;
    Picture(Picture&&) noexcept = default;
    Picture& operator=(Picture&&) noexcept = default;

    // Allocates width × height pixels from `store` with zeroed row padding; the pixels themselves
    // are left for the caller to fill. TooLarge or NoMemory when that is not possible.
    static Fault Allocate(int32_t width,
                          int32_t height,
                          Picture& out,
                          const Limits& limits = {},
                          PixelStore& store = HeapStore());

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    size_t stride() const { return stride_; }
    size_t byteSize() const { return stride_ * static_cast<size_t>(height_); }
    bool empty() const { return !pixels_; }

    // Memory row: 0 is the bottom line of the picture.
    uint8_t* Row(int32_t memoryRow) { return pixels_.get() + static_cast<size_t>(memoryRow) * stride_; }
    const uint8_t* Row(int32_t memoryRow) const { return pixels_.get() + static_cast<size_t>(memoryRow) * stride_; }
    // Line y counted from the top, as a viewer sees it.
    uint8_t* Line(int32_t y) { return Row(height_ - 1 - y); }
    const uint8_t* Line(int32_t y) const { return Row(height_ - 1 - y); }

    View view() { return {pixels_.get(), width_, height_, stride_}; }
    ConstView view() const { return {pixels_.get(), width_, height_, stride_}; }

   private:
    struct Release {
        PixelStore* store;  // null in an empty picture, which never frees
        void operator()(uint8_t* pixels) const { store->Free(pixels); }
    };
    std::unique_ptr<uint8_t[], Release> pixels_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    size_t stride_ = 0;
};

// A decoder's answer: a picture, or the reason there is none.
struct Decoded {
    Picture picture;
    Fault fault = Fault::None;

    explicit operator bool() const { return fault == Fault::None; }
};

inline Decoded Failed(Fault fault) {
    Decoded result;
    result.fault = fault;
    return result;
}

}  // namespace vm::picture

#endif
