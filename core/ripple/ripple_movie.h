// The ring-wave postcard: one JPEG picture per frame of the wave loop, shown one after another in
// an endless loop at the preview's pace, with a link button in the lower right corner.
//
// The movie is written through MovieCalls, one call per movie call of the image library, so the
// plug-in writes it through image.dll into the movie file and tests and benchmarks write it
// through the same encoder into memory.
#ifndef VELLUMORA_CORE_RIPPLE_RIPPLE_MOVIE_H
#define VELLUMORA_CORE_RIPPLE_RIPPLE_MOVIE_H

#include <cstdint>
#include <functional>
#include <string>

#include "ripple/ripple.h"
#include "swf/records.h"

namespace vm::ripple {

// Ids and depths of the movie. Frame k (from 0) is bitmap k + 1 shown by shape 100 + k.
constexpr int32_t kMovieFontId = 1000, kMovieButtonPartIds[3] = {1001, 1002, 1003}, kMovieButtonId = 1004;
constexpr int32_t kFirstFrameShapeId = 100, kFrameDepth = 1, kButtonDepth = 4;

struct MovieLinkButton {
    swf::Rect rect;      // twips, touching the right and bottom edges
    int32_t textHeight;  // twips
    swf::Rgba atRest, underPointer;
    std::string url;
};

// The button for a width × height movie, scaled with its height.
MovieLinkButton MakeMovieLinkButton(int32_t width, int32_t height, const std::string& url);

// Frames per second that play the frames at the preview's frame delay. Kept fractional: whole
// frames per second would make any delay over a second a rate of 0.
float MovieFrameRate(const WaveSettings& settings);

// The image library's movie calls as the ring-wave movie uses them; each is false when its tags
// could not be written.
class MovieCalls {
   public:
    virtual ~MovieCalls() = default;
    virtual bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) = 0;
    virtual bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) = 0;
    virtual bool DefineDeviceFont(int32_t fontId, const char* fontName) = 0;
    virtual bool DefineUrlButton(const MovieLinkButton& button) = 0;
    virtual bool PlaceObject(int32_t depth, int32_t characterId) = 0;
    // Encodes frame buffer `buffer` (0 or 1) as a JPEG picture and defines it as `bitmapId`.
    virtual bool DefineFrameBitmap(int32_t bitmapId, int buffer) = 0;
    virtual bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) = 0;
    virtual bool ShowFrame() = 0;
    virtual bool RemoveObject(int32_t depth) = 0;
    virtual bool End() = 0;
};

struct MovieFrames {
    picture::ConstView picture;  // the still picture at the movie's size
    picture::View buffers[2];    // two pictures of the same size to render frames into
};

// Called with the frame number once a frame's picture is in the movie; true asks the writer to
// stop making pictures.
using FrameDone = std::function<bool(int32_t frame)>;

enum class MovieResult { Written, Cancelled, Failed };

// Writes the whole movie. While one frame is encoded the next one is rendered. When `frameDone`
// asks to stop, the frames still all get their turn in the timeline and the movie is ended, but
// the result is Cancelled. Failed when any call or rendering fails; the movie is then incomplete.
MovieResult WriteRippleMovie(MovieCalls& out,
                             const WaveSettings& settings,
                             const MovieFrames& frames,
                             const std::string& url,
                             const FrameDone& frameDone);

}  // namespace vm::ripple

#endif
