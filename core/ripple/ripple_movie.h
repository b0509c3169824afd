// The ring-wave postcard: one JPEG picture per frame of the wave loop, shown one after another in
// an endless loop at the preview's pace, with a link button in the lower right corner.
//
// The movie is written through the movie calls, so the plug-in writes it through image.dll into
// the movie file and the command line, tests and benchmarks write it through the same encoder into
// memory.
#ifndef VELLUMORA_CORE_RIPPLE_RIPPLE_MOVIE_H
#define VELLUMORA_CORE_RIPPLE_RIPPLE_MOVIE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "movie/movie_calls.h"
#include "ripple/ripple.h"

namespace vm::ripple {

// Ids and depths of the movie. Frame k (from 0) is bitmap k + 1 shown by shape 100 + k.
constexpr int32_t kMovieFontId = 1000, kMovieButtonPartIds[3] = {1001, 1002, 1003}, kMovieButtonId = 1004;
constexpr int32_t kFirstFrameShapeId = 100, kFrameDepth = 1, kButtonDepth = 4;

// The button for a width × height movie, scaled with its height.
movie::LinkButton MakeMovieLinkButton(int32_t width, int32_t height, const std::string& url);

// Frames per second that play the frames at the preview's frame delay. Kept fractional: whole
// frames per second would make any delay over a second a rate of 0.
float MovieFrameRate(const WaveSettings& settings);

struct MovieFrames {
    picture::ConstView picture;  // the still picture at the movie's size
    picture::View buffers[2];    // two pictures of the same size to render frames into
};

// The pictures the movie calls are made with: the two frame buffers, in order. Each frame is
// rendered into one of them and defined from there.
std::vector<picture::ConstView> MoviePictures(const MovieFrames& frames);

// Called with the frame number once a frame's picture is in the movie; true asks the writer to
// stop making pictures.
using FrameDone = std::function<bool(int32_t frame)>;

enum class MovieResult { Written, Cancelled, Failed };

// Writes the whole movie. While one frame is encoded the next one is rendered. When `frameDone`
// asks to stop, the frames still all get their turn in the timeline and the movie is ended, but
// the result is Cancelled. Failed when any call or rendering fails; the movie is then incomplete.
MovieResult WriteRippleMovie(movie::MovieCalls& out,
                             const WaveSettings& settings,
                             const MovieFrames& frames,
                             const std::string& url,
                             const FrameDone& frameDone);

}  // namespace vm::ripple

#endif
