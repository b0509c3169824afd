// The snow movie's calls carried out into memory, with one call made to fail on request: each
// call goes on to the product's in-memory movie unless it is the one chosen to fail.
#ifndef VM_TESTS_SNOW_ENCODER_CALLS_H
#define VM_TESTS_SNOW_ENCODER_CALLS_H

#include <cstdint>
#include <vector>

#include "movie/memory_movie_calls.h"

namespace snowtest {

class EncoderCalls : public vm::movie::MovieCalls {
   public:
    explicit EncoderCalls(std::vector<uint8_t> jpeg) : movie_(std::move(jpeg)) {}

    // The movie with its length field filled, as the plug-in leaves it before compression.
    std::vector<uint8_t> Finished() const { return movie_.Finished(); }
    int tagsWritten() const { return movie_.tagsWritten(); }
    // The call number (from 1) that fails, writing nothing; 0 for none.
    void FailCall(int number) { failAt_ = number; }

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override {
        return !Fails() && movie_.Header(width, height, frameRate, frameCount);
    }
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override {
        return !Fails() && movie_.SetBackgroundColor(red, green, blue);
    }
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override {
        return !Fails() && movie_.DefineDeviceFont(fontId, fontName);
    }
    bool DefineUrlButton(const vm::movie::LinkButton& button) override {
        return !Fails() && movie_.DefineUrlButton(button);
    }
    bool PlaceObject(int32_t depth,
                     const vm::movie::Placement* matrix,
                     const char* name,
                     int32_t characterId) override {
        return !Fails() && movie_.PlaceObject(depth, matrix, name, characterId);
    }
    bool RemoveObject(int32_t depth) override { return !Fails() && movie_.RemoveObject(depth); }
    bool DefineJpegBitmap(int32_t bitmapId, int32_t picture) override {
        return !Fails() && movie_.DefineJpegBitmap(bitmapId, picture);
    }
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override {
        return !Fails() && movie_.DefineJpegShape(shapeId, width, height, bitmapId);
    }
    bool DefineShape(int32_t id,
                     const vm::swf::Rect& bounds,
                     const vm::swf::FillStyle& fill,
                     const std::vector<vm::swf::ShapeRecord>& records) override {
        return !Fails() && movie_.DefineShape(id, bounds, fill, records);
    }
    bool PrepareSpriteTimeline(int32_t depth, int32_t characterId) override {
        return !Fails() && movie_.PrepareSpriteTimeline(depth, characterId);
    }
    bool DefineSprite(int32_t spriteId, int32_t frameCount) override {
        return !Fails() && movie_.DefineSprite(spriteId, frameCount);
    }
    void ReleaseSpriteTimeline() override { movie_.ReleaseSpriteTimeline(); }
    bool DoAction(const std::vector<vm::movie::Action>& actions) override {
        return !Fails() && movie_.DoAction(actions);
    }
    bool ShowFrame() override { return !Fails() && movie_.ShowFrame(); }
    bool End() override { return !Fails() && movie_.End(); }

   private:
    bool Fails() { return ++calls_ == failAt_; }

    vm::movie::MemoryMovieCalls movie_;
    int calls_ = 0;
    int failAt_ = 0;
};

}  // namespace snowtest

#endif
