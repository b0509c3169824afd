/*
 * Writes the ring-wave movie through the movie calls: first the opening, then one JPEG bitmap and
 * shape per frame, then the timeline that shows each shape in turn. Frames alternate between the
 * two buffers. While frame k is defined from buffer k % 2, a BackgroundFrame renders frame k + 1
 * into the other buffer, and it is joined before the next turn, so the renderer never runs on two
 * threads at once.
 */
#include "ripple/ripple_movie.h"

#include <exception>
#include <thread>

namespace vm::ripple {

namespace {

// Renders one frame on a thread of its own, so the caller can encode the frame before it.
class BackgroundFrame {
   public:
    BackgroundFrame(RippleRenderer& renderer,
                    const WaveSettings& settings,
                    const picture::View& destination,
                    const picture::ConstView& source,
                    int k) {
        // The views are copied, but settings and renderer are held by reference, so both must
        // outlive the join; ok_ is read only after it.
        thread_ = std::thread([&renderer, &settings, destination, source, k, this] {
            ok_ = renderer.Render(settings, destination, source, k);
        });
    }
    // An early return from the loop still waits here for the render before the buffers and
    // renderer go away.
    ~BackgroundFrame() { Finish(); }
    bool Finish() {
        if (thread_.joinable())
            thread_.join();
        return ok_;
    }

   private:
    std::thread thread_;
    bool ok_ = false;
};

bool WriteOpening(movie::MovieCalls& out,
                  const WaveSettings& settings,
                  int32_t width,
                  int32_t height,
                  const std::string& url) {
    return out.Header(width, height, MovieFrameRate(settings), settings.frameCount) &&
           out.SetBackgroundColor(0, 0, 0) && out.DefineDeviceFont(kMovieFontId, "_serif") &&
           out.DefineUrlButton(MakeMovieLinkButton(width, height, url)) &&
           out.PlaceObject(kButtonDepth, nullptr, nullptr, kMovieButtonId);
}

// Every frame number gets its turn, whether or not its picture was made.
bool WriteTimeline(movie::MovieCalls& out, int32_t frameCount) {
    // Each frame's shape is placed at the same depth, shown and removed, so it replaces the one
    // before.
    for (int32_t k = 0; k < frameCount; ++k)
        if (!out.PlaceObject(kFrameDepth, nullptr, nullptr, kFirstFrameShapeId + k) || !out.ShowFrame() ||
            !out.RemoveObject(kFrameDepth))
            return false;
    return out.End();
}

}  // namespace

movie::LinkButton MakeMovieLinkButton(int32_t width, int32_t height, const std::string& url) {
    return movie::CornerLinkButton(
        width, height, url,
        {kMovieButtonId, kMovieButtonPartIds[0], kMovieButtonPartIds[1], kMovieButtonPartIds[2], kMovieFontId});
}

std::vector<picture::ConstView> MoviePictures(const MovieFrames& frames) {
    return {frames.buffers[0], frames.buffers[1]};
}

float MovieFrameRate(const WaveSettings& settings) {
    return static_cast<float>(1000.0 / FrameDelay(settings));
}

MovieResult WriteRippleMovie(movie::MovieCalls& out,
                             const WaveSettings& settings,
                             const MovieFrames& frames,
                             const std::string& url,
                             const FrameDone& frameDone) {
    const int32_t width = frames.picture.width, height = frames.picture.height, count = settings.frameCount;
    if (!WriteOpening(out, settings, width, height, url))
        return MovieResult::Failed;

    // One renderer for the whole loop: it keeps what all frames share. One thread renders while
    // the caller's encodes, which keeps two cores busy.
    RippleRenderer renderer(1);
    bool stopped = false;
    try {
        // Frame 0 is rendered first, so every turn of the loop finds its own frame ready.
        if (!renderer.Render(settings, frames.buffers[0], frames.picture, 0))
            return MovieResult::Failed;
        for (int32_t k = 0; k < count && !stopped; ++k) {
            // At k = 3, frame 3 is encoded from buffer 1 while frame 4 renders into buffer 0.
            const int buffer = k % 2;
            std::unique_ptr<BackgroundFrame> next;
            if (k + 1 < count)
                next = std::make_unique<BackgroundFrame>(renderer, settings, frames.buffers[1 - buffer], frames.picture,
                                                         k + 1);
            const bool written = out.DefineJpegBitmap(k + 1, buffer) &&
                                 out.DefineJpegShape(kFirstFrameShapeId + k, width, height, k + 1);
            // The wait comes after the encode so that both run together; it also makes the other
            // buffer complete before the next turn reads it.
            const bool rendered = !next || next->Finish();
            if (!written || !rendered)
                return MovieResult::Failed;
            // After a stop no more frames are made, yet the timeline still names shapes up to
            // count.
            stopped = frameDone && frameDone(k);
        }
    } catch (const std::exception&) {  // no memory or no thread for the renderer
        return MovieResult::Failed;
    }
    if (!WriteTimeline(out, count))
        return MovieResult::Failed;
    return stopped ? MovieResult::Cancelled : MovieResult::Written;
}

}  // namespace vm::ripple
