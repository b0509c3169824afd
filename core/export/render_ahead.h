// A frame source's frames in order, the next one rendered on a second thread while the caller
// encodes the current one, so an encoder keeps both cores busy without changing its output.
#ifndef VELLUMORA_CORE_EXPORT_RENDER_AHEAD_H
#define VELLUMORA_CORE_EXPORT_RENDER_AHEAD_H

#include <cstdint>
#include <future>

#include "export/frame_source.h"

namespace vm::exporter {

// How many threads an encoder uses when not told: two where the machine has them.
int32_t DefaultEncodeThreads();

class RenderAhead {
   public:
    // With one thread every frame is rendered when asked for. Allocate before use.
    RenderAhead(FrameSource& frames, int32_t threads);
    ~RenderAhead();
    // False when the frames' pictures cannot be had.
    bool Allocate();
    // Frame `index` (asked for in order from 0), valid until the next call; false when the
    // source could not render it.
    bool Next(int32_t index, picture::ConstView& frame);

   private:
    bool RenderInto(int32_t index, int slot);

    FrameSource& frames_;
    bool ahead_;
    picture::Picture buffers_[2];
    std::future<bool> pending_;  // frame index + 1, into the other buffer
};

}  // namespace vm::exporter

#endif
