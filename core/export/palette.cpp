#include "export/palette.h"

#include <algorithm>
#include <array>

namespace vm::exporter {

namespace {

constexpr int kBits = 6, kSide = 1 << kBits, kShift = 8 - kBits;

// A colour of the histogram: the mean of the pixels in one bin, and how many there were.
struct Sample {
    std::array<double, 3> c;
    double weight;
};

struct Box {
    size_t begin, end;  // range of samples
    double error;       // weighted squared distance of its samples from their mean
};

std::array<double, 3> MeanOf(const std::vector<Sample>& s, size_t begin, size_t end, double& weight) {
    std::array<double, 3> sum = {0, 0, 0};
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

double ErrorOf(const std::vector<Sample>& s, size_t begin, size_t end) {
    double weight;
    const std::array<double, 3> mean = MeanOf(s, begin, end, weight);
    double error = 0;
    for (size_t i = begin; i < end; ++i)
        for (int a = 0; a < 3; ++a)
            error += (s[i].c[a] - mean[a]) * (s[i].c[a] - mean[a]) * s[i].weight;
    return error;
}

// Splits along the axis of largest spread, at the point that leaves half the weight each side.
size_t SplitBox(std::vector<Sample>& s, const Box& box) {
    double weight;
    const std::array<double, 3> mean = MeanOf(s, box.begin, box.end, weight);
    std::array<double, 3> spread = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i)
        for (int a = 0; a < 3; ++a)
            spread[a] += (s[i].c[a] - mean[a]) * (s[i].c[a] - mean[a]) * s[i].weight;
    const int axis = static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    std::sort(s.begin() + box.begin, s.begin() + box.end,
              [axis](const Sample& x, const Sample& y) { return x.c[axis] < y.c[axis]; });
    double below = 0;
    size_t at = box.begin;
    while (at + 1 < box.end && below + s[at].weight < weight / 2)
        below += s[at++].weight;
    return std::max(at, box.begin + 1);
}

std::vector<std::array<double, 3>> MedianCut(std::vector<Sample>& samples, int colours) {
    std::vector<Box> boxes = {{0, samples.size(), ErrorOf(samples, 0, samples.size())}};
    while (static_cast<int>(boxes.size()) < colours) {
        auto worst = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return (a.end - a.begin < 2 ? -1 : a.error) < (b.end - b.begin < 2 ? -1 : b.error);
        });
        if (worst->end - worst->begin < 2 || worst->error <= 0)
            break;
        const Box whole = *worst;
        const size_t split = SplitBox(samples, whole);
        *worst = {whole.begin, split, ErrorOf(samples, whole.begin, split)};
        boxes.push_back({split, whole.end, ErrorOf(samples, split, whole.end)});
    }
    std::vector<std::array<double, 3>> centres;
    for (const Box& b : boxes) {
        double weight;
        centres.push_back(MeanOf(samples, b.begin, b.end, weight));
    }
    return centres;
}

size_t Nearest(const std::vector<std::array<double, 3>>& centres, const std::array<double, 3>& c) {
    size_t best = 0;
    double bestDistance = 1e300;
    for (size_t k = 0; k < centres.size(); ++k) {
        const double dr = centres[k][0] - c[0], dg = centres[k][1] - c[1], db = centres[k][2] - c[2];
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

// Moves each centre to the mean of the samples nearest to it.
void Refine(const std::vector<Sample>& samples, std::vector<std::array<double, 3>>& centres, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::array<double, 4>> sums(centres.size(), {0, 0, 0, 0});
        for (const Sample& s : samples) {
            std::array<double, 4>& sum = sums[Nearest(centres, s.c)];
            for (int a = 0; a < 3; ++a)
                sum[a] += s.c[a] * s.weight;
            sum[3] += s.weight;
        }
        for (size_t k = 0; k < centres.size(); ++k)
            if (sums[k][3] > 0)
                for (int a = 0; a < 3; ++a)
                    centres[k][a] = sums[k][a] / sums[k][3];
    }
}

uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::min(255.0, std::max(0.0, v + 0.5)));
}

}  // namespace

PaletteBuilder::PaletteBuilder() : bins_(size_t{1} << (3 * kBits)) {}

void PaletteBuilder::Add(picture::ConstView frame) {
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* p = frame.Row(y);
        for (int32_t x = 0; x < frame.width; ++x, p += 3) {
            Bin& bin =
                bins_[(size_t{p[2]} >> kShift) << (2 * kBits) | (size_t{p[1]} >> kShift) << kBits | (p[0] >> kShift)];
            bin.r += p[2];
            bin.g += p[1];
            bin.b += p[0];
            ++bin.count;
        }
    }
}

std::vector<Rgb> PaletteBuilder::Build(int maxColours) const {
    std::vector<Sample> samples;
    for (const Bin& bin : bins_)
        if (bin.count)
            samples.push_back(
                {{double(bin.r) / bin.count, double(bin.g) / bin.count, double(bin.b) / bin.count}, double(bin.count)});
    std::vector<Rgb> palette;
    if (samples.empty())
        return palette;
    std::vector<std::array<double, 3>> centres = MedianCut(samples, std::min(std::max(maxColours, 1), 256));
    Refine(samples, centres, 6);
    for (const auto& c : centres)
        palette.push_back({ToByte(c[0]), ToByte(c[1]), ToByte(c[2])});
    return palette;
}

PaletteMap::PaletteMap(std::vector<Rgb> palette) : palette_(std::move(palette)), cache_(size_t{1} << 24, -1) {}

uint8_t PaletteMap::IndexOf(uint8_t r, uint8_t g, uint8_t b) {
    int16_t& cached = cache_[size_t{r} << 16 | size_t{g} << 8 | b];
    if (cached >= 0)
        return static_cast<uint8_t>(cached);
    int best = 0, bestDistance = 1 << 30;
    for (size_t k = 0; k < palette_.size(); ++k) {
        const int dr = palette_[k].r - r, dg = palette_[k].g - g, db = palette_[k].b - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(k);
        }
    }
    cached = static_cast<int16_t>(best);
    return static_cast<uint8_t>(best);
}

}  // namespace vm::exporter
