// The snow movie's calls carried out into memory by the portable SWF encoder, the same tag
// encoder image.dll puts behind its movie calls, so the bytes equal a movie built into a file.
#ifndef VELLUMORA_CORE_SNOW_MEMORY_MOVIE_CALLS_H
#define VELLUMORA_CORE_SNOW_MEMORY_MOVIE_CALLS_H

#include <cstdint>
#include <vector>

#include "snow/snow_movie.h"

namespace vm::snow {

// The movie calls carried out into a byte buffer; the picture bitmap is the given JPEG.
class MemoryMovieCalls : public MovieCalls {
   public:
    explicit MemoryMovieCalls(std::vector<uint8_t> jpeg) : jpeg_(std::move(jpeg)) {}

    // The movie with its length field filled in, uncompressed.
    std::vector<uint8_t> Finished() const;
    // Tags in the movie so far.
    int tagsWritten() const { return tags_; }

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override;
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override;
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override;
    bool DefineUrlButton(const LinkButton& button) override;
    bool PlaceObject(int32_t depth, const Placement* matrix, const char* name, int32_t characterId) override;
    bool DefinePictureBitmap(int32_t bitmapId) override;
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override;
    bool DefineShape(int32_t id,
                     const swf::Rect& bounds,
                     const swf::FillStyle& fill,
                     const std::vector<swf::ShapeRecord>& records) override;
    bool PrepareSpriteTimeline(int32_t depth, int32_t characterId) override;
    bool DefineSprite(int32_t spriteId, int32_t frameCount) override;
    void ReleaseSpriteTimeline() override;
    bool DoAction(const std::vector<Action>& actions) override;
    bool ShowFrame() override;
    bool End() override;

   private:
    bool Tag(uint16_t code, const std::vector<uint8_t>& payload);

    std::vector<uint8_t> jpeg_;
    std::vector<uint8_t> movie_;
    std::vector<uint8_t> placeInSprite_;
    bool timelineReady_ = false;
    int tags_ = 0;
};

}  // namespace vm::snow

#endif
