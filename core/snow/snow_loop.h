// Falling snow as a loop of frames that closes without a jump. Flakes come from the movie's own
// flake model (size, start, drift and fall from the same random sequence), but each becomes a
// stream: a flake passes down the picture again and again, every pass at its own start column,
// and after the loop's length the stream is exactly where it began. To make that possible a
// stream holds a few evenly spaced copies of its flake, and its fall is rounded to the nearest
// speed that brings a copy onto the next copy's place in a whole number of loops. A stream of c
// copies is kept with a chance of one in c, so the picture holds about as many flakes as the
// movie, with the same spread of speeds. Sideways drift wraps round the edges.
#ifndef VELLUMORA_CORE_SNOW_SNOW_LOOP_H
#define VELLUMORA_CORE_SNOW_SNOW_LOOP_H

#include <cstdint>
#include <vector>

#include "export/frame_source.h"
#include "export/overlay.h"
#include "picture/picture.h"

namespace vm::snow {

struct SnowLoopSettings {
    int32_t quantity = 150;    // flakes on the picture at any time, about
    float flakeScale = 1.0f;   // movie pixels per flake-model pixel, as in the movie
    int32_t frameCount = 100;  // 5 s at the movie's 20 frames a second
    int32_t frameDelayMs = 50;
};

// The loop of the movie the snow effect builds of a picture `width` pixels wide, which the Snow
// page previewed `previewWidth` pixels wide: its quantity, and flakes at the movie's scale.
SnowLoopSettings MovieLoopSettings(int32_t quantity, int32_t width, int32_t previewWidth);

struct FlakeStream {
    float diameter;
    float drift;                // pixels a frame, sideways
    float fall;                 // pixels a frame, rounded as above
    int32_t copies;             // passes on the picture at once
    std::vector<float> starts;  // start column of each pass within one loop
    double firstPass;           // frame at which pass 0 enters at the top
};

// Where a flake is at one moment: its top-left corner (from the picture's top-left) and size.
struct FlakePosition {
    double left, top, diameter;
};

// The streams for a width × height picture, drawn from `seed`.
std::vector<FlakeStream> MakeFlakeStreams(const SnowLoopSettings& settings,
                                          int32_t width,
                                          int32_t height,
                                          uint32_t seed = 1);

// Every flake on the picture at `time` (in frames, any real number): a loop of `frameCount`
// frames shows the same flakes at time t and at t + frameCount.
std::vector<FlakePosition> FlakesAt(const std::vector<FlakeStream>& streams,
                                    double time,
                                    int32_t width,
                                    int32_t height,
                                    int32_t frameCount);

class SnowLoop : public exporter::FrameSource {
   public:
    // `background` is the movie picture; it must outlive the loop.
    SnowLoop(picture::ConstView background,
             const SnowLoopSettings& settings,
             const exporter::Overlay* overlay = nullptr);

    int32_t width() const override { return background_.width; }
    int32_t height() const override { return background_.height; }
    int32_t frameCount() const override { return settings_.frameCount; }
    int32_t delayMs(int32_t) const override { return settings_.frameDelayMs; }
    bool Render(int32_t index, picture::View frame) override;

    const std::vector<FlakeStream>& streams() const { return streams_; }

   private:
    picture::ConstView background_;
    SnowLoopSettings settings_;
    const exporter::Overlay* overlay_;
    std::vector<FlakeStream> streams_;
};

}  // namespace vm::snow

#endif
