/*
 * Carries each movie call out into an in-memory byte vector. Every call first passes Fails(),
 * which counts calls and makes the chosen one return false before anything is written. It then
 * builds a tag payload with the swf helpers and appends it through Tag, which counts whole tags.
 * Sprites need three calls in order: PrepareSpriteTimeline stores the inner placement,
 * DefineSprite wraps it with a ShowFrame, and ReleaseSpriteTimeline drops it. Finished returns a
 * copy, leaving the working movie open for more tags.
 */
#include "encoder_calls.h"

#include "swf/actions.h"
#include "swf/bit_writer.h"
#include "swf/tags.h"

namespace snowtest {

namespace swf = vm::swf;
using vm::snow::Action;

// tags_ grows only when AppendTag succeeds, so a failed append leaves the count unchanged.
bool EncoderCalls::Tag(uint16_t code, const std::vector<uint8_t> &payload) {
    if (!swf::AppendTag(movie_, code, payload)) return false;
    ++tags_;
    return true;
}

std::vector<uint8_t> EncoderCalls::Finished() const {
    std::vector<uint8_t> out = movie_;
    const uint32_t size = static_cast<uint32_t>(out.size());
    // Writes the total size little-endian, lowest byte first: a 0x1234-byte movie stores 34 12 00
    // 00.
    for (int i = 0; i < 4; ++i) out[swf::kFileLengthOffset + i] = static_cast<uint8_t>(size >> (8 * i));
    return out;
}

bool EncoderCalls::Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) {
    return !Fails() && swf::Header(movie_, width, height, frameRate, frameCount);
}

bool EncoderCalls::SetBackgroundColor(int32_t red, int32_t green, int32_t blue) {
    swf::Bytes p;
    return !Fails() &&
           swf::SetBackgroundColorPayload(p, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                          static_cast<uint8_t>(blue)) &&
           Tag(swf::kTagSetBackgroundColor, p);
}

bool EncoderCalls::DefineDeviceFont(int32_t fontId, const char *fontName) {
    swf::Bytes p;
    return !Fails() && swf::DeviceFontPayload(p, fontId, false, false, fontName) && Tag(swf::kTagDefineFont2, p);
}

bool EncoderCalls::DefineUrlButton(const vm::snow::LinkButton &b) {
    if (Fails()) return false;
    // Offset where the button's tags begin, so the loop below walks only the bytes just appended.
    const size_t before = movie_.size();
    if (!swf::AppendUrlButton(movie_, b.buttonId, b.textId1, b.textId2, b.hitId, b.rect, b.fontId, b.textHeight,
                              b.colour1, b.colour2, b.url))
        return false;
    // The button comes as several whole tags: count them by their headers.
    for (size_t at = before; at + 2 <= movie_.size(); ++tags_) {
        // Each header is a little-endian 16-bit word whose low six bits hold the body length. For
        // example, code 7 with a 10-byte body is 0x1CA, stored as CA 01.
        const uint32_t head = movie_[at] | (movie_[at + 1] << 8);
        size_t length = head & 0x3F;
        at += 2;
        // A length of 0x3F marks the long form, where the real length follows as a 32-bit
        // little-endian value.
        if (length == 0x3F) {
            length = movie_[at] | (movie_[at + 1] << 8) | (movie_[at + 2] << 16) | (static_cast<size_t>(movie_[at + 3]) << 24);
            at += 4;
        }
        at += length;
    }
    return true;
}

bool EncoderCalls::PlaceObject(int32_t depth, const vm::snow::Placement *matrix, const char *name,
                               int32_t characterId) {
    if (Fails()) return false;
    swf::Matrix m;
    if (matrix) {
        m.hasScale = true;
        // A single scale is converted to 16.16 fixed point and used for both axes. A value
        // ToFixed16 rejects ends the call with nothing written, though the call has already been
        // counted.
        if (!swf::ToFixed16(matrix->scale, m.scaleX)) return false;
        m.scaleY = m.scaleX;
        m.translateX = matrix->translateX;
        m.translateY = matrix->translateY;
    }
    swf::Bytes p;
    // A null matrix hands the payload no matrix, so the object is placed without a transform.
    return swf::PlaceObject2Payload(p, false, true, depth, matrix ? &m : nullptr, name, characterId) &&
           Tag(swf::kTagPlaceObject2, p);
}

bool EncoderCalls::DefinePictureBitmap(int32_t bitmapId) {
    swf::Bytes p;
    return !Fails() && swf::DefineBitsJpeg2Payload(p, bitmapId, jpeg_) && Tag(swf::kTagDefineBitsJpeg2, p);
}

bool EncoderCalls::DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) {
    swf::Bytes p;
    return !Fails() && swf::JpegShapePayload(p, shapeId, width, height, bitmapId) && Tag(swf::kTagDefineShape3, p);
}

bool EncoderCalls::DefineShape(int32_t id, const swf::Rect &bounds, const swf::FillStyle &fill,
                               const std::vector<swf::ShapeRecord> &records) {
    swf::Bytes p;
    return !Fails() && swf::DefineShape3Payload(p, id, bounds, {fill}, {}, records) && Tag(swf::kTagDefineShape3, p);
}

bool EncoderCalls::PrepareSpriteTimeline(int32_t depth, int32_t characterId) {
    if (Fails()) return false;
    placeInSprite_.clear();
    // The payload is kept rather than written, because DefineSprite reads it later. DefineSprite
    // refuses to run unless this step succeeded.
    timelineReady_ = swf::PlaceObject2Payload(placeInSprite_, false, true, depth, nullptr, nullptr, characterId);
    return timelineReady_;
}

bool EncoderCalls::DefineSprite(int32_t spriteId, int32_t frameCount) {
    if (Fails() || !timelineReady_) return false;
    // These entries point into placeInSprite_, which must stay unchanged until DefineSpritePayload
    // has returned.
    const std::vector<swf::SpriteTag> timeline = {
        {swf::kTagPlaceObject2, placeInSprite_.data(), placeInSprite_.size()}, {swf::kTagShowFrame, nullptr, 0}};
    swf::Bytes p;
    return swf::DefineSpritePayload(p, spriteId, frameCount, timeline) && Tag(swf::kTagDefineSprite, p);
}

void EncoderCalls::ReleaseSpriteTimeline() {
    placeInSprite_.clear();
    timelineReady_ = false;
}

bool EncoderCalls::DoAction(const std::vector<Action> &actions) {
    if (Fails()) return false;
    // Sized up front so each action's buffer stays put while list collects pointers to its bytes.
    // Both must outlive DoActionPayload.
    std::vector<swf::Bytes> encoded(actions.size());
    std::vector<const uint8_t *> list;
    for (size_t i = 0; i < actions.size(); ++i) {
        const Action &a = actions[i];
        swf::Bytes &e = encoded[i];
        bool ok = false;
        switch (a.kind) {
        case Action::Kind::Plain: ok = swf::EncodeAction(e, static_cast<uint8_t>(a.value)); break;
        case Action::Kind::PushString: ok = swf::EncodePushString(e, a.text); break;
        case Action::Kind::PushInteger: ok = swf::EncodePushInteger(e, a.value); break;
        case Action::Kind::PushFloat: ok = swf::EncodePushFloat(e, a.number); break;
        case Action::Kind::GotoFrame: ok = swf::EncodeGotoFrame(e, a.value); break;
        case Action::Kind::If: ok = swf::EncodeIf(e, a.value); break;
        case Action::Kind::Jump: ok = swf::EncodeJump(e, a.value); break;
        case Action::Kind::Play: ok = swf::EncodeAction(e, swf::kActionPlay); break;
        }
        // One action that cannot be encoded drops the whole DoAction, and no tag is written.
        if (!ok) return false;
        list.push_back(e.data());
    }
    swf::Bytes p;
    return swf::DoActionPayload(p, list.data(), list.size()) && Tag(swf::kTagDoAction, p);
}

// ShowFrame and End are bare tags with empty payloads.
bool EncoderCalls::ShowFrame() { return !Fails() && Tag(swf::kTagShowFrame, {}); }

bool EncoderCalls::End() { return !Fails() && Tag(swf::kTagEnd, {}); }

}  // namespace snowtest
