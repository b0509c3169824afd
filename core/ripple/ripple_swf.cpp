#include "ripple/ripple_swf.h"

#include <new>

#include "picture/jpeg_codec.h"
#include "swf/tags.h"

namespace vm::exporter {

std::vector<uint8_t> MemoryRippleCalls::Finished() const {
    std::vector<uint8_t> out = movie_;
    swf::SetFileLength(out);
    return out;
}

bool MemoryRippleCalls::Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) {
    return swf::Header(movie_, width, height, frameRate, frameCount);
}

bool MemoryRippleCalls::SetBackgroundColor(int32_t red, int32_t green, int32_t blue) {
    swf::Bytes p;
    return swf::SetBackgroundColorPayload(p, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                          static_cast<uint8_t>(blue)) &&
           Tag(swf::kTagSetBackgroundColor, p);
}

bool MemoryRippleCalls::DefineDeviceFont(int32_t fontId, const char* fontName) {
    swf::Bytes p;
    return swf::DeviceFontPayload(p, fontId, false, false, fontName) && Tag(swf::kTagDefineFont2, p);
}

bool MemoryRippleCalls::DefineUrlButton(const ripple::MovieLinkButton& b) {
    using ripple::kMovieButtonPartIds;
    return swf::AppendUrlButton(movie_, ripple::kMovieButtonId, kMovieButtonPartIds[0], kMovieButtonPartIds[1],
                                kMovieButtonPartIds[2], b.rect, ripple::kMovieFontId, b.textHeight, b.atRest,
                                b.underPointer, b.url);
}

bool MemoryRippleCalls::PlaceObject(int32_t depth, int32_t characterId) {
    swf::Bytes p;
    return swf::PlaceObject2Payload(p, false, true, depth, nullptr, nullptr, characterId) &&
           Tag(swf::kTagPlaceObject2, p);
}

bool MemoryRippleCalls::DefineFrameBitmap(int32_t bitmapId, int buffer) {
    std::vector<uint8_t> jpeg;
    swf::Bytes p;
    return picture::EncodeJpeg(frames_.buffers[buffer], jpeg) == picture::Fault::None &&
           swf::DefineBitsJpeg2Payload(p, bitmapId, jpeg) && Tag(swf::kTagDefineBitsJpeg2, p);
}

bool MemoryRippleCalls::DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) {
    swf::Bytes p;
    return swf::JpegShapePayload(p, shapeId, width, height, bitmapId) && Tag(swf::kTagDefineShape3, p);
}

bool MemoryRippleCalls::ShowFrame() {
    return Tag(swf::kTagShowFrame, {});
}

bool MemoryRippleCalls::RemoveObject(int32_t depth) {
    swf::Bytes p;
    return swf::RemoveObject2Payload(p, depth) && Tag(swf::kTagRemoveObject2, p);
}

bool MemoryRippleCalls::End() {
    return Tag(swf::kTagEnd, {});
}

bool MemoryRippleCalls::Tag(uint16_t code, const std::vector<uint8_t>& payload) {
    return swf::AppendTag(movie_, code, payload);
}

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
        const ripple::MovieResult result = ripple::WriteRippleMovie(calls, settings, frames, url, [&](int32_t k) {
            if (frameDone)
                frameDone(k);
            return false;
        });
        if (result != ripple::MovieResult::Written)
            return false;
        out = calls.Finished();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace vm::exporter
