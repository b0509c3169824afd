#include "ripple/ripple.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
// needs one square root per distance ever and one sine per distance per frame, not two of
// each per pixel. Only |x − cx| and |y − cy| matter, so one quadrant covers all four.
bool RippleRenderer::Prepare(int32_t width, int32_t height, int32_t cx, int32_t cy) {
    if (width == width_ && height == height_ && cx == cx_ && cy == cy_) return true;
    width_ = 0; // until the new tables are complete

    const int32_t qw = std::max(cx, width - 1 - cx) + 1;
    const int32_t qh = std::max(cy, height - 1 - cy) + 1;
    const size_t entries = static_cast<size_t>(qw) * static_cast<size_t>(qh);
    const uint32_t largest = static_cast<uint32_t>(qw - 1) * (qw - 1) + static_cast<uint32_t>(qh - 1) * (qh - 1);

    std::vector<uint32_t> index(entries);
    std::vector<double> radius;
    if (largest / 64 <= entries) {
        // A bit per squared distance: linear time, and no bigger than the index table.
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
                index[i++] = before[d2 >> 6] + Popcount(seen[d2 >> 6] & ((uint64_t{1} << (d2 & 63)) - 1));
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
            index[i] = static_cast<uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), squares[i]) -
                                             distinct.begin());
    }
    std::vector<double> wave(radius.size());

    distanceIndex_.swap(index);
    radius_.swap(radius);
    wave_.swap(wave);
    quadrantWidth_ = qw;
    width_ = width;
    height_ = height;
    cx_ = cx;
    cy_ = cy;
    return true;
}

void RippleRenderer::FillWaves(size_t begin, size_t end, double phase, double halfLength) {
    for (size_t i = begin; i < end; ++i) wave_[i] = std::sin((radius_[i] - phase) / halfLength);
}

void RippleRenderer::RenderRows(const Frame &f, int32_t y0, int32_t y1) const {
    const int32_t w = width_, h = height_, cx = cx_, cy = cy_;
    const uint32_t *index = distanceIndex_.data();
    const double *radius = radius_.data();
    const double *wave = wave_.data();
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t ey = y - cy;
        const uint32_t *row = index + static_cast<size_t>(std::abs(ey)) * quadrantWidth_;
        const int32_t ny = f.neighbourBelow ? std::max(y - 1, 0) : y;
        const uint32_t *lightRow = index + static_cast<size_t>(std::abs(ny - cy)) * quadrantWidth_;
        uint8_t *out = f.destination.rows + static_cast<ptrdiff_t>(y) * f.destination.stride;
        for (int32_t x = 0; x < w; ++x, out += 3) {
            const int32_t ex = x - cx;
            const uint32_t d = row[std::abs(ex)];
            const double s = wave[d];
            int32_t fromX = x, fromY = y;
            if (d != 0) { // distance 0 is the centre, which is never pushed
                const double r = radius[d];
                const double push = s * f.amplitude;
                fromX = std::clamp(x + static_cast<int32_t>(push * (ex / r)), 0, w - 1);
                fromY = std::clamp(y + static_cast<int32_t>(push * (ey / r)), 0, h - 1);
            }
            const int32_t nx = std::clamp(x + f.neighbourDx, 0, w - 1);
            const double sn = wave[lightRow[std::abs(nx - cx)]];
            const double offset = BrightnessOffset(s, sn, f.slopeUnit, f.lighting);
            const uint8_t *in = f.source.rows + static_cast<ptrdiff_t>(fromY) * f.source.stride + 3 * fromX;
            out[0] = ShadeChannel(in[0], offset);
            out[1] = ShadeChannel(in[1], offset);
            out[2] = ShadeChannel(in[2], offset);
        }
    }
}

// Splits [0, count) into one share per thread, none smaller than `minimumPerThread`; the
// calling thread does the first. If a thread cannot be started its share is done here.
template <typename Work> void RippleRenderer::Share(size_t count, size_t minimumPerThread, const Work &work) {
    size_t shares = std::min<size_t>(threadCount_, std::max<size_t>(count / std::max<size_t>(minimumPerThread, 1), 1));
    std::vector<std::thread> helpers;
    std::vector<std::pair<size_t, size_t>> leftOver;
    helpers.reserve(shares); // no allocation may fail once a helper runs
    leftOver.reserve(shares);
    for (size_t i = 1; i < shares; ++i) {
        const size_t begin = count * i / shares, end = count * (i + 1) / shares;
        try {
            helpers.emplace_back(work, begin, end);
        } catch (const std::system_error &) {
            leftOver.emplace_back(begin, end);
        }
    }
    work(size_t{0}, count / shares);
    for (auto &range : leftOver) work(range.first, range.second);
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
        const double halfLength = length / 2;
        Share(radius_.size(), 4096, [&](size_t begin, size_t end) { FillWaves(begin, end, phase, halfLength); });
        static const int32_t kNeighbourDx[4] = {0, -1, +1, -1};
        const Frame frame{destination,     source, settings.amplitude * sx, 1.4 / length, settings.lighting,
                          kNeighbourDx[settings.lightDirection], settings.lightDirection != kLightHorizontal};
        Share(static_cast<size_t>(h), std::max<size_t>(16384 / static_cast<size_t>(w), 1),
              [&](size_t begin, size_t end) {
                  RenderRows(frame, static_cast<int32_t>(begin), static_cast<int32_t>(end));
              });
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool RenderRippleFrame(const WaveSettings &settings, const PixelView &destination, const ConstPixelView &source,
                       int k) {
    RippleRenderer renderer;
    return renderer.Render(settings, destination, source, k);
}

} // namespace ripple
