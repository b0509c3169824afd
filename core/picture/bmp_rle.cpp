// RLE8 and RLE4 bitmap data: pairs of (count, value) with escapes for end of line, end of
// picture, a jump, and literal runs. Every pair consumes input, so the work stays linear in the
// file; nothing is written outside the picture, whatever the counts say.
#include <algorithm>

#include "bmp_layout.h"
#include "bytes.h"

namespace vm::picture {
namespace {

enum Escape : uint8_t { kEndOfLine = 0, kEndOfPicture = 1, kDelta = 2 };

class RleWriter {
   public:
    RleWriter(const BmpLayout& layout, Picture& target) : layout_(layout), target_(target) {}

    bool done() const { return y_ >= layout_.height; }

    void Put(uint8_t index) {
        if (x_ < layout_.width) {
            const Bgr& c = layout_.palette[index];
            uint8_t* out = target_.Row(y_) + 3 * static_cast<size_t>(x_);
            out[0] = c.b;
            out[1] = c.g;
            out[2] = c.r;
        }
        // Past the row end the rest of a run is clipped; the position stops growing there.
        x_ = std::min<int64_t>(x_ + 1, layout_.width);
    }
    void NextLine() {
        x_ = 0;
        ++y_;
    }
    void Move(uint8_t dx, uint8_t dy) {
        x_ = std::min<int64_t>(x_ + dx, layout_.width);
        y_ += dy;
    }
    // Pixels the run cannot place any more; lets a run of 255 past the row end cost nothing.
    bool full() const { return x_ >= layout_.width; }

   private:
    const BmpLayout& layout_;
    Picture& target_;
    int64_t x_ = 0;
    int64_t y_ = 0;
};

void Run(RleWriter& out, bool rle4, uint8_t count, uint8_t value) {
    for (unsigned i = 0; i < count && !out.full(); ++i)
        out.Put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
}

// A literal run of `count` pixels; returns the bytes it occupies, padded to 16 bits.
size_t Literal(RleWriter& out, bool rle4, uint8_t count, const uint8_t* src) {
    for (unsigned i = 0; i < count && !out.full(); ++i)
        out.Put(rle4 ? ((i & 1) ? src[i / 2] & 0x0F : src[i / 2] >> 4) : src[i]);
    size_t bytes = rle4 ? (count + 1u) / 2 : count;
    return (bytes + 1) & ~size_t{1};
}

}  // namespace

Fault DecodeBmpRle(const uint8_t* data, size_t size, const BmpLayout& layout, Picture& target) {
    const bool rle4 = layout.encoding == BmpEncoding::Rle4;
    RleWriter out(layout, target);
    size_t at = static_cast<size_t>(layout.pixelOffset);
    while (!out.done()) {
        // A file may omit the end-of-picture mark after its last line, but not lines.
        if (!InRange(size, at, 2))
            return Fault::Truncated;
        uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count != 0) {
            Run(out, rle4, count, value);
        } else if (value == kEndOfLine) {
            out.NextLine();
        } else if (value == kEndOfPicture) {
            return Fault::None;
        } else if (value == kDelta) {
            if (!InRange(size, at, 2))
                return Fault::Truncated;
            out.Move(data[at], data[at + 1]);
            at += 2;
        } else {
            size_t bytes = rle4 ? (value + 1u) / 2 : value;
            if (!InRange(size, at, bytes))
                return Fault::Truncated;
            at += Literal(out, rle4, value, data + at);
        }
    }
    return Fault::None;
}

}  // namespace vm::picture
