/*
 * Builds the ring-wave movie in memory. It allocates two frame buffers at the picture's size,
 * writes the movie through memory movie calls made over them, and hands back the bytes only when
 * the movie was fully written.
 */
#include "ripple/ripple_swf.h"

#include <new>

#include "movie/memory_movie_calls.h"

namespace vm::ripple {

bool BuildRippleSwf(picture::ConstView moviePicture,
                    const WaveSettings& settings,
                    const std::string& url,
                    std::vector<uint8_t>& out,
                    const std::function<void(int32_t frame)>& frameDone) {
    try {
        picture::Picture buffers[2];
        for (picture::Picture& b : buffers)
            if (picture::Picture::Allocate(moviePicture.width, moviePicture.height, b) != picture::Fault::None)
                return false;
        const MovieFrames frames = {moviePicture, {buffers[0].view(), buffers[1].view()}};
        movie::MemoryMovieCalls calls(MoviePictures(frames));
        const MovieResult result = WriteRippleMovie(calls, settings, frames, url, [&](int32_t k) {
            if (frameDone)
                frameDone(k);
            // This never asks the writer to stop, so any result other than Written is a failure.
            return false;
        });
        if (result != MovieResult::Written)
            return false;
        out = calls.Finished();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace vm::ripple
