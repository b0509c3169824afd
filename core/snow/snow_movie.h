// The snow postcard's content: a three-frame movie in which the first frame sets the scene (the
// picture, a link button and one sprite per flake), the second runs a small program per flake
// that moves it one step and sends it back to the top when it leaves the picture, and the third
// jumps back to the second.
//
// The content is written through MovieCalls, one call per movie call of the image library, so the
// plug-in writes it through image.dll's exports into the movie file and a test writes it through
// the same encoder into memory.
#ifndef VM_SNOW_SNOW_MOVIE_H
#define VM_SNOW_SNOW_MOVIE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "snow/flakes.h"
#include "swf/records.h"

namespace vm::snow {

// One entry of an action list: one action of the image library's action calls.
struct Action {
    enum class Kind { Plain, PushString, PushInteger, PushFloat, GotoFrame, If, Jump, Play };
    Kind kind = Kind::Plain;
    int32_t value = 0;  // Plain: the action code; PushInteger: the value; GotoFrame: the frame
                        // (from 0); If, Jump: the number of following entries to skip
    float number = 0;   // PushFloat
    std::string text;   // PushString
};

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

// A placement matrix with only a scale: translation in twips.
struct Placement {
    double scale;
    int32_t translateX, translateY;
};

struct LinkButton {
    int32_t buttonId, textId1, textId2, hitId;
    swf::Rect rect;  // twips
    int32_t fontId;
    int32_t textHeight;  // twips
    swf::Rgba colour1, colour2;
    std::string url;
};

// The image library's movie calls, as the snow movie uses them. Each returns false when its tag
// could not be written.
class MovieCalls {
   public:
    virtual ~MovieCalls() = default;
    virtual bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) = 0;
    virtual bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) = 0;
    virtual bool DefineDeviceFont(int32_t fontId, const char* fontName) = 0;
    virtual bool DefineUrlButton(const LinkButton& button) = 0;
    // `matrix` and `name` may be null.
    virtual bool PlaceObject(int32_t depth, const Placement* matrix, const char* name, int32_t characterId) = 0;
    // The movie's picture as a JPEG bitmap.
    virtual bool DefinePictureBitmap(int32_t bitmapId) = 0;
    virtual bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) = 0;
    virtual bool DefineShape(int32_t id,
                             const swf::Rect& bounds,
                             const swf::FillStyle& fill,
                             const std::vector<swf::ShapeRecord>& records) = 0;
    // Every flake sprite shows the same timeline: `characterId` placed at `depth`, then one frame.
    // It is made once, used by each DefineSprite, then released.
    virtual bool PrepareSpriteTimeline(int32_t depth, int32_t characterId) = 0;
    virtual bool DefineSprite(int32_t spriteId, int32_t frameCount) = 0;
    virtual void ReleaseSpriteTimeline() = 0;
    virtual bool DoAction(const std::vector<Action>& actions) = 0;
    virtual bool ShowFrame() = 0;
    virtual bool End() = 0;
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
LinkButton MakeLinkButton(const SnowMovie& movie);
// First frame: sets x<n> and y<n> to the flake's start (n = index + 1).
std::vector<Action> StartProgram(int32_t index, const Flake& flake);
// Second frame: moves flake `index` one step, restarting it at the top when it leaves the picture,
// and moves its sprite snow<n> there.
std::vector<Action> FlakeProgram(int32_t index, const Flake& flake, float flakeScale, int32_t width, int32_t height);

// Called with the flake's index after its second-frame program is written.
using FlakeProgress = std::function<void(int32_t index)>;

// Writes the whole movie, header to End, for `flakes`. Stops at the first call that fails and
// returns false; the movie is then incomplete.
bool WriteSnowMovie(MovieCalls& out,
                    const SnowMovie& movie,
                    const std::vector<Flake>& flakes,
                    const FlakeProgress& progress);

}  // namespace vm::snow

#endif
