/*
 * Hands out a frame source's frames in order from one or two picture buffers. With more than one
 * thread, each call to Next collects the frame that the previous call started rendering, then
 * starts the following frame into the other buffer on an async task while the caller uses the
 * current one.
 */
#include "export/render_ahead.h"

#include <thread>

namespace vm::exporter {

int32_t DefaultEncodeThreads() {
    return std::thread::hardware_concurrency() > 1 ? 2 : 1;
}

RenderAhead::RenderAhead(FrameSource& frames, int32_t threads) : frames_(frames), ahead_(threads > 1) {}

// Waiting here keeps a running render from writing into buffers_ or reaching frames_ after they
// are destroyed.
RenderAhead::~RenderAhead() {
    if (pending_.valid())
        pending_.wait();
}

bool RenderAhead::Allocate() {
    for (int slot = 0; slot < (ahead_ ? 2 : 1); ++slot)
        if (picture::Picture::Allocate(frames_.width(), frames_.height(), buffers_[slot]) != picture::Fault::None)
            return false;
    return true;
}

bool RenderAhead::RenderInto(int32_t index, int slot) {
    return frames_.Render(index, buffers_[slot].view());
}

bool RenderAhead::Next(int32_t index, picture::ConstView& frame) {
    // Even frames use buffer 0 and odd frames buffer 1, so the background render never touches the
    // buffer just handed out.
    const int slot = ahead_ ? index % 2 : 0;
    // Frame 0 has no pending task and is rendered here; each later frame was started by the call
    // before.
    const bool rendered = pending_.valid() ? pending_.get() : RenderInto(index, slot);
    if (!rendered)
        return false;
    // The other buffer held the frame before this one, which the caller is done with.
    if (ahead_ && index + 1 < frames_.frameCount())
        pending_ = std::async(std::launch::async, [this, index] { return RenderInto(index + 1, (index + 1) % 2); });
    frame = buffers_[slot].view();
    return true;
}

}  // namespace vm::exporter
