/*
 * Builds the ripple postcard's SWF movie in memory. BuildRippleSwf allocates two work pictures at
 * the movie's size and hands them to the ripple writer. The writer drives MemoryRippleCalls, which
 * turns each movie call into a tag payload and appends it to one byte vector. Each frame's bitmap
 * is JPEG-encoded from whichever work buffer the writer names. Finished then stamps the total
 * length into the header.
 */
#include "export/ripple_swf.h"

#include <new>

#include "picture/jpeg_codec.h"
#include "ripple/ripple_movie.h"
#include "swf/tags.h"

namespace vm::exporter {

namespace {

class MemoryRippleCalls : public ripple::MovieCalls {
   public:
    explicit MemoryRippleCalls(const ripple::MovieFrames& frames) : frames_(frames) {}

    // Works on a copy, so movie_ stays unstamped and Finished can be called again.
    std::vector<uint8_t> Finished() const {
        std::vector<uint8_t> out = movie_;
        const uint32_t size = static_cast<uint32_t>(out.size());
        // The size goes in little-endian, low byte first; any of the four bytes that would fall
        // past the end of a short movie is skipped.
        for (int i = 0; i < 4 && swf::kFileLengthOffset + i < out.size(); ++i)
            out[swf::kFileLengthOffset + i] = static_cast<uint8_t>(size >> (8 * i));
        return out;
    }
    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override {
        return swf::Header(movie_, width, height, frameRate, frameCount);
    }
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override {
        swf::Bytes p;
        return swf::SetBackgroundColorPayload(p, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                              static_cast<uint8_t>(blue)) &&
               Tag(swf::kTagSetBackgroundColor, p);
    }
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override {
        swf::Bytes p;
        return swf::DeviceFontPayload(p, fontId, false, false, fontName) && Tag(swf::kTagDefineFont2, p);
    }
    bool DefineUrlButton(const ripple::MovieLinkButton& b) override {
        using ripple::kMovieButtonPartIds;
        // The button and its three parts take fixed ids from the ripple constants, and its label
        // uses the movie's font id.
        return swf::AppendUrlButton(movie_, ripple::kMovieButtonId, kMovieButtonPartIds[0], kMovieButtonPartIds[1],
                                    kMovieButtonPartIds[2], b.rect, ripple::kMovieFontId, b.textHeight, b.atRest,
                                    b.underPointer, b.url);
    }
    bool PlaceObject(int32_t depth, int32_t characterId) override {
        swf::Bytes p;
        return swf::PlaceObject2Payload(p, false, true, depth, nullptr, nullptr, characterId) &&
               Tag(swf::kTagPlaceObject2, p);
    }
    // The JPEG is encoded afresh from the buffer's current pixels, so it shows whatever the writer
    // last drew there.
    bool DefineFrameBitmap(int32_t bitmapId, int buffer) override {
        std::vector<uint8_t> jpeg;
        swf::Bytes p;
        return picture::EncodeJpeg(frames_.buffers[buffer], jpeg) == picture::Fault::None &&
               swf::DefineBitsJpeg2Payload(p, bitmapId, jpeg) && Tag(swf::kTagDefineBitsJpeg2, p);
    }
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override {
        swf::Bytes p;
        return swf::JpegShapePayload(p, shapeId, width, height, bitmapId) && Tag(swf::kTagDefineShape3, p);
    }
    bool ShowFrame() override { return Tag(swf::kTagShowFrame, {}); }
    bool RemoveObject(int32_t depth) override {
        swf::Bytes p;
        return swf::RemoveObject2Payload(p, depth) && Tag(swf::kTagRemoveObject2, p);
    }
    bool End() override { return Tag(swf::kTagEnd, {}); }

   private:
    // Every tag goes straight onto the end of movie_, so tags appear in the order the writer calls
    // them.
    bool Tag(uint16_t code, const std::vector<uint8_t>& payload) { return swf::AppendTag(movie_, code, payload); }

    // The frame views point into the pictures owned by BuildRippleSwf, which outlive this object.
    ripple::MovieFrames frames_;
    std::vector<uint8_t> movie_;
};

}  // namespace

bool BuildRippleSwf(picture::ConstView moviePicture,
                    const ripple::WaveSettings& settings,
                    const std::string& url,
                    std::vector<uint8_t>& out,
                    const std::function<void(int32_t frame)>& frameDone) {
    try {
        picture::Picture buffers[2];
        for (picture::Picture& b : buffers)
            if (picture::Picture::Allocate(moviePicture.width, moviePicture.height, b) != picture::Fault::None)
                return false;
        const ripple::MovieFrames frames = {moviePicture, {buffers[0].view(), buffers[1].view()}};
        MemoryRippleCalls calls(frames);
        // The callback passes each finished frame number to frameDone when one is given, and it
        // returns false whatever frameDone does.
        const ripple::MovieResult result = ripple::WriteRippleMovie(calls, settings, frames, url, [&](int32_t k) {
            if (frameDone)
                frameDone(k);
            return false;
        });
        // Any result other than Written leaves out untouched.
        if (result != ripple::MovieResult::Written)
            return false;
        out = calls.Finished();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace vm::exporter
