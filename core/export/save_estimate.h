// What saving a postcard as an animated picture is expected to cost, known before the work starts
// from its size alone, so the wizard can refuse what cannot be done and warn of what takes long.
#ifndef VELLUMORA_CORE_EXPORT_SAVE_ESTIMATE_H
#define VELLUMORA_CORE_EXPORT_SAVE_ESTIMATE_H

#include <cmath>
#include <cstdint>

namespace vm::exporter {

struct SaveCost {
    double seconds;
    uint64_t fileBytes;
    uint64_t memoryBytes;
};

// Per pixel of the postcard over its whole loop, the larger of the two effects' figures as
// measured for 12-megapixel GIF saves under Wine on a busy two-core machine (snow: 116 s, 43 MB,
// 249 MB peak; ring waves: 115 s, 138 MB, 607 MB peak). WebP is taken to cost the same.
constexpr double kSecondsPerPixel = 116.0 / 12e6;
constexpr double kFileBytesPerPixel = 138e6 / 12e6;
constexpr double kMemoryBytesPerPixel = 607e6 / 12e6;

// Beyond these a save is worth a question first.
constexpr double kLongSaveSeconds = 30;
constexpr uint64_t kBigFileBytes = 25u << 20;

inline SaveCost EstimateSave(int32_t width, int32_t height) {
    const double pixels = static_cast<double>(width) * height;
    return {pixels * kSecondsPerPixel, static_cast<uint64_t>(pixels * kFileBytesPerPixel),
            static_cast<uint64_t>(pixels * kMemoryBytesPerPixel)};
}

inline bool WorthAsking(const SaveCost& cost) {
    return cost.seconds > kLongSaveSeconds || cost.fileBytes > kBigFileBytes;
}

// How much each side must shrink for a save needing `needed` bytes to fit in `available`: 1 when it
// fits already, since memory grows with the area.
inline double ShrinkToFit(uint64_t needed, uint64_t available) {
    return needed <= available ? 1.0 : std::sqrt(static_cast<double>(available) / static_cast<double>(needed));
}

}  // namespace vm::exporter

#endif
