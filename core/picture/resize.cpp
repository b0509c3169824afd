// Written here rather than taken from a library: Debian ships no scaler that also builds for
// MinGW, and the general-purpose ones work in floating point over several passes, several times
// slower than this single fixed-point pass over the source, which the preview of a large photo
// needs.
#include "resize.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace vm::picture {
namespace {

// Rows are blended with 8-bit weights into 16-bit sums (255 × 256 still fits), which the compiler
// turns into wide vector multiplies over whole rows: that pass touches every source byte and is
// most of the work. Columns, far fewer, get 14-bit weights.
constexpr uint32_t kRowOne = 1u << 8;
constexpr int kColumnBits = 14;
constexpr uint32_t kColumnOne = 1u << kColumnBits;
constexpr int kOutShift = kColumnBits + 8;

// For each output position along one axis: which source positions contribute, and how much.
// Weights of one position add up to exactly `one`, so flat areas stay exactly flat.
struct Taps {
    std::vector<uint32_t> first;  // index into `source` and `weight` of each output's first tap
    std::vector<uint32_t> source;
    std::vector<uint32_t> weight;

    void Add(uint32_t from, uint32_t w) {
        if (w == 0)
            return;
        source.push_back(from);
        weight.push_back(w);
    }
    uint32_t begin(size_t i) const { return first[i]; }
    uint32_t end(size_t i) const { return i + 1 < first.size() ? first[i + 1] : static_cast<uint32_t>(source.size()); }
};

// Output i covers the source interval [i·n/m, (i+1)·n/m); measured in units of 1/m every bound
// is an integer and each source pixel counts by the length it shares with that interval.
// Weights are rounded on the running total, so they always add up to `one`, even when the
// picture shrinks so far that single pixels weigh less than one step.
void AreaTaps(uint64_t n, uint64_t m, uint32_t one, Taps& taps) {
    for (uint64_t i = 0; i < m; ++i) {
        taps.first.push_back(static_cast<uint32_t>(taps.source.size()));
        const uint64_t lo = i * n, hi = lo + n;
        uint64_t covered = 0;
        uint32_t given = 0;
        for (uint64_t j = lo / m; j * m < hi; ++j) {
            covered += std::min(hi, (j + 1) * m) - std::max(lo, j * m);
            const uint32_t total = static_cast<uint32_t>(covered * one / n);
            taps.Add(static_cast<uint32_t>(j), total - given);
            given = total;
        }
    }
}

// Output i samples the source at its centre, (i + ½)·n/m − ½, between two source pixels.
void LinearTaps(uint64_t n, uint64_t m, uint32_t one, Taps& taps) {
    for (uint64_t i = 0; i < m; ++i) {
        taps.first.push_back(static_cast<uint32_t>(taps.source.size()));
        const int64_t num = static_cast<int64_t>((2 * i + 1) * n) - static_cast<int64_t>(m);  // over 2m
        if (num <= 0) {
            taps.Add(0, one);
            continue;
        }
        const uint64_t j = static_cast<uint64_t>(num) / (2 * m);
        if (j + 1 >= n) {
            taps.Add(static_cast<uint32_t>(n - 1), one);
            continue;
        }
        const uint64_t rest = static_cast<uint64_t>(num) % (2 * m);
        const uint32_t right = static_cast<uint32_t>((rest * one + m) / (2 * m));
        taps.Add(static_cast<uint32_t>(j), one - right);
        taps.Add(static_cast<uint32_t>(j + 1), right);
    }
}

void MakeTaps(int32_t from, int32_t to, uint32_t one, Taps& taps) {
    taps.first.reserve(to);
    if (from > to)
        AreaTaps(from, to, one, taps);
    else
        LinearTaps(from, to, one, taps);
}

// One output row's worth of source rows, blended into 16-bit values.
// One output row's worth of source rows, blended into 16-bit values with 8 bits of fraction.
void BlendRows(ConstView src, const Taps& rows, size_t y, std::vector<uint16_t>& mid) {
    const size_t bytes = static_cast<size_t>(src.width) * 3;
    uint16_t* m = mid.data();
    std::fill(mid.begin(), mid.end(), 0);
    for (uint32_t t = rows.begin(y); t < rows.end(y); ++t) {
        const uint8_t* line = src.Row(static_cast<int32_t>(rows.source[t]));
        const uint16_t w = static_cast<uint16_t>(rows.weight[t]);
        for (size_t i = 0; i < bytes; ++i)
            m[i] = static_cast<uint16_t>(m[i] + w * line[i]);
    }
}

void BlendColumns(const std::vector<uint16_t>& mid, const Taps& columns, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x) {
        uint32_t b = 0, g = 0, r = 0;
        for (uint32_t t = columns.begin(x); t < columns.end(x); ++t) {
            const uint16_t* p = mid.data() + 3 * static_cast<size_t>(columns.source[t]);
            const uint32_t w = columns.weight[t];
            b += w * p[0];
            g += w * p[1];
            r += w * p[2];
        }
        constexpr uint32_t kHalf = 1u << (kOutShift - 1);
        out[3 * x] = static_cast<uint8_t>((b + kHalf) >> kOutShift);
        out[3 * x + 1] = static_cast<uint8_t>((g + kHalf) >> kOutShift);
        out[3 * x + 2] = static_cast<uint8_t>((r + kHalf) >> kOutShift);
    }
}

bool IsUsable(const ConstView& v) {
    return v.pixels && v.width > 0 && v.height > 0 && v.stride >= static_cast<size_t>(v.width) * 3;
}

}  // namespace

Fault Resize(ConstView src, View dst) {
    if (!IsUsable(src) || !IsUsable(dst))
        return Fault::Malformed;
    try {
        Taps rows, columns;
        MakeTaps(src.height, dst.height, kRowOne, rows);
        MakeTaps(src.width, dst.width, kColumnOne, columns);
        std::vector<uint16_t> mid(static_cast<size_t>(src.width) * 3);
        const size_t used = static_cast<size_t>(dst.width) * 3;
        for (int32_t y = 0; y < dst.height; ++y) {
            BlendRows(src, rows, y, mid);
            BlendColumns(mid, columns, dst.width, dst.Row(y));
            std::memset(dst.Row(y) + used, 0, dst.stride - used);
        }
    } catch (const std::bad_alloc&) {
        return Fault::NoMemory;
    }
    return Fault::None;
}

Fault Resize(ConstView src, int32_t width, int32_t height, Picture& out, const Limits& limits) {
    if (!IsUsable(src))
        return Fault::Malformed;
    Fault fault = Picture::Allocate(width, height, out, limits);
    return fault != Fault::None ? fault : Resize(src, out.view());
}

}  // namespace vm::picture
