/*
 * Builds a palette from a colour histogram and maps colours onto it. PaletteBuilder keeps weighted
 * colour sums in 2^18 bins and remembers which ones are used. Build turns each used bin into a
 * mean-colour sample and splits the samples by median cut into at most maxColours boxes, clamped
 * to 1..256. It then moves the box means towards their nearest samples for six rounds and rounds
 * them to bytes. PaletteMap answers nearest-colour lookups for one palette through a green-sorted
 * search and a 65536-slot cache, and answers 0 while it holds no palette.
 */
#include "export/palette.h"

#include <algorithm>

#include "export/two_parts.h"

namespace vm::exporter {

namespace {

using Colour = std::array<double, 3>;

// A colour of the histogram: the weighted mean of the pixels in one bin, and their weight.
struct Sample {
    Colour c;
    double weight;
};

struct Box {
    size_t begin, end;  // range of samples
    double error;       // weighted squared distance of its samples from their mean
};

// With zero total weight the mean is 0 rather than a division by zero.
Colour MeanOf(const std::vector<Sample>& s, size_t begin, size_t end, double& weight) {
    Colour sum = {0, 0, 0};
    weight = 0;
    for (size_t i = begin; i < end; ++i) {
        for (int a = 0; a < 3; ++a)
            sum[a] += s[i].c[a] * s[i].weight;
        weight += s[i].weight;
    }
    for (double& v : sum)
        v = weight > 0 ? v / weight : 0;
    return sum;
}

// Weighted squared distances of a box's samples from their mean, along each axis.
Colour SpreadOf(const std::vector<Sample>& s, size_t begin, size_t end) {
    double weight;
    const Colour mean = MeanOf(s, begin, end, weight);
    Colour spread = {0, 0, 0};
    for (size_t i = begin; i < end; ++i)
        for (int a = 0; a < 3; ++a)
            spread[a] += (s[i].c[a] - mean[a]) * (s[i].c[a] - mean[a]) * s[i].weight;
    return spread;
}

Box MakeBox(const std::vector<Sample>& s, size_t begin, size_t end) {
    const Colour spread = SpreadOf(s, begin, end);
    return {begin, end, spread[0] + spread[1] + spread[2]};
}

// Splits along the axis of largest spread, at the point that leaves half the weight each side.
size_t SplitBox(std::vector<Sample>& s, const Box& box) {
    const Colour spread = SpreadOf(s, box.begin, box.end);
    const int axis = static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    // Sorting reorders only this box's range of the shared samples, so every other box's range
    // stays valid.
    std::sort(s.begin() + box.begin, s.begin() + box.end,
              [axis](const Sample& x, const Sample& y) { return x.c[axis] < y.c[axis]; });
    double weight = 0, below = 0;
    for (size_t i = box.begin; i < box.end; ++i)
        weight += s[i].weight;
    size_t at = box.begin;
    // The bound at + 1 < end keeps the upper part non-empty and the max below keeps the lower one
    // non-empty: weights 5, 1, 1 (half 3.5) stop at once, and the split falls after the first
    // sample.
    while (at + 1 < box.end && below + s[at].weight < weight / 2)
        below += s[at++].weight;
    return std::max(at, box.begin + 1);
}

std::vector<Colour> MedianCut(std::vector<Sample>& samples, int colours) {
    std::vector<Box> boxes = {MakeBox(samples, 0, samples.size())};
    while (static_cast<int>(boxes.size()) < colours) {
        // Boxes of fewer than two samples rank as -1, so they are picked only when nothing can be
        // split; the loop then stops, as it does when every splittable box holds one colour,
        // leaving fewer colours than asked.
        auto worst = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return (a.end - a.begin < 2 ? -1 : a.error) < (b.end - b.begin < 2 ? -1 : b.error);
        });
        if (worst->end - worst->begin < 2 || worst->error <= 0)
            break;
        const Box whole = *worst;
        const size_t split = SplitBox(samples, whole);
        *worst = MakeBox(samples, whole.begin, split);
        boxes.push_back(MakeBox(samples, split, whole.end));
    }
    std::vector<Colour> centres;
    for (const Box& b : boxes) {
        double weight;
        centres.push_back(MeanOf(samples, b.begin, b.end, weight));
    }
    return centres;
}

// The nearest of some colours, found by walking outwards along green from where the colour would
// sit: once green alone is farther than the best so far, nothing beyond can be nearer.
template <typename Point, typename Distance>
size_t NearestByGreen(const std::vector<Point>& byGreen, double green, Distance distance) {
    // Point[0] must be green and the points sorted by it; up starts at the first point not below
    // green. The distance must include the squared green difference for the stopping rule to hold;
    // on equal distances the point found first is kept, and an empty list gives 0.
    size_t up =
        std::lower_bound(byGreen.begin(), byGreen.end(), green, [](const Point& p, double g) { return p[0] < g; }) -
        byGreen.begin();
    size_t down = up, best = 0;
    double bestDistance = 1e300;
    while (down > 0 || up < byGreen.size()) {
        if (up < byGreen.size()) {
            const double dg = byGreen[up][0] - green;
            if (dg * dg >= bestDistance)
                up = byGreen.size();
            else if (const double d = distance(byGreen[up]); d < bestDistance)
                bestDistance = d, best = up++;
            else
                ++up;
        }
        if (down > 0) {
            const double dg = green - byGreen[down - 1][0];
            if (dg * dg >= bestDistance)
                down = 0;
            else if (const double d = distance(byGreen[down - 1]); d < bestDistance)
                bestDistance = d, best = --down;
            else
                --down;
        }
    }
    return best;
}

// Moves each centre to the weighted mean of the samples nearest to it. The samples are taken in
// two halves whose sums are added at the end, with one thread or two alike.
void Refine(const std::vector<Sample>& samples, std::vector<Colour>& centres, int rounds, int32_t threads) {
    // Each round is one k-means step: the centres are re-sorted by green for the search, and each
    // sample's weighted colour and weight are added to its nearest centre's sums.
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::array<double, 4>> byGreen;  // green, red, blue, index
        for (size_t k = 0; k < centres.size(); ++k)
            byGreen.push_back({centres[k][1], centres[k][0], centres[k][2], double(k)});
        std::sort(byGreen.begin(), byGreen.end());
        std::vector<std::array<double, 4>> halves[2];
        RunTwoParts(threads, [&](int half) {
            std::vector<std::array<double, 4>>& sums = halves[half];
            sums.assign(centres.size(), {0, 0, 0, 0});
            const size_t middle = samples.size() / 2;
            for (size_t i = half ? middle : 0, end = half ? samples.size() : middle; i < end; ++i) {
                const Sample& s = samples[i];
                const size_t at = NearestByGreen(byGreen, s.c[1], [&s](const std::array<double, 4>& p) {
                    const double dr = p[1] - s.c[0], dg = p[0] - s.c[1], db = p[2] - s.c[2];
                    return dr * dr + dg * dg + db * db;
                });
                std::array<double, 4>& sum = sums[static_cast<size_t>(byGreen[at][3])];
                for (int a = 0; a < 3; ++a)
                    sum[a] += s.c[a] * s.weight;
                sum[3] += s.weight;
            }
        });
        // Adding the second half's sums to the first's in a fixed order makes the result the same
        // whatever the thread count.
        std::vector<std::array<double, 4>>& sums = halves[0];
        for (size_t k = 0; k < sums.size(); ++k)
            for (int a = 0; a < 4; ++a)
                sums[k][a] += halves[1][k][a];
        // A centre nearest to no sample keeps its place.
        for (size_t k = 0; k < centres.size(); ++k)
            if (sums[k][3] > 0)
                for (int a = 0; a < 3; ++a)
                    centres[k][a] = sums[k][a] / sums[k][3];
    }
}

// Rounds and clamps: 254.6 becomes 255, -3 becomes 0.
uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::min(255.0, std::max(0.0, v + 0.5)));
}

constexpr size_t kRecent = size_t{1} << 16;

// Keeps bits 16..31 of the product's low 32 bits, giving a slot in 0..65535 to match kRecent.
size_t RecentSlot(uint64_t colour) {
    return static_cast<uint32_t>(colour * 2654435761u) >> 16;
}

}  // namespace

PaletteBuilder::PaletteBuilder() : bins_(size_t{1} << 18) {}

void PaletteBuilder::Clear() {
    // Only the bins listed in used_ are reset, so the cost follows the colours seen, not the 2^18
    // bins.
    for (uint32_t b : used_)
        bins_[b] = {};
    used_.clear();
}

std::vector<Rgb> PaletteBuilder::Build(int maxColours, int32_t threads) const {
    std::vector<Sample> samples;
    for (uint32_t b : used_) {
        const Bin& bin = bins_[b];
        samples.push_back({{bin.r / bin.weight, bin.g / bin.weight, bin.b / bin.weight}, bin.weight});
    }
    std::vector<Rgb> palette;
    if (samples.empty())
        return palette;
    std::vector<Colour> centres = MedianCut(samples, std::min(std::max(maxColours, 1), 256));
    Refine(samples, centres, 6, threads);
    for (const Colour& c : centres)
        palette.push_back({ToByte(c[0]), ToByte(c[1]), ToByte(c[2])});
    return palette;
}

PaletteMap::PaletteMap() : recent_(kRecent, 0) {}

void PaletteMap::Reset(const std::vector<Rgb>& palette) {
    palette_ = palette;
    byGreen_.clear();
    for (size_t k = 0; k < palette_.size(); ++k)
        byGreen_.push_back({palette_[k].g, palette_[k].r, palette_[k].b, static_cast<int32_t>(k)});
    std::sort(byGreen_.begin(), byGreen_.end());
    // Emptying the cache keeps answers for the previous palette from being returned.
    std::fill(recent_.begin(), recent_.end(), 0);
}

uint8_t PaletteMap::IndexOf(Rgb colour) {
    if (byGreen_.empty())
        return 0;
    // Slots hold the colour plus one, so an empty slot (0) never matches.
    const uint64_t key = (uint64_t{colour.r} << 16 | uint64_t{colour.g} << 8 | colour.b) + 1;
    // Each slot holds the key shifted up 8 bits with the palette index in the low byte; a colour
    // hashing to a taken slot overwrites it.
    uint64_t& slot = recent_[RecentSlot(key)];
    if (slot >> 8 == key)
        return static_cast<uint8_t>(slot);
    const size_t at = NearestByGreen(byGreen_, colour.g, [&](const std::array<int32_t, 4>& p) {
        const int32_t dr = p[1] - colour.r, dg = p[0] - colour.g, db = p[2] - colour.b;
        // Distances are exact integers, at most 3 × 255² = 195075.
        return double(dr * dr + dg * dg + db * db);
    });
    const auto index = static_cast<uint8_t>(byGreen_[at][3]);
    slot = key << 8 | index;
    return index;
}

}  // namespace vm::exporter
