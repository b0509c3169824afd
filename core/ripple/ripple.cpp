#include "ripple/ripple.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace ripple {

struct RippleRenderer::Frame {
    PixelView destination;
    ConstPixelView source;
    double amplitude; // pixels
    double slopeUnit; // 1.4 / wave length in pixels
    int lighting;
    int32_t neighbourDx;  // column step towards the light: −1, 0 or +1
    bool neighbourBelow;  // whether the light comes from one row lower
};

namespace {

bool Usable(const ConstPixelView &v) {
    return v.rows != nullptr && v.width > 0 && v.height > 0 && v.width <= kMaxRippleSide &&
           v.height <= kMaxRippleSide && v.stride >= 3 * v.width;
}

bool Overlap(const ConstPixelView &a, const ConstPixelView &b) {
    auto first = [](const ConstPixelView &v) { return reinterpret_cast<uintptr_t>(v.rows); };
    auto end = [&](const ConstPixelView &v) {
        return first(v) + static_cast<uintptr_t>(v.height - 1) * static_cast<uintptr_t>(v.stride) +
               3 * static_cast<uintptr_t>(v.width);
    };
    return first(a) < end(b) && first(b) < end(a);
}

bool Renderable(const WaveSettings &s, int k) {
    using W = WaveSettings;
    return s.frameCount >= W::kMinFrameCount && s.frameCount <= W::kMaxFrameCount && k >= 0 &&
           k < s.frameCount && s.waveLength >= W::kMinWaveLength && s.waveLength <= W::kMaxWaveLength &&
           s.amplitude >= W::kMinAmplitude && s.amplitude <= W::kMaxAmplitude && s.lighting >= W::kMinLighting &&
           s.lighting <= W::kMaxLighting && s.lightDirection >= 0 && s.lightDirection <= 3 &&
           s.centreX >= W::kMinCentre && s.centreX <= W::kMaxCentre && s.centreY >= W::kMinCentre &&
           s.centreY <= W::kMaxCentre;
}

int Popcount(uint64_t bits) { return __builtin_popcountll(bits); }

} // namespace

RippleRenderer::RippleRenderer(int threadCount) : threadCount_(std::max(threadCount, 1)) {}

// Numbers every distinct distance from the centre that occurs in the picture, so that a frame
// needs one sine per distance rather than two per pixel. Only |x − cx| and |y − cy| matter, so
// one quadrant covers all four.
void RippleRenderer::Prepare(int32_t width, int32_t height, int32_t cx, int32_t cy) {
    if (width == width_ && height == height_ && cx == cx_ && cy == cy_) return;
    width_ = 0; // until the new tables are complete

    const int32_t qw = std::max(cx, width - 1 - cx) + 1;
    const int32_t qh = std::max(cy, height - 1 - cy) + 1;
    const size_t entries = static_cast<size_t>(qw) * static_cast<size_t>(qh);
    const uint32_t largest = static_cast<uint32_t>(qw - 1) * (qw - 1) + static_cast<uint32_t>(qh - 1) * (qh - 1);

    std::vector<uint32_t> ring(entries);
    std::vector<double> radius;
    if (largest / 64 <= entries) {
        // A bit per squared distance: linear time, and no bigger than the ring table.
        std::vector<uint64_t> seen(largest / 64 + 1);
        for (uint32_t b = 0; b < static_cast<uint32_t>(qh); ++b)
            for (uint32_t a = 0; a < static_cast<uint32_t>(qw); ++a) {
                const uint32_t d2 = a * a + b * b;
                seen[d2 >> 6] |= uint64_t{1} << (d2 & 63);
            }
        std::vector<uint32_t> before(seen.size());
        uint32_t count = 0;
        for (size_t w = 0; w < seen.size(); ++w) {
            before[w] = count;
            count += Popcount(seen[w]);
        }
        radius.reserve(count);
        for (size_t w = 0; w < seen.size(); ++w)
            for (uint64_t bits = seen[w]; bits != 0; bits &= bits - 1) {
                const uint32_t d2 = static_cast<uint32_t>(w * 64 + __builtin_ctzll(bits));
                radius.push_back(std::sqrt(static_cast<double>(d2)));
            }
        size_t i = 0;
        for (uint32_t b = 0; b < static_cast<uint32_t>(qh); ++b)
            for (uint32_t a = 0; a < static_cast<uint32_t>(qw); ++a) {
                const uint32_t d2 = a * a + b * b;
                ring[i++] = before[d2 >> 6] + Popcount(seen[d2 >> 6] & ((uint64_t{1} << (d2 & 63)) - 1));
            }
    } else {
        // Very long, thin pictures: the bit table would dwarf the picture, so sort instead.
        std::vector<uint32_t> squares(entries);
        size_t i = 0;
        for (uint32_t b = 0; b < static_cast<uint32_t>(qh); ++b)
            for (uint32_t a = 0; a < static_cast<uint32_t>(qw); ++a) squares[i++] = a * a + b * b;
        std::vector<uint32_t> distinct = squares;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        radius.reserve(distinct.size());
        for (uint32_t d2 : distinct) radius.push_back(std::sqrt(static_cast<double>(d2)));
        for (i = 0; i < entries; ++i)
            ring[i] = static_cast<uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), squares[i]) -
                                            distinct.begin());
    }
    std::vector<double> across(entries), up(entries);
    for (size_t b = 0, i = 0; b < static_cast<size_t>(qh); ++b)
        for (size_t a = 0; a < static_cast<size_t>(qw); ++a, ++i)
            if (i != 0) {
                const double r = radius[ring[i]];
                across[i] = static_cast<double>(a) / r;
                up[i] = static_cast<double>(b) / r;
            }
    std::vector<double> wave(radius.size());
    std::vector<Scratch> scratch(threadCount_);
    for (Scratch &s : scratch) {
        s.wave.resize(width);
        s.below.resize(width);
        s.offset.resize(3 * static_cast<size_t>(width));
        s.pixels.resize(3 * static_cast<size_t>(width) + 1);
        s.fromX.resize(width);
        s.fromY.resize(width);
    }

    ring_.swap(ring);
    radius_.swap(radius);
    wave_.swap(wave);
    across_.swap(across);
    up_.swap(up);
    scratch_.swap(scratch);
    quadrantWidth_ = qw;
    width_ = width;
    height_ = height;
    cx_ = cx;
    cy_ = cy;
}

void RippleRenderer::FillWaves(size_t begin, size_t end, double phase, double halfLength) {
    for (size_t i = begin; i < end; ++i) wave_[i] = std::sin((radius_[i] - phase) / halfLength);
}

// Rows are read from the quadrant tables from the centre column outward, leftward for the left
// part of the picture and rightward for the right part.
void RippleRenderer::WaveRow(int32_t y, double *wave) const {
    const uint32_t *ring = ring_.data() + static_cast<size_t>(std::abs(y - cy_)) * quadrantWidth_;
    const double *waves = wave_.data();
    for (int32_t x = 0; x < cx_; ++x) wave[x] = waves[ring[cx_ - x]];
    for (int32_t x = cx_; x < width_; ++x) wave[x] = waves[ring[x - cx_]];
}

// Each row goes through short loops over row buffers rather than one long one per pixel: the
// table look-ups then overlap instead of stalling the arithmetic, and the arithmetic is plain
// enough for the compiler to vectorise. Every value is still computed exactly as the formula
// for that pixel has it.
void RippleRenderer::RenderRows(const Frame &f, int32_t y0, int32_t y1, Scratch &sc) const {
    const int32_t w = width_, h = height_, cx = cx_, cy = cy_;
    const double amplitude = f.amplitude, slopeUnit = f.slopeUnit, lighting = f.lighting;
    const ptrdiff_t inStride = f.source.stride, outStride = f.destination.stride;
    const uint8_t *in = f.source.rows;
    double *wave = sc.wave.data(), *below = sc.below.data();
    double *const offset = sc.offset.data();
    int32_t *const fromX = sc.fromX.data(), *const fromY = sc.fromY.data();

    uint8_t *const pixels = sc.pixels.data();

    if (f.neighbourBelow) WaveRow(std::max(y0 - 1, 0), below);
    for (int32_t y = y0; y < y1; ++y) {
        WaveRow(y, wave);

        // Pushes along the radius. Negating a quotient is exact, so −(|x − cx| / r) is (x − cx) / r.
        const size_t row = static_cast<size_t>(std::abs(y - cy)) * quadrantWidth_;
        const double *across = across_.data() + row, *up = up_.data() + row;
        const double upward = y < cy ? -1.0 : 1.0;
        for (int32_t a = 1; a <= cx; ++a) {
            const int32_t x = cx - a;
            const double push = wave[x] * amplitude;
            fromX[x] = std::min(std::max(x + static_cast<int32_t>(push * -across[a]), 0), w - 1);
            fromY[x] = std::min(std::max(y + static_cast<int32_t>(push * (upward * up[a])), 0), h - 1);
        }
        for (int32_t x = cx; x < w; ++x) {
            const double push = wave[x] * amplitude;
            fromX[x] = std::min(std::max(x + static_cast<int32_t>(push * across[x - cx]), 0), w - 1);
            fromY[x] = std::min(std::max(y + static_cast<int32_t>(push * (upward * up[x - cx])), 0), h - 1);
        }
        uint8_t *out = f.destination.rows + y * outStride;
        if (f.lighting == 0) {
            for (int32_t x = 0; x < w; ++x) std::memcpy(out + 3 * x, in + fromY[x] * inStride + 3 * fromX[x], 3);
        } else {
            // Four bytes at a time (the fourth is overwritten next) except from the very last
            // pixel of the source, which may have nothing after it.
            const uint8_t *last = in + (h - 1) * inStride + 3 * (w - 1);
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t *pixel = in + fromY[x] * inStride + 3 * fromX[x];
                std::memcpy(pixels + 3 * x, pixel, pixel == last ? 3 : 4);
            }

            // The neighbour towards the light: this row or the one below, maybe a column aside,
            // never outside the picture.
            const double *lit = f.neighbourBelow ? below : wave;
            const int32_t step = f.neighbourDx;
            auto shade = [&](int32_t x, double sn) {
                const double bounded = BoundedOffset(SlopeOffset(wave[x], sn, slopeUnit, lighting));
                offset[3 * x] = offset[3 * x + 1] = offset[3 * x + 2] = bounded;
            };
            shade(0, lit[std::min(std::max(step, 0), w - 1)]);
            for (int32_t x = 1; x < w - 1; ++x) shade(x, lit[x + step]);
            if (w > 1) shade(w - 1, lit[std::max(w - 1 + std::min(step, 0), 0)]);

            for (int32_t i = 0; i < 3 * w; ++i) out[i] = ShadeBounded(pixels[i], offset[i]);
        }
        std::swap(wave, below);
    }
}

// Splits [0, count) into one share per thread, none smaller than `minimumPerThread`; the
// calling thread does the first. If a thread cannot be started its share is done here.
template <typename Work> void RippleRenderer::Share(size_t count, size_t minimumPerThread, const Work &work) {
    const size_t shares =
        std::min<size_t>(threadCount_, std::max<size_t>(count / std::max<size_t>(minimumPerThread, 1), 1));
    std::vector<std::thread> helpers;
    std::vector<size_t> leftOver;
    helpers.reserve(shares); // no allocation may fail once a helper runs
    leftOver.reserve(shares);
    auto range = [&](size_t share, auto &&then) { then(share, count * share / shares, count * (share + 1) / shares); };
    for (size_t share = 1; share < shares; ++share) {
        try {
            range(share, [&](size_t s, size_t begin, size_t end) { helpers.emplace_back(work, s, begin, end); });
        } catch (const std::system_error &) {
            leftOver.push_back(share);
        }
    }
    range(0, work);
    for (size_t share : leftOver) range(share, work);
    for (auto &helper : helpers) helper.join();
}

bool RippleRenderer::Render(const WaveSettings &settings, const PixelView &destination, const ConstPixelView &source,
                            int k) {
    const ConstPixelView out(destination);
    if (!Renderable(settings, k) || !Usable(out) || !Usable(source) || out.width != source.width ||
        out.height != source.height || Overlap(out, source))
        return false;

    const int32_t w = out.width, h = out.height;
    const double sx = w / 1000.0, sy = h / 1000.0;
    const int32_t cx = static_cast<int32_t>(settings.centreX * sx);
    const int32_t cy = static_cast<int32_t>(settings.centreY * sy);
    const double length = settings.waveLength * sx;
    const double phase = (length / settings.frameCount) * k * kPhaseStep;
    try {
        Prepare(w, h, cx, cy);
    } catch (const std::bad_alloc &) {
        return false;
    }
    const double halfLength = length / 2;
    Share(radius_.size(), 4096,
          [&](size_t, size_t begin, size_t end) { FillWaves(begin, end, phase, halfLength); });
    static const int32_t kNeighbourDx[4] = {0, -1, +1, -1};
    const Frame frame{destination,     source, settings.amplitude * sx, 1.4 / length, settings.lighting,
                      kNeighbourDx[settings.lightDirection], settings.lightDirection != kLightHorizontal};
    Share(static_cast<size_t>(h), std::max<size_t>(16384 / static_cast<size_t>(w), 1),
          [&](size_t share, size_t begin, size_t end) {
              RenderRows(frame, static_cast<int32_t>(begin), static_cast<int32_t>(end), scratch_[share]);
          });
    return true;
}

bool RenderRippleFrame(const WaveSettings &settings, const PixelView &destination, const ConstPixelView &source,
                       int k) {
    RippleRenderer renderer;
    return renderer.Render(settings, destination, source, k);
}

} // namespace ripple
