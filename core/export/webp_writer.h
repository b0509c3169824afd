// Animated WebP from a frame source, looping forever, each frame at its exact time in
// milliseconds: the first frame lossy and whole, each later one only what changed, without loss
// when that is little, so the picture never drifts and the loop closes without a seam.
#ifndef VELLUMORA_CORE_EXPORT_WEBP_WRITER_H
#define VELLUMORA_CORE_EXPORT_WEBP_WRITER_H

#include <cstdint>
#include <vector>

#include "export/frame_source.h"

namespace vm::exporter {

struct WebpOptions {
    float quality = 80;  // lossy, 0..100
    int method = 4;      // 0 fast .. 6 small
    // Two render the next frame while one is encoded and let the encoder use a second thread;
    // the bytes are the same either way (0: as many as DefaultEncodeThreads says).
    int32_t threads = 0;
};

ExportFault WriteWebp(FrameSource& frames,
                      std::vector<uint8_t>& out,
                      const WebpOptions& options = {},
                      const Progress& progress = {});

}  // namespace vm::exporter

#endif
