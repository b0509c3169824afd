// The largest frames each output format takes, so that a save or a command can refuse (or, for
// MP4, scale down) before any work is done.
#ifndef VELLUMORA_CORE_EXPORT_SIZE_LIMITS_H
#define VELLUMORA_CORE_EXPORT_SIZE_LIMITS_H

#include <cstdint>

#include "export/animation.h"

namespace vm::exporter {

constexpr int32_t kGifMaxSide = 65535;   // sides are 16-bit fields
constexpr int32_t kWebpMaxSide = 16383;  // sides are 14-bit fields
// H.264 at its highest level: at most 36,864 macroblocks of 16 × 16 a frame (4096 × 2304), and
// sides up to 4096 as the encoder takes them.
constexpr int32_t kMp4MaxSide = 4096;
constexpr int64_t kMp4MaxMacroblocks = 36864;

const char* FormatName(AnimationFormat format);
int32_t MaxSide(AnimationFormat format);
bool FitsAnimation(AnimationFormat format, int32_t width, int32_t height);

// Sides are taken as the writer takes them, rounded down to even.
bool FitsMp4(int32_t width, int32_t height);

struct FrameSize {
    int32_t width, height;
};
// The largest size of the same shape as width × height (each side at least 16) that fits MP4;
// the size itself when it already fits.
FrameSize LargestMp4Size(int32_t width, int32_t height);

}  // namespace vm::exporter

#endif
