// The snow movie's calls carried out by the portable SWF encoder into memory, as image.dll does
// into a file, so the movie's content can be read back natively. Each call appends whole tags and
// records how many tags the movie holds at that moment.
#ifndef VM_TESTS_SNOW_ENCODER_CALLS_H
#define VM_TESTS_SNOW_ENCODER_CALLS_H

#include <cstdint>
#include <vector>

#include "snow/snow_movie.h"

namespace snowtest {

class EncoderCalls : public vm::snow::MovieCalls {
public:
    explicit EncoderCalls(std::vector<uint8_t> jpeg) : jpeg_(std::move(jpeg)) {}

    // The movie with its length field filled, as the plug-in leaves it before compression.
    std::vector<uint8_t> Finished() const;
    int tagsWritten() const { return tags_; }
    // The call number (from 1) that fails, writing nothing; 0 for none.
    void FailCall(int number) { failAt_ = number; }

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override;
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override;
    bool DefineDeviceFont(int32_t fontId, const char *fontName) override;
    bool DefineUrlButton(const vm::snow::LinkButton &button) override;
    bool PlaceObject(int32_t depth, const vm::snow::Placement *matrix, const char *name,
                     int32_t characterId) override;
    bool DefinePictureBitmap(int32_t bitmapId) override;
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override;
    bool DefineShape(int32_t id, const vm::swf::Rect &bounds, const vm::swf::FillStyle &fill,
                     const std::vector<vm::swf::ShapeRecord> &records) override;
    bool PrepareSpriteTimeline(int32_t depth, int32_t characterId) override;
    bool DefineSprite(int32_t spriteId, int32_t frameCount) override;
    void ReleaseSpriteTimeline() override;
    bool DoAction(const std::vector<vm::snow::Action> &actions) override;
    bool ShowFrame() override;
    bool End() override;

private:
    bool Fails() { return ++calls_ == failAt_; }
    bool Tag(uint16_t code, const std::vector<uint8_t> &payload);

    std::vector<uint8_t> jpeg_;
    std::vector<uint8_t> movie_;
    std::vector<uint8_t> placeInSprite_;
    bool timelineReady_ = false;
    int tags_ = 0;
    int calls_ = 0;
    int failAt_ = 0;
};

}  // namespace snowtest

#endif
