// The ring-wave movie's calls carried out by the portable SWF encoder and JPEG encoder into
// memory, as image.dll does into a file, so the movie can be read back natively and its build
// timed without Windows.
#ifndef VM_TESTS_RIPPLE_MOVIE_ENCODER_H
#define VM_TESTS_RIPPLE_MOVIE_ENCODER_H

#include <cstdint>
#include <vector>

#include "ripple/ripple_movie.h"

namespace rippletest {

class MovieEncoder : public vm::ripple::MovieCalls {
   public:
    explicit MovieEncoder(const vm::ripple::MovieFrames& frames) : frames_(frames) {}

    // The movie with its length field filled, as the plug-in leaves it.
    std::vector<uint8_t> Finished() const;
    // The JPEG picture of every frame encoded so far, in order.
    const std::vector<std::vector<uint8_t>>& jpegs() const { return jpegs_; }

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override;
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override;
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override;
    bool DefineUrlButton(const vm::ripple::MovieLinkButton& button) override;
    bool PlaceObject(int32_t depth, int32_t characterId) override;
    bool DefineFrameBitmap(int32_t bitmapId, int buffer) override;
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override;
    bool ShowFrame() override;
    bool RemoveObject(int32_t depth) override;
    bool End() override;

   private:
    bool Tag(uint16_t code, const std::vector<uint8_t>& payload);

    vm::ripple::MovieFrames frames_;
    std::vector<uint8_t> movie_;
    std::vector<std::vector<uint8_t>> jpegs_;
};

// JPEG encoding alone of a picture laid out as the renderer writes it.
bool EncodeFrame(const vm::picture::ConstView& frame, std::vector<uint8_t>& jpeg);

}  // namespace rippletest

#endif
