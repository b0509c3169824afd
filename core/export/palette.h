// Palettes of up to 256 colours, and the mapping of pixels onto them. Our own work: a
// variance-splitting median cut over a weighted colour histogram, refined by a few rounds of
// k-means, and a nearest-colour search that only visits the entries near a colour along one axis.
// The weights let a palette serve some pixels more than others: a GIF frame that mends what an
// earlier frame left gives its pixels weights by how far off they are shown.
#ifndef VELLUMORA_CORE_EXPORT_PALETTE_H
#define VELLUMORA_CORE_EXPORT_PALETTE_H

#include <array>
#include <cstdint>
#include <vector>

namespace vm::exporter {

struct Rgb {
    uint8_t r, g, b;
};

inline int32_t SquaredDistance(Rgb a, Rgb b) {
    const int32_t dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

class PaletteBuilder {
   public:
    PaletteBuilder();
    // Counts a colour with a weight; a weight that is not above 0 counts nothing.
    void Add(Rgb colour, double weight) {
        if (!(weight > 0))
            return;
        const uint32_t at = BinOf(colour);
        Bin& bin = bins_[at];
        bin.r += colour.r * weight;
        bin.g += colour.g * weight;
        bin.b += colour.b * weight;
        if (bin.weight == 0)
            used_.push_back(at);
        bin.weight += weight;
    }
    // At most maxColours colours (1..256) for the colours added since the last Clear; the same
    // with any number of threads (1 or 2 are used).
    std::vector<Rgb> Build(int maxColours, int32_t threads = 1) const;
    void Clear();

   private:
    struct Bin {
        double r = 0, g = 0, b = 0, weight = 0;
    };
    static uint32_t BinOf(Rgb c) { return uint32_t{c.r} >> 2 << 12 | uint32_t{c.g} >> 2 << 6 | uint32_t{c.b} >> 2; }
    std::vector<Bin> bins_;  // 6 bits a channel
    std::vector<uint32_t> used_;
};

// The nearest entry of a palette to any colour, with the last few answers remembered.
class PaletteMap {
   public:
    PaletteMap();
    void Reset(const std::vector<Rgb>& palette);
    uint8_t IndexOf(Rgb colour);  // 0 for an empty palette
    const std::vector<Rgb>& palette() const { return palette_; }

   private:
    std::vector<Rgb> palette_;
    std::vector<std::array<int32_t, 4>> byGreen_;  // green, red, blue, index; sorted
    std::vector<uint64_t> recent_;                 // (colour + 1) << 8 | index, by a hash of the colour
};

}  // namespace vm::exporter

#endif
