// The snow postcard's content: a three-frame movie in which the first frame sets the scene (the
// picture, a link button and one sprite per flake), the second runs a small program per flake
// that moves it one step and sends it back to the top when it leaves the picture, and the third
// jumps back to the second.
//
// The content is written through the movie calls, so the plug-in writes it through image.dll's
// exports into the movie file and the command line and tests write it through the same encoder
// into memory. The movie's picture is picture 0 of the calls.
#ifndef VM_SNOW_SNOW_MOVIE_H
#define VM_SNOW_SNOW_MOVIE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "movie/movie_calls.h"
#include "snow/flakes.h"

namespace vm::snow {

// ActionScript action codes the flake programs use.
enum : int32_t {
    kAdd = 0x0A,
    kLess = 0x0F,
    kNot = 0x12,
    kPop = 0x17,
    kGetVariable = 0x1C,
    kSetVariable = 0x1D,
    kSetProperty = 0x23,
    kRandomNumber = 0x30,
    kPushDuplicate = 0x4C,
};

struct SnowMovie {
    int32_t width = 0, height = 0;  // the movie picture, in pixels
    // Width of the plug-in page's preview picture: flakes keep their size relative to the picture.
    // Not positive when no page preview was ever made; flakes then keep their pixel size.
    int32_t previewWidth = 0;
    std::string url;  // the maker's address behind the link button
};

// Ids and depths of the movie.
constexpr int32_t kPictureBitmapId = 1, kPictureShapeId = 2, kFlakeShapeId = 3;
constexpr int32_t kFirstSpriteId = 100, kFirstFlakeDepth = 2, kFlakeInSpriteDepth = 100;
constexpr int32_t kFontId = 10000, kButtonPartIds[3] = {10001, 10002, 10003}, kButtonId = 10004;
constexpr int32_t kPictureDepth = 1, kButtonDepth = 1000;
constexpr int32_t kMovieFrameRate = 1000 / kFrameDelayMs;

// How much larger the movie picture is than the page's preview picture.
float FlakeScale(const SnowMovie& movie);
// The link button in the bottom-right corner, scaled with the movie's height.
movie::LinkButton MakeLinkButton(const SnowMovie& movie);
// First frame: sets x<n> and y<n> to the flake's start (n = index + 1).
std::vector<movie::Action> StartProgram(int32_t index, const Flake& flake);
// Second frame: moves flake `index` one step, restarting it at the top when it leaves the picture,
// and moves its sprite snow<n> there.
std::vector<movie::Action> FlakeProgram(int32_t index,
                                        const Flake& flake,
                                        float flakeScale,
                                        int32_t width,
                                        int32_t height);

// Called with the flake's index after its second-frame program is written.
using FlakeProgress = std::function<void(int32_t index)>;

// Writes the whole movie, header to End, for `flakes`. Stops at the first call that fails and
// returns false; the movie is then incomplete.
bool WriteSnowMovie(movie::MovieCalls& out,
                    const SnowMovie& movie,
                    const std::vector<Flake>& flakes,
                    const FlakeProgress& progress);

}  // namespace vm::snow

#endif
