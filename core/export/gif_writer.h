// Animated GIF from a frame source: one palette for the whole loop, each later frame only the
// rectangle that changed, with its unchanged pixels transparent, looping forever.
#ifndef VELLUMORA_CORE_EXPORT_GIF_WRITER_H
#define VELLUMORA_CORE_EXPORT_GIF_WRITER_H

#include <cstdint>
#include <vector>

#include "export/frame_source.h"

namespace vm::exporter {

// The whole file in `out`. Renders every frame twice: once for the palette, once to encode.
// Progress counts both passes.
ExportFault WriteGif(FrameSource& frames, std::vector<uint8_t>& out, const Progress& progress = {});

}  // namespace vm::exporter

#endif
