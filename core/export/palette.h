// A palette of up to 255 colours for a whole animation, and the mapping of pixels onto it. Our
// own work: a variance-splitting median cut over a colour histogram of every frame, refined by a
// few rounds of k-means, then an exact nearest-colour lookup cached per 24-bit colour. Frames of
// a postcard share almost all their colours (one picture, moved or sprinkled with white), so one
// palette fits every frame and unchanged pixels keep their index from frame to frame.
#ifndef VELLUMORA_CORE_EXPORT_PALETTE_H
#define VELLUMORA_CORE_EXPORT_PALETTE_H

#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace vm::exporter {

struct Rgb {
    uint8_t r, g, b;
};

class PaletteBuilder {
   public:
    PaletteBuilder();
    // Counts the colours of a frame (24-bit blue-green-red pixels).
    void Add(picture::ConstView frame);
    // At most maxColours colours (1..256) for the pixels counted so far.
    std::vector<Rgb> Build(int maxColours) const;

   private:
    struct Bin {
        uint64_t r = 0, g = 0, b = 0;
        uint32_t count = 0;
    };
    std::vector<Bin> bins_;  // 6 bits a channel
};

// Nearest palette entry of any colour, each colour searched once.
class PaletteMap {
   public:
    explicit PaletteMap(std::vector<Rgb> palette);
    uint8_t IndexOf(uint8_t r, uint8_t g, uint8_t b);
    const std::vector<Rgb>& palette() const { return palette_; }

   private:
    std::vector<Rgb> palette_;
    std::vector<int16_t> cache_;  // per 24-bit colour, -1 until searched
};

}  // namespace vm::exporter

#endif
