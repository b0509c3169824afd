// The ring-wave postcard's SWF movie made in memory by the same content writer as the ring-wave
// plug-in, through the tag and JPEG encoders image.dll puts behind its movie calls, so the bytes
// equal the plug-in's for the same picture and settings.
#ifndef VELLUMORA_CORE_EXPORT_RIPPLE_SWF_H
#define VELLUMORA_CORE_EXPORT_RIPPLE_SWF_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "ripple/ripple_movie.h"
#include "ripple/wave_settings.h"

namespace vm::exporter {

// The ring-wave movie's calls carried out into a byte buffer, each frame's picture JPEG-encoded
// from the frame buffer the writer names.
class MemoryRippleCalls : public ripple::MovieCalls {
   public:
    explicit MemoryRippleCalls(const ripple::MovieFrames& frames) : frames_(frames) {}

    // The movie with its length field filled in, as the plug-in leaves it.
    std::vector<uint8_t> Finished() const;

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override;
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override;
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override;
    bool DefineUrlButton(const ripple::MovieLinkButton& button) override;
    bool PlaceObject(int32_t depth, int32_t characterId) override;
    bool DefineFrameBitmap(int32_t bitmapId, int buffer) override;
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override;
    bool ShowFrame() override;
    bool RemoveObject(int32_t depth) override;
    bool End() override;

   private:
    bool Tag(uint16_t code, const std::vector<uint8_t>& payload);

    ripple::MovieFrames frames_;
    std::vector<uint8_t> movie_;
};

// The whole movie for `moviePicture` (the picture at the movie's size), uncompressed as the
// plug-in leaves it. `frameDone` hears each frame's number. False when a frame cannot be rendered
// or encoded, or memory runs out.
bool BuildRippleSwf(picture::ConstView moviePicture,
                    const ripple::WaveSettings& settings,
                    const std::string& url,
                    std::vector<uint8_t>& out,
                    const std::function<void(int32_t frame)>& frameDone = {});

}  // namespace vm::exporter

#endif
