/*
 * Adapts the ring-wave renderer to the exporter's frame source. One renderer, given up to eight
 * threads, draws each requested frame from the background, and the optional overlay is then drawn
 * over it. The last frame's delay also carries the loop pause.
 */
#include "ripple/ripple_frames.h"

#include <thread>

namespace vm::ripple {

namespace {

// A report of 0 means the count is unknown and gives 1; the count is held to 1..8, so 16 cores
// give 8.
int Threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n > 8 ? 8 : static_cast<int>(n);
}

}  // namespace

RippleFrames::RippleFrames(picture::ConstView background,
                           const WaveSettings& settings,
                           const exporter::Overlay* overlay)
    : background_(background), settings_(settings), overlay_(overlay), renderer_(Threads()) {}

int32_t RippleFrames::delayMs(int32_t index) const {
    const int32_t delay = FrameDelay(settings_);
    return index == settings_.frameCount - 1 ? delay + settings_.loopPause : delay;
}

bool RippleFrames::Render(int32_t index, picture::View frame) {
    if (index < 0 || index >= settings_.frameCount)
        return false;
    if (!renderer_.Render(settings_, frame, background_, index))
        return false;
    if (overlay_)
        overlay_->DrawOn(frame);
    return true;
}

}  // namespace vm::ripple
