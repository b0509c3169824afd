// The movie calls carried out through image.dll's exports on an open movie file, as both effects
// write their movies. Pictures reach the movie through the scratch JPEG file, as SaveJPEG writes
// them and SWFDefineBitsJPEG2 reads them back.
#ifndef VELLUMORA_PLUGIN_IMAGE_MOVIE_CALLS_H
#define VELLUMORA_PLUGIN_IMAGE_MOVIE_CALLS_H

#include <windows.h>

#include <string>
#include <vector>

#include "movie/movie_calls.h"
#include "plugin_contract.h"

namespace vm::plugin {

class ImageMovieCalls : public movie::MovieCalls {
   public:
    // `pictures` are the calls' pictures by number; they, and `file`, must outlive the calls.
    ImageMovieCalls(HANDLE file, std::vector<BMP*> pictures, std::string jpegPath)
        : file_(file), pictures_(std::move(pictures)), jpegPath_(std::move(jpegPath)) {}
    ~ImageMovieCalls() override { ReleaseSpriteTimeline(); }
    ImageMovieCalls(const ImageMovieCalls&) = delete;
    ImageMovieCalls& operator=(const ImageMovieCalls&) = delete;

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override;
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override;
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override;
    bool DefineUrlButton(const movie::LinkButton& button) override;
    bool PlaceObject(int32_t depth, const movie::Placement* place, const char* name, int32_t characterId) override;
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
    bool DoAction(const std::vector<movie::Action>& actions) override;
    bool ShowFrame() override;
    bool End() override;

   private:
    HANDLE file_;
    std::vector<BMP*> pictures_;
    std::string jpegPath_;
    void *place_ = nullptr, *show_ = nullptr;
    int32_t placeLength_ = 0, showLength_ = 0;
};

}  // namespace vm::plugin

#endif
