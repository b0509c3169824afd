// The one way an effect emits its movie: one call per movie call of the image library. The
// plug-ins carry the calls out through image.dll's exports into the movie file; the command line,
// tests and benchmarks carry them out into memory through the same encoders, so both give the same
// bytes.
#ifndef VELLUMORA_CORE_MOVIE_MOVIE_CALLS_H
#define VELLUMORA_CORE_MOVIE_MOVIE_CALLS_H

#include <cstdint>
#include <string>
#include <vector>

#include "movie/link_button.h"
#include "swf/records.h"

namespace vm::movie {

// One entry of an action list: one action of the image library's action calls.
struct Action {
    enum class Kind { Plain, PushString, PushInteger, PushFloat, GotoFrame, If, Jump, Play };
    Kind kind = Kind::Plain;
    int32_t value = 0;  // Plain: the action code; PushInteger: the value; GotoFrame: the frame
                        // (from 0); If, Jump: the number of following entries to skip
    float number = 0;   // PushFloat
    std::string text;   // PushString
};

// A placement matrix with only a scale: translation in twips.
struct Placement {
    double scale;
    int32_t translateX, translateY;
};

// Each call returns false when its tags could not be written; the movie is then unusable.
class MovieCalls {
   public:
    virtual ~MovieCalls() = default;
    virtual bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) = 0;
    virtual bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) = 0;
    virtual bool DefineDeviceFont(int32_t fontId, const char* fontName) = 0;
    virtual bool DefineUrlButton(const LinkButton& button) = 0;
    // `matrix` and `name` may be null.
    virtual bool PlaceObject(int32_t depth, const Placement* matrix, const char* name, int32_t characterId) = 0;
    virtual bool RemoveObject(int32_t depth) = 0;
    // Picture number `picture` (from 0) of those the calls were made with, encoded as a JPEG
    // picture and defined as `bitmapId`. The picture is read at this call, so it may change between
    // calls.
    virtual bool DefineJpegBitmap(int32_t bitmapId, int32_t picture) = 0;
    virtual bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) = 0;
    virtual bool DefineShape(int32_t id,
                             const swf::Rect& bounds,
                             const swf::FillStyle& fill,
                             const std::vector<swf::ShapeRecord>& records) = 0;
    // Sprites that show the same timeline, `characterId` placed at `depth` then one frame: it is
    // made once, used by each DefineSprite, then released.
    virtual bool PrepareSpriteTimeline(int32_t depth, int32_t characterId) = 0;
    virtual bool DefineSprite(int32_t spriteId, int32_t frameCount) = 0;
    virtual void ReleaseSpriteTimeline() = 0;
    virtual bool DoAction(const std::vector<Action>& actions) = 0;
    virtual bool ShowFrame() = 0;
    virtual bool End() = 0;
};

}  // namespace vm::movie

#endif
