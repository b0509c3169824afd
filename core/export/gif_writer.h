// Animated GIF from a frame source, looping forever: the first frame whole in its own palette,
// each later frame only the pixels worth mending (what changed, and what earlier frames left off)
// in a palette made for them, every other pixel transparent.
#ifndef VELLUMORA_CORE_EXPORT_GIF_WRITER_H
#define VELLUMORA_CORE_EXPORT_GIF_WRITER_H

#include <cstdint>
#include <vector>

#include "export/frame_source.h"

namespace vm::exporter {

// The whole file in `out`. Renders each frame once; progress counts the frames. With two
// threads the next frame is rendered while one is encoded; the bytes are the same either way
// (0: as many as DefaultEncodeThreads says).
ExportFault WriteGif(FrameSource& frames,
                     std::vector<uint8_t>& out,
                     const Progress& progress = {},
                     int32_t threads = 0);

}  // namespace vm::exporter

#endif
