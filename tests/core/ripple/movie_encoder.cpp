/*
 * Builds a movie as a byte vector: Header hands movie_ to swf::Header, and each other method has a
 * swf helper build a payload that Tag appends as one tag. Frame bitmaps are encoded to JPEG from
 * frames_.buffers, and each encoding that made it into a tag is kept in jpegs_. Every method
 * returns false as soon as a payload or tag can't be built, leaving whatever was already appended
 * in place. Finished writes the file length into a copy, so movie_ must already reach past
 * swf::kFileLengthOffset by then.
 */
#include "movie_encoder.h"

#include "picture/jpeg_codec.h"
#include "swf/tags.h"

namespace rippletest {

namespace swf = vm::swf;

// The stride is converted to size_t for the view EncodeJpeg takes; the output is cleared first so
// that only this frame's encoding ends up in it.
bool EncodeFrame(const vm::picture::ConstView& frame, std::vector<uint8_t>& jpeg) {
    const vm::picture::ConstView view{frame.pixels, frame.width, frame.height, static_cast<size_t>(frame.stride)};
    jpeg.clear();
    return vm::picture::EncodeJpeg(view, jpeg) == vm::picture::Fault::None;
}

bool MovieEncoder::Tag(uint16_t code, const std::vector<uint8_t>& payload) {
    return swf::AppendTag(movie_, code, payload);
}

std::vector<uint8_t> MovieEncoder::Finished() const {
    std::vector<uint8_t> out = movie_;
    const uint32_t size = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[swf::kFileLengthOffset + i] = static_cast<uint8_t>(size >> (8 * i));
    return out;
}

bool MovieEncoder::Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) {
    return swf::Header(movie_, width, height, frameRate, frameCount);
}

bool MovieEncoder::SetBackgroundColor(int32_t red, int32_t green, int32_t blue) {
    swf::Bytes p;
    // static_cast keeps only the low eight bits, so a component of 256 comes out as 0.
    return swf::SetBackgroundColorPayload(p, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                          static_cast<uint8_t>(blue)) &&
           Tag(swf::kTagSetBackgroundColor, p);
}

bool MovieEncoder::DefineDeviceFont(int32_t fontId, const char* fontName) {
    swf::Bytes p;
    return swf::DeviceFontPayload(p, fontId, false, false, fontName) && Tag(swf::kTagDefineFont2, p);
}

bool MovieEncoder::DefineUrlButton(const vm::ripple::MovieLinkButton& b) {
    using vm::ripple::kMovieButtonPartIds;
    // The button and its three parts take fixed ids from vm::ripple rather than from the caller.
    return swf::AppendUrlButton(movie_, vm::ripple::kMovieButtonId, kMovieButtonPartIds[0], kMovieButtonPartIds[1],
                                kMovieButtonPartIds[2], b.rect, vm::ripple::kMovieFontId, b.textHeight, b.atRest,
                                b.underPointer, b.url);
}

bool MovieEncoder::PlaceObject(int32_t depth, int32_t characterId) {
    swf::Bytes p;
    return swf::PlaceObject2Payload(p, false, true, depth, nullptr, nullptr, characterId) &&
           Tag(swf::kTagPlaceObject2, p);
}

bool MovieEncoder::DefineFrameBitmap(int32_t bitmapId, int buffer) {
    std::vector<uint8_t> jpeg;
    swf::Bytes p;
    if (!EncodeFrame(frames_.buffers[buffer], jpeg) || !swf::DefineBitsJpeg2Payload(p, bitmapId, jpeg) ||
        !Tag(swf::kTagDefineBitsJpeg2, p))
        return false;
    // The encoding is kept only after its tag went in, so a failure adds nothing to jpegs_.
    jpegs_.push_back(std::move(jpeg));
    return true;
}

bool MovieEncoder::DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) {
    swf::Bytes p;
    return swf::JpegShapePayload(p, shapeId, width, height, bitmapId) && Tag(swf::kTagDefineShape3, p);
}

bool MovieEncoder::ShowFrame() {
    // ShowFrame and End are tags with an empty payload.
    return Tag(swf::kTagShowFrame, {});
}

bool MovieEncoder::RemoveObject(int32_t depth) {
    swf::Bytes p;
    return swf::RemoveObject2Payload(p, depth) && Tag(swf::kTagRemoveObject2, p);
}

bool MovieEncoder::End() {
    return Tag(swf::kTagEnd, {});
}

}  // namespace rippletest
