// Ring waves: one frame of the endless loop, computed in closed form for every pixel. Each pixel
// takes its colour from a source pixel pushed along the radius by the wave and is brightened or
// darkened by the wave's slope towards the light.
#ifndef VELLUMORA_CORE_RIPPLE_RIPPLE_H
#define VELLUMORA_CORE_RIPPLE_RIPPLE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/pixel_view.h"
#include "ripple/wave_settings.h"

namespace vm::ripple {

// The largest width or height the renderer takes; squared distances then still fit an int.
constexpr int32_t kMaxRippleSide = 32767;

// The 6.28 of the phase is the single-precision constant, not 2π: frames depend on its exact value.
constexpr double kPhaseStep = static_cast<double>(6.28f);

// Brightness offset from the wave value at a pixel (`s`) and at its neighbour towards the light
// (`sn`); `slopeUnit` is 1.4 / L for a wave length of L pixels and `lighting` is above 0. A slope
// of exactly 1.5 divides by zero: the offset is then +infinity, a full highlight like its
// neighbours'. The offset always stays above −lighting.
inline double SlopeOffset(double s, double sn, double slopeUnit, double lighting) {
    const double v = std::fabs(1.5 - (s - sn) / slopeUnit);
    return lighting * (1 / v) - lighting;  // IEEE: 1 / 0 is +infinity
}

// The same for any lighting: lighting 0 never changes brightness, not even at a slope of 1.5.
inline double BrightnessOffset(double s, double sn, double slopeUnit, int lighting) {
    return lighting == 0 ? 0.0 : SlopeOffset(s, sn, slopeUnit, lighting);
}

// An offset beyond ±256 drives every channel to 0 or 255 just as that bound does, and the bound
// keeps the sums within the integer range.
inline double BoundedOffset(double offset) {
    return std::min(std::max(offset, -256.0), 256.0);
}

// One channel with an offset within ±256 added, truncated toward zero and clamped to 0..255.
inline uint8_t ShadeBounded(uint8_t byte, double offset) {
    const int value = static_cast<int>(byte + offset);
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// One channel with any offset added, truncated toward zero and clamped to 0..255.
inline uint8_t ShadeChannel(uint8_t byte, double offset) {
    return ShadeBounded(byte, BoundedOffset(offset));
}

// Lets a pixel be shaded in integers. A channel is trunc(byte + offset); with offset = n + f, n
// whole and 0 <= f < 1, the sum is (byte + n) + f exactly, and it truncates to byte + n unless it
// rounds up, which needs 1 − f within half a unit in the last place of the sum (at most 2^-45
// below 512; larger sums give 255 anyway). Sets `whole` to trunc(offset + 512) − 512: that is
// floor(offset) unless offset + 512 rounds up, which happens for every f at least as close to 1,
// and then `whole` is one more and the fraction offset − whole negative. So: true when every
// channel of the pixel is byte + whole clamped to 0..255 (ShadeWhole), false when it needs
// ShadeBounded. For offsets within ±256.
inline bool SplitOffset(double offset, int32_t& whole) {
    whole = static_cast<int32_t>(offset + 512.0) - 512;
    return offset - whole >= 0.0;
}

inline uint8_t ShadeWhole(uint8_t byte, int32_t whole) {
    const int32_t value = byte + whole;
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Renders frames of the loop. Keeps what does not change from frame to frame (every pixel's
// distance from the centre, shared among pixels at the same distance, and the direction of its
// push) between calls, so a caller rendering a whole loop keeps one renderer. Not for use by two
// threads at once. With a threadCount above 1 it keeps threadCount − 1 helper threads, which
// wait between frames and end with the renderer: so never make one a static object in a DLL,
// whose destructor would wait for threads under the loader lock.
class RippleRenderer {
   public:
    explicit RippleRenderer(int threadCount = 2);
    ~RippleRenderer();
    RippleRenderer(const RippleRenderer&) = delete;
    RippleRenderer& operator=(const RippleRenderer&) = delete;

    // Draws frame `k` (0 .. frameCount − 1) of `source` into `destination`, overwriting every
    // pixel and leaving row padding alone. False, with the destination untouched, when a
    // setting the renderer reads is out of range, the pictures differ in size, are empty,
    // larger than kMaxRippleSide or 2 GB, share memory, or memory runs out.
    bool Render(const WaveSettings& settings,
                const picture::View& destination,
                const picture::ConstView& source,
                int k);

   private:
    struct Frame;
    class Helpers;
    struct Scratch {  // one row's intermediate values, per thread
        std::vector<double> wave, below, offset, careful;
        std::vector<int32_t> from, whole;
    };
    void Prepare(int32_t width, int32_t height, int32_t cx, int32_t cy);
    void FillWaves(size_t begin, size_t end, double phase, double halfLength);
    void WaveRow(int32_t y, double* wave) const;
    void RenderRows(const Frame& frame, int32_t y0, int32_t y1, Scratch& scratch) const;
    template <typename Work>
    void Share(size_t count, size_t minimumPerThread, const Work& work);

    int threadCount_;
    std::unique_ptr<Helpers> helpers_;  // started with the first frame that is worth sharing
    int32_t width_ = 0, height_ = 0, cx_ = -1, cy_ = -1;
    std::vector<double> radius_;  // the distinct distances from the centre, ascending
    std::vector<double> wave_;    // this frame's wave value at each of them
    // Per row distance |y − cy| (the rows above and below the centre share) and column x, all of
    // which hold for every frame: the number of the pixel's distance among the distinct ones, and
    // the steps of a push along the radius, (x − cx) / r and |y − cy| / r (0 at the centre, which
    // is never pushed).
    std::vector<uint32_t> ring_;
    std::vector<double> across_, up_;
    std::vector<Scratch> scratch_;
};

// One frame with a renderer of its own; for callers that render a single frame.
bool RenderRippleFrame(const WaveSettings& settings,
                       const picture::View& destination,
                       const picture::ConstView& source,
                       int k);

}  // namespace vm::ripple

#endif
