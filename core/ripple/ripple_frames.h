// Ring waves as frames: the renderer's loop, each frame shown for the movie's frame delay, and the
// pause after a pass (if any) added to the last frame.
#ifndef VELLUMORA_CORE_RIPPLE_RIPPLE_FRAMES_H
#define VELLUMORA_CORE_RIPPLE_RIPPLE_FRAMES_H

#include "export/frame_source.h"
#include "export/overlay.h"
#include "ripple/ripple.h"
#include "ripple/wave_settings.h"

namespace vm::ripple {

class RippleFrames : public exporter::FrameSource {
   public:
    // `background` is the movie picture; it must outlive this source.
    RippleFrames(picture::ConstView background,
                 const WaveSettings& settings,
                 const exporter::Overlay* overlay = nullptr);

    int32_t width() const override { return background_.width; }
    int32_t height() const override { return background_.height; }
    int32_t frameCount() const override { return settings_.frameCount; }
    int32_t delayMs(int32_t index) const override;
    bool Render(int32_t index, picture::View frame) override;

   private:
    picture::ConstView background_;
    WaveSettings settings_;
    const exporter::Overlay* overlay_;
    RippleRenderer renderer_;
};

}  // namespace vm::ripple

#endif
