#include "ripple/ripple.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace vm::ripple {

struct RippleRenderer::Frame {
    picture::View destination;
    picture::ConstView source;
    double amplitude;  // pixels
    double slopeUnit;  // 1.4 / wave length in pixels
    int lighting;
    int32_t neighbourDx;  // column step towards the light: −1, 0 or +1
    bool neighbourBelow;  // whether the light comes from one row lower
};

namespace {

// Byte offsets into a picture must fit an int32_t.
bool Usable(const picture::ConstView& v) {
    return v.pixels != nullptr && v.width > 0 && v.height > 0 && v.width <= kMaxRippleSide &&
           v.height <= kMaxRippleSide && v.stride >= 3 * static_cast<size_t>(v.width) &&
           v.stride <= INT32_MAX / static_cast<size_t>(v.height);
}

bool Overlap(const picture::ConstView& a, const picture::ConstView& b) {
    auto first = [](const picture::ConstView& v) { return reinterpret_cast<uintptr_t>(v.pixels); };
    auto end = [&](const picture::ConstView& v) {
        return first(v) + static_cast<uintptr_t>(v.height - 1) * static_cast<uintptr_t>(v.stride) +
               3 * static_cast<uintptr_t>(v.width);
    };
    return first(a) < end(b) && first(b) < end(a);
}

bool Renderable(const WaveSettings& s, int k) {
    using W = WaveSettings;
    return s.frameCount >= W::kMinFrameCount && s.frameCount <= W::kMaxFrameCount && k >= 0 && k < s.frameCount &&
           s.waveLength >= W::kMinWaveLength && s.waveLength <= W::kMaxWaveLength && s.amplitude >= W::kMinAmplitude &&
           s.amplitude <= W::kMaxAmplitude && s.lighting >= W::kMinLighting && s.lighting <= W::kMaxLighting &&
           s.lightDirection >= 0 && s.lightDirection <= 3 && s.centreX >= W::kMinCentre && s.centreX <= W::kMaxCentre &&
           s.centreY >= W::kMinCentre && s.centreY <= W::kMaxCentre;
}

// kClamp[256 + v] is ShadeWhole's result for byte + whole = v, in −256..511.
struct ClampTable {
    uint8_t values[768];
    constexpr ClampTable() : values() {
        for (int i = 0; i < 768; ++i)
            values[i] = static_cast<uint8_t>(i < 256 ? 0 : i > 511 ? 255 : i - 256);
    }
};
constexpr ClampTable kClampTable;
constexpr const uint8_t* kClamp = kClampTable.values;

int Popcount(uint64_t bits) {
    return __builtin_popcountll(bits);
}

}  // namespace

// Threads that stay between frames: starting a thread for each share of each frame costs
// milliseconds under Windows, far more than waking a waiting one.
class RippleRenderer::Helpers {
   public:
    explicit Helpers(int count) {
        threads_.reserve(count);
        for (int i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([this, i] { Serve(static_cast<size_t>(i) + 1); });
            } catch (const std::system_error&) {
                break;  // fewer helpers; Run does their shares itself
            }
        }
    }
    ~Helpers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // Calls work(share) for every share in [0, shares): helper i takes share i, the calling
    // thread share 0 and any share no helper is there for. Returns when all are done.
    template <typename Work>
    void Run(size_t shares, const Work& work) {
        auto call = [](const void* w, size_t share) { (*static_cast<const Work*>(w))(share); };
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = call;
            work_ = &work;
            shares_ = shares;
            pending_ = threads_.size();
            ++generation_;
        }
        wake_.notify_all();
        work(0);
        for (size_t share = threads_.size() + 1; share < shares; ++share)
            work(share);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

   private:
    void Serve(size_t share) {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            if (share < shares_) {
                const auto job = job_;
                const void* work = work_;
                lock.unlock();
                job(work, share);
                lock.lock();
            }
            if (--pending_ == 0)
                done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    void (*job_)(const void*, size_t) = nullptr;
    const void* work_ = nullptr;
    size_t shares_ = 0, pending_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
};

RippleRenderer::RippleRenderer(int threadCount) : threadCount_(std::max(threadCount, 1)) {}

RippleRenderer::~RippleRenderer() = default;

// Numbers every distinct distance from the centre that occurs in the picture, so that a frame
// needs one sine per distance rather than two per pixel, and lays out what each pixel needs
// from them. Only |x − cx| and |y − cy| decide a distance, so one quadrant holds them all, and
// the rows at the same distance above and below the centre share their tables.
void RippleRenderer::Prepare(int32_t width, int32_t height, int32_t cx, int32_t cy) {
    if (width == width_ && height == height_ && cx == cx_ && cy == cy_)
        return;
    width_ = 0;  // until the new tables are complete

    const uint32_t qw = static_cast<uint32_t>(std::max(cx, width - 1 - cx)) + 1;
    const uint32_t qh = static_cast<uint32_t>(std::max(cy, height - 1 - cy)) + 1;
    const size_t quadrant = static_cast<size_t>(qw) * qh;
    const uint32_t largest = (qw - 1) * (qw - 1) + (qh - 1) * (qh - 1);

    std::vector<double> radius;
    std::vector<uint64_t> seen;      // a bit per squared distance, when that is small enough
    std::vector<uint32_t> before;    // the distinct distances below each word of `seen`
    std::vector<uint32_t> distinct;  // otherwise the squared distances themselves
    if (largest / 64 <= quadrant) {
        seen.resize(largest / 64 + 1);
        for (uint32_t b = 0; b < qh; ++b)
            for (uint32_t a = 0; a < qw; ++a) {
                const uint32_t d2 = a * a + b * b;
                seen[d2 >> 6] |= uint64_t{1} << (d2 & 63);
            }
        before.resize(seen.size());
        uint32_t count = 0;
        for (size_t w = 0; w < seen.size(); ++w) {
            before[w] = count;
            count += Popcount(seen[w]);
        }
        radius.reserve(count);
        for (size_t w = 0; w < seen.size(); ++w)
            for (uint64_t bits = seen[w]; bits != 0; bits &= bits - 1)
                radius.push_back(std::sqrt(static_cast<double>(w * 64 + __builtin_ctzll(bits))));
    } else {
        // Very long, thin pictures: the bit table would dwarf the picture, so sort instead.
        distinct.reserve(quadrant);
        for (uint32_t b = 0; b < qh; ++b)
            for (uint32_t a = 0; a < qw; ++a)
                distinct.push_back(a * a + b * b);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        radius.reserve(distinct.size());
        for (uint32_t d2 : distinct)
            radius.push_back(std::sqrt(static_cast<double>(d2)));
    }
    auto number = [&](uint32_t d2) -> uint32_t {
        if (!seen.empty())
            return before[d2 >> 6] + Popcount(seen[d2 >> 6] & ((uint64_t{1} << (d2 & 63)) - 1));
        return static_cast<uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), d2) - distinct.begin());
    };

    const size_t entries = static_cast<size_t>(qh) * width;
    std::vector<uint32_t> ring(entries);
    std::vector<double> across(entries), up(entries);
    size_t i = 0;
    for (uint32_t b = 0; b < qh; ++b)
        for (int32_t x = 0; x < width; ++x, ++i) {
            const uint32_t a = static_cast<uint32_t>(std::abs(x - cx));
            ring[i] = number(a * a + b * b);
            if (a != 0 || b != 0) {
                const double r = radius[ring[i]];
                across[i] = (x - cx) / r;
                up[i] = b / r;
            }
        }
    std::vector<double> wave(radius.size());
    std::vector<Scratch> scratch(threadCount_);
    for (Scratch& s : scratch) {
        for (auto* row : {&s.wave, &s.below, &s.offset, &s.careful})
            row->resize(width);
        s.from.resize(width);
        s.whole.resize(width);
    }

    radius_.swap(radius);
    wave_.swap(wave);
    ring_.swap(ring);
    across_.swap(across);
    up_.swap(up);
    scratch_.swap(scratch);
    width_ = width;
    height_ = height;
    cx_ = cx;
    cy_ = cy;
}

void RippleRenderer::FillWaves(size_t begin, size_t end, double phase, double halfLength) {
    for (size_t i = begin; i < end; ++i)
        wave_[i] = std::sin((radius_[i] - phase) / halfLength);
}

void RippleRenderer::WaveRow(int32_t y, double* wave) const {
    const uint32_t* ring = ring_.data() + static_cast<size_t>(std::abs(y - cy_)) * width_;
    const double* waves = wave_.data();
    for (int32_t x = 0; x < width_; ++x)
        wave[x] = waves[ring[x]];
}

// Each row goes through short loops over row buffers rather than one long one per pixel: the
// table look-ups then overlap instead of stalling the arithmetic, and the arithmetic is plain
// enough for the compiler to vectorise. Every value is still the one the formula for that
// pixel gives.
void RippleRenderer::RenderRows(const Frame& f, int32_t y0, int32_t y1, Scratch& sc) const {
    const int32_t w = width_, h = height_, cy = cy_, stride = static_cast<int32_t>(f.source.stride);
    const double amplitude = f.amplitude, slopeUnit = f.slopeUnit, lighting = f.lighting;
    const uint8_t* in = f.source.pixels;
    double *wave = sc.wave.data(), *below = sc.below.data();
    double *const offset = sc.offset.data(), *const careful = sc.careful.data();
    int32_t *const from = sc.from.data(), *const whole = sc.whole.data();

    if (f.neighbourBelow)
        WaveRow(std::max(y0 - 1, 0), below);
    for (int32_t y = y0; y < y1; ++y) {
        WaveRow(y, wave);

        // Where each pixel's colour comes from, as a byte offset into the source. A push is
        // clamped to the steps that stay inside the picture before it is truncated: the bounds
        // are whole numbers, so this picks the pixel that clamping afterwards would.
        const size_t row = static_cast<size_t>(std::abs(y - cy)) * w;
        const double *across = across_.data() + row, *up = up_.data() + row;
        const double upward = y < cy ? -1.0 : 1.0;  // negating a quotient is exact
        const double down = -y, top = h - 1 - y;
        for (int32_t x = 0; x < w; ++x) {
            const double push = wave[x] * amplitude;
            const double left = -x, right = w - 1 - x;
            double stepX = push * across[x], stepY = push * (upward * up[x]);
            stepX = stepX < left ? left : stepX;
            stepX = stepX > right ? right : stepX;
            stepY = stepY < down ? down : stepY;
            stepY = stepY > top ? top : stepY;
            from[x] = (y + static_cast<int32_t>(stepY)) * stride + 3 * (x + static_cast<int32_t>(stepX));
        }

        uint8_t* out = f.destination.Row(y);
        if (f.lighting == 0) {
            for (int32_t x = 0; x < w; ++x)
                std::memcpy(out + 3 * x, in + from[x], 3);
            std::swap(wave, below);
            continue;
        }

        // The neighbour towards the light: this row or the one below, maybe a column aside,
        // never outside the picture. Offsets above 256 all make 255.
        const double* lit = f.neighbourBelow ? below : wave;
        const int32_t step = f.neighbourDx;
        auto shade = [&](int32_t x, double sn) {
            const double o = SlopeOffset(wave[x], sn, slopeUnit, lighting);
            offset[x] = o > 256.0 ? 256.0 : o;
        };
        shade(0, lit[std::min(std::max(step, 0), w - 1)]);
        for (int32_t x = 1; x < w - 1; ++x)
            shade(x, lit[x + step]);
        if (w > 1)
            shade(w - 1, lit[std::max(w - 1 + std::min(step, 0), 0)]);

        // Most pixels are shaded in integers, the rare rest in double precision.
        for (int32_t x = 0; x < w; ++x)
            careful[x] = SplitOffset(offset[x], whole[x]) ? 0.0 : 1.0;
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* pixel = in + from[x];
            if (careful[x] == 0.0) {
                const uint8_t* clamp = kClamp + 256 + whole[x];
                out[3 * x] = clamp[pixel[0]];
                out[3 * x + 1] = clamp[pixel[1]];
                out[3 * x + 2] = clamp[pixel[2]];
            } else {
                for (int32_t c = 0; c < 3; ++c)
                    out[3 * x + c] = ShadeBounded(pixel[c], offset[x]);
            }
        }
        std::swap(wave, below);
    }
}

// Splits [0, count) into one share per thread, none smaller than `minimumPerThread`.
template <typename Work>
void RippleRenderer::Share(size_t count, size_t minimumPerThread, const Work& work) {
    const size_t shares =
        std::min<size_t>(threadCount_, std::max<size_t>(count / std::max<size_t>(minimumPerThread, 1), 1));
    auto begin = [&](size_t share) { return count * share / shares; };
    auto part = [&](size_t share) { work(share, begin(share), begin(share + 1)); };
    if (shares > 1 && !helpers_) {
        try {
            helpers_ = std::make_unique<Helpers>(threadCount_ - 1);
        } catch (const std::bad_alloc&) {
        }
    }
    if (shares > 1 && helpers_) {
        helpers_->Run(shares, part);
    } else {
        for (size_t share = 0; share < shares; ++share)
            part(share);
    }
}

bool RippleRenderer::Render(const WaveSettings& settings,
                            const picture::View& destination,
                            const picture::ConstView& source,
                            int k) {
    const picture::ConstView out(destination);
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
    } catch (const std::bad_alloc&) {
        return false;
    }

    const double halfLength = length / 2;
    Share(radius_.size(), 4096, [&](size_t, size_t begin, size_t end) { FillWaves(begin, end, phase, halfLength); });

    static const int32_t kNeighbourDx[4] = {0, -1, +1, -1};
    const Frame frame{destination,
                      source,
                      settings.amplitude * sx,
                      1.4 / length,
                      settings.lighting,
                      kNeighbourDx[settings.lightDirection],
                      settings.lightDirection != kLightHorizontal};
    Share(static_cast<size_t>(h), std::max<size_t>(16384 / static_cast<size_t>(w), 1),
          [&](size_t share, size_t begin, size_t end) {
              RenderRows(frame, static_cast<int32_t>(begin), static_cast<int32_t>(end), scratch_[share]);
          });
    return true;
}

bool RenderRippleFrame(const WaveSettings& settings,
                       const picture::View& destination,
                       const picture::ConstView& source,
                       int k) {
    RippleRenderer renderer;
    return renderer.Render(settings, destination, source, k);
}

}  // namespace vm::ripple
