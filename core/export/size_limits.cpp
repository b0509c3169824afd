/*
 * Checks frame sizes against each output format's limits and, for MP4, finds a smaller frame of
 * the same shape that fits.
 */
#include "export/size_limits.h"

#include <algorithm>

namespace vm::exporter {

const char* FormatName(AnimationFormat format) {
    return format == AnimationFormat::Gif ? "GIF" : "WebP";
}

int32_t MaxSide(AnimationFormat format) {
    return format == AnimationFormat::Gif ? kGifMaxSide : kWebpMaxSide;
}

bool FitsAnimation(AnimationFormat format, int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= MaxSide(format) && height <= MaxSide(format);
}

bool FitsMp4(int32_t width, int32_t height) {
    // Both sides are rounded down to even and the macroblocks are counted rounding up: 1921 × 1080
    // becomes 1920 × 1080, which is 120 × 68 = 8160 macroblocks.
    const int64_t w = width & ~1, h = height & ~1;
    return w >= 16 && h >= 16 && w <= kMp4MaxSide && h <= kMp4MaxSide &&
           ((w + 15) / 16) * ((h + 15) / 16) <= kMp4MaxMacroblocks;
}

FrameSize LargestMp4Size(int32_t width, int32_t height) {
    // Sizes that already fit, and sides that are zero or negative, come back unchanged.
    if (FitsMp4(width, height) || width <= 0 || height <= 0)
        return {width, height};
    // Walk the longer side down from where it fits the side limit; each step is cheap and the
    // walk ends within a few thousand steps.
    const bool wide = width >= height;
    const int64_t longer = wide ? width : height, shorter = wide ? height : width;
    for (int64_t side = std::min<int64_t>(longer, kMp4MaxSide); side >= 16; --side) {
        // The shorter side scales with the longer one and never drops below 16. For 5000 × 3000
        // the walk starts at 4096 × 2457, which is 256 × 154 = 39424 macroblocks and too many, so
        // it steps down.
        const int64_t other = std::max<int64_t>(16, shorter * side / longer);
        const FrameSize size =
            wide ? FrameSize{int32_t(side), int32_t(other)} : FrameSize{int32_t(other), int32_t(side)};
        if (FitsMp4(size.width, size.height))
            return size;
    }
    return {16, 16};
}

}  // namespace vm::exporter
