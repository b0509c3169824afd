// The movie calls carried out into memory by the portable SWF and JPEG encoders, the same ones
// image.dll puts behind its movie calls, so the bytes equal a movie built into a file.
#ifndef VELLUMORA_CORE_MOVIE_MEMORY_MOVIE_CALLS_H
#define VELLUMORA_CORE_MOVIE_MEMORY_MOVIE_CALLS_H

#include <cstdint>
#include <vector>

#include "movie/movie_calls.h"
#include "picture/pixel_view.h"

namespace vm::movie {

class MemoryMovieCalls : public MovieCalls {
   public:
    // Pictures JPEG-encoded when the movie defines them, as image.dll's SaveJPEG encodes them;
    // their pixels must outlive the calls.
    explicit MemoryMovieCalls(std::vector<picture::ConstView> pictures) : pictures_(std::move(pictures)) {}
    // One picture, number 0, given ready as a JPEG file.
    explicit MemoryMovieCalls(std::vector<uint8_t> jpeg) : jpegs_{std::move(jpeg)} {}

    // The movie with its length field filled in, uncompressed.
    std::vector<uint8_t> Finished() const;
    // Tags in the movie so far.
    int tagsWritten() const { return tags_; }

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override;
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override;
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override;
    bool DefineUrlButton(const LinkButton& button) override;
    bool PlaceObject(int32_t depth, const Placement* matrix, const char* name, int32_t characterId) override;
    bool RemoveObject(int32_t depth) override;
    bool DefineJpegBitmap(int32_t bitmapId, int32_t picture) override;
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
    bool JpegOf(int32_t number, std::vector<uint8_t>& jpeg) const;

    std::vector<picture::ConstView> pictures_;
    std::vector<std::vector<uint8_t>> jpegs_;
    std::vector<uint8_t> movie_;
    std::vector<uint8_t> placeInSprite_;
    bool timelineReady_ = false;
    int tags_ = 0;
};

}  // namespace vm::movie

#endif
