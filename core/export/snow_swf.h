// The snow postcard's SWF movie made in memory by the same content writer as the snow plug-in,
// through the same tag encoder that image.dll puts behind its movie calls, so the bytes equal
// the plug-in's for the same picture, flakes and preview width.
#ifndef VELLUMORA_CORE_EXPORT_SNOW_SWF_H
#define VELLUMORA_CORE_EXPORT_SNOW_SWF_H

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "snow/snow_movie.h"

namespace vm::exporter {

// The movie calls carried out into a byte buffer; the picture bitmap is the given JPEG.
class MemoryMovieCalls : public snow::MovieCalls {
   public:
    explicit MemoryMovieCalls(std::vector<uint8_t> jpeg) : jpeg_(std::move(jpeg)) {}

    // The movie with its length field filled in, uncompressed.
    std::vector<uint8_t> Finished() const;

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override;
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override;
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override;
    bool DefineUrlButton(const snow::LinkButton& button) override;
    bool PlaceObject(int32_t depth, const snow::Placement* matrix, const char* name, int32_t characterId) override;
    bool DefinePictureBitmap(int32_t bitmapId) override;
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override;
    bool DefineShape(int32_t id,
                     const swf::Rect& bounds,
                     const swf::FillStyle& fill,
                     const std::vector<swf::ShapeRecord>& records) override;
    bool PrepareSpriteTimeline(int32_t depth, int32_t characterId) override;
    bool DefineSprite(int32_t spriteId, int32_t frameCount) override;
    void ReleaseSpriteTimeline() override;
    bool DoAction(const std::vector<snow::Action>& actions) override;
    bool ShowFrame() override;
    bool End() override;

   private:
    bool Tag(uint16_t code, const std::vector<uint8_t>& payload);

    std::vector<uint8_t> jpeg_;
    std::vector<uint8_t> movie_;
    std::vector<uint8_t> placeInSprite_;
    bool timelineReady_ = false;
};

struct SnowSwfRequest {
    int32_t quantity = snow::kDefaultQuantity;
    int32_t previewWidth = 0;  // the Snow page's preview picture width, as in SnowMovie
    std::string url;
};

// The compressed movie for `moviePicture` (the picture at the movie's size). Flakes are drawn
// from a fresh random sequence, as on the plug-in's fresh build thread. False when the picture
// cannot be encoded or memory runs out.
bool BuildSnowSwf(picture::ConstView moviePicture,
                  const SnowSwfRequest& request,
                  std::vector<uint8_t>& out,
                  const snow::FlakeProgress& progress = {});

}  // namespace vm::exporter

#endif
