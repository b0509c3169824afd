// The animated picture formats a postcard is written in besides its movie, and the one call that
// encodes a frame source in either.
#ifndef VELLUMORA_CORE_EXPORT_ANIMATION_H
#define VELLUMORA_CORE_EXPORT_ANIMATION_H

#include <cstdint>
#include <vector>

#include "export/frame_source.h"

namespace vm::exporter {

enum class AnimationFormat { Gif, Webp };

// The whole file in `out`, empty on failure.
ExportFault EncodeAnimation(FrameSource& frames,
                            AnimationFormat format,
                            std::vector<uint8_t>& out,
                            const Progress& progress = {});

}  // namespace vm::exporter

#endif
