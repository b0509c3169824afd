/*
 * Carries out each movie call by building a tag payload with the swf encoders and appending it to
 * one in-memory byte vector, counting each whole tag written. Pictures become JPEG bytes only when
 * a bitmap is defined, either from ready JPEG data or by encoding a pixel view at that call. A
 * sprite timeline is encoded once into a side buffer, reused by each DefineSprite and then
 * released. Finished works on a copy, so it can be called at any point and the movie can still
 * grow.
 */
#include "movie/memory_movie_calls.h"

#include "picture/jpeg_codec.h"
#include "swf/actions.h"
#include "swf/tags.h"

namespace vm::movie {

namespace {

// Whole tags from `at` to the end of the movie, counted by their headers.
int TagsFrom(const std::vector<uint8_t>& movie, size_t at) {
    int tags = 0;
    for (; at + 2 <= movie.size(); ++tags) {
        // A tag header is a little-endian 16-bit word whose low six bits give the length: bytes
        // 0x43 0x02 give 0x0243, so length 3; 0x3F means a 32-bit length follows.
        size_t length = (movie[at] | movie[at + 1] << 8) & 0x3F;
        at += 2;
        // A long-form marker with fewer than four bytes left keeps 0x3F as its length, which
        // carries `at` past the end and ends the loop after counting that tag.
        if (length == 0x3F && at + 4 <= movie.size()) {
            length = movie[at] | movie[at + 1] << 8 | movie[at + 2] << 16 | static_cast<size_t>(movie[at + 3]) << 24;
            at += 4;
        }
        at += length;
    }
    return tags;
}

}  // namespace

bool MemoryMovieCalls::Tag(uint16_t code, const std::vector<uint8_t>& payload) {
    if (!swf::AppendTag(movie_, code, payload))
        return false;
    // The count rises only after the tag was appended, so tagsWritten matches the bytes in movie_.
    ++tags_;
    return true;
}

std::vector<uint8_t> MemoryMovieCalls::Finished() const {
    // The length field is filled in on the copy only, so movie_ keeps accepting tags.
    std::vector<uint8_t> out = movie_;
    swf::SetFileLength(out);
    return out;
}

bool MemoryMovieCalls::Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) {
    // The header goes straight into movie_ and not through Tag, so it is not counted in
    // tagsWritten.
    return swf::Header(movie_, width, height, frameRate, frameCount);
}

bool MemoryMovieCalls::SetBackgroundColor(int32_t red, int32_t green, int32_t blue) {
    swf::Bytes p;
    // Each channel must fit a byte before the narrowing casts; any value outside 0 to 255 fails
    // the call without writing a tag.
    auto byte = [](int32_t v) { return v >= 0 && v <= 255; };
    return byte(red) && byte(green) && byte(blue) &&
           swf::SetBackgroundColorPayload(p, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                          static_cast<uint8_t>(blue)) &&
           Tag(swf::kTagSetBackgroundColor, p);
}

bool MemoryMovieCalls::DefineDeviceFont(int32_t fontId, const char* fontName) {
    swf::Bytes p;
    return swf::DeviceFontPayload(p, fontId, false, false, fontName) && Tag(swf::kTagDefineFont2, p);
}

bool MemoryMovieCalls::DefineUrlButton(const LinkButton& b) {
    // AppendUrlButton writes into movie_ itself rather than through Tag, so the size before it
    // marks where its tags start for counting.
    const size_t before = movie_.size();
    if (!swf::AppendUrlButton(movie_, b.buttonId, b.textId1, b.textId2, b.hitId, b.rect, b.fontId, b.textHeight,
                              b.colour1, b.colour2, b.url))
        return false;
    tags_ += TagsFrom(movie_, before);  // the button comes as several whole tags
    return true;
}

bool MemoryMovieCalls::PlaceObject(int32_t depth, const Placement* matrix, const char* name, int32_t characterId) {
    swf::Matrix m;
    if (matrix) {
        // Only a uniform scale is written: both axes take the same fixed-point value, and a scale
        // that does not convert fails the call before any tag.
        m.hasScale = true;
        if (!swf::ToFixed16(matrix->scale, m.scaleX))
            return false;
        m.scaleY = m.scaleX;
        m.translateX = matrix->translateX;
        m.translateY = matrix->translateY;
    }
    swf::Bytes p;
    // A null matrix passes no matrix at all rather than an identity one.
    return swf::PlaceObject2Payload(p, false, true, depth, matrix ? &m : nullptr, name, characterId) &&
           Tag(swf::kTagPlaceObject2, p);
}

bool MemoryMovieCalls::RemoveObject(int32_t depth) {
    swf::Bytes p;
    return swf::RemoveObject2Payload(p, depth) && Tag(swf::kTagRemoveObject2, p);
}

bool MemoryMovieCalls::JpegOf(int32_t number, std::vector<uint8_t>& jpeg) const {
    // Numbers index jpegs_ first. The JPEG constructor fills only entry 0 and leaves pictures_
    // empty, so number 0 takes the ready bytes and any higher number fails; with pixel views
    // jpegs_ is empty.
    if (number < 0)
        return false;
    const size_t n = static_cast<size_t>(number);
    if (n < jpegs_.size()) {
        jpeg = jpegs_[n];
        return true;
    }
    // Encoding at each call is what lets a picture's pixels change between DefineJpegBitmap calls.
    return n < pictures_.size() && picture::EncodeJpeg(pictures_[n], jpeg) == picture::Fault::None;
}

bool MemoryMovieCalls::DefineJpegBitmap(int32_t bitmapId, int32_t picture) {
    std::vector<uint8_t> jpeg;
    swf::Bytes p;
    // The chain stops at the first failure, so no tag is written unless both the JPEG and its
    // payload were made.
    return JpegOf(picture, jpeg) && swf::DefineBitsJpeg2Payload(p, bitmapId, jpeg) && Tag(swf::kTagDefineBitsJpeg2, p);
}

bool MemoryMovieCalls::DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) {
    swf::Bytes p;
    return swf::JpegShapePayload(p, shapeId, width, height, bitmapId) && Tag(swf::kTagDefineShape3, p);
}

bool MemoryMovieCalls::DefineShape(int32_t id,
                                   const swf::Rect& bounds,
                                   const swf::FillStyle& fill,
                                   const std::vector<swf::ShapeRecord>& records) {
    swf::Bytes p;
    // A single fill style and an empty line-style list are passed to the payload.
    return swf::DefineShape3Payload(p, id, bounds, {fill}, {}, records) && Tag(swf::kTagDefineShape3, p);
}

bool MemoryMovieCalls::PrepareSpriteTimeline(int32_t depth, int32_t characterId) {
    placeInSprite_.clear();
    // A failed encode leaves timelineReady_ false, so DefineSprite refuses until a later Prepare
    // succeeds.
    timelineReady_ = swf::PlaceObject2Payload(placeInSprite_, false, true, depth, nullptr, nullptr, characterId);
    return timelineReady_;
}

bool MemoryMovieCalls::DefineSprite(int32_t spriteId, int32_t frameCount) {
    // Also refuses after ReleaseSpriteTimeline, which clears the flag.
    if (!timelineReady_)
        return false;
    // The first entry points into placeInSprite_, so those bytes must stay unchanged until the
    // payload is built; each sprite reuses them.
    const std::vector<swf::SpriteTag> timeline = {{swf::kTagPlaceObject2, placeInSprite_.data(), placeInSprite_.size()},
                                                  {swf::kTagShowFrame, nullptr, 0}};
    swf::Bytes p;
    return swf::DefineSpritePayload(p, spriteId, frameCount, timeline) && Tag(swf::kTagDefineSprite, p);
}

void MemoryMovieCalls::ReleaseSpriteTimeline() {
    placeInSprite_.clear();
    timelineReady_ = false;
}

bool MemoryMovieCalls::DoAction(const std::vector<Action>& actions) {
    // One buffer per action, sized up front and not touched after encoding, so each pointer pushed
    // into list stays valid until DoActionPayload has read it.
    std::vector<swf::Bytes> encoded(actions.size());
    std::vector<const uint8_t*> list;
    for (size_t i = 0; i < actions.size(); ++i) {
        const Action& a = actions[i];
        swf::Bytes& e = encoded[i];
        bool ok = false;
        switch (a.kind) {
            case Action::Kind::Plain:
                // A plain code must lie in 1 to 0x7F; 0 or anything from 0x80 up fails the whole
                // list.
                ok = a.value > 0 && a.value < 0x80 && swf::EncodeAction(e, static_cast<uint8_t>(a.value));
                break;
            case Action::Kind::PushString:
                ok = swf::EncodePushString(e, a.text);
                break;
            case Action::Kind::PushInteger:
                ok = swf::EncodePushInteger(e, a.value);
                break;
            case Action::Kind::PushFloat:
                ok = swf::EncodePushFloat(e, a.number);
                break;
            case Action::Kind::GotoFrame:
                ok = swf::EncodeGotoFrame(e, a.value);
                break;
            case Action::Kind::If:
                ok = swf::EncodeIf(e, a.value);
                break;
            case Action::Kind::Jump:
                ok = swf::EncodeJump(e, a.value);
                break;
            case Action::Kind::Play:
                // Play ignores value and always encodes kActionPlay.
                ok = swf::EncodeAction(e, swf::kActionPlay);
                break;
        }
        // Any entry that fails to encode drops the whole list, and no DoAction tag is written.
        if (!ok)
            return false;
        list.push_back(e.data());
    }
    swf::Bytes p;
    return swf::DoActionPayload(p, list.data(), list.size()) && Tag(swf::kTagDoAction, p);
}

bool MemoryMovieCalls::ShowFrame() {
    // An empty payload, so the tag is its header alone.
    return Tag(swf::kTagShowFrame, {});
}

bool MemoryMovieCalls::End() {
    return Tag(swf::kTagEnd, {});
}

}  // namespace vm::movie
