/*
 * Carries the movie builder's calls into the image library's SWF writer for the file in file_,
 * each method reporting false when its library call returns zero. Links, shapes and actions are
 * first converted to the library's C structures. Actions are encoded into library-allocated
 * buffers that are freed after use. A sprite needs PrepareSpriteTimeline before DefineSprite,
 * which uses the place and show buffers kept in place_ and show_ until the next prepare or
 * ReleaseSpriteTimeline.
 */
#include "image_movie_calls.h"

#include "image.h"
#include "swf_records.h"

namespace vm::plugin {

namespace {

// One action into its slot through the image library's action calls.
bool Encode(void** slot, const movie::Action& a) {
    switch (a.kind) {
        case movie::Action::Kind::Plain:
            return SWFAction(slot, a.value) != 0;
        case movie::Action::Kind::PushString:
            return SWFActionPushString(slot, a.text.c_str()) != 0;
        case movie::Action::Kind::PushInteger:
            return SWFActionPushInteger(slot, a.value) != 0;
        case movie::Action::Kind::PushFloat:
            return SWFActionPushFloat(slot, a.number) != 0;
        case movie::Action::Kind::GotoFrame:
            return SWFActionGotoFrame(slot, a.value) != 0;
        case movie::Action::Kind::If:
            return SWFActionIf(slot, a.value) != 0;
        case movie::Action::Kind::Jump:
            return SWFActionJump(slot, a.value) != 0;
        case movie::Action::Kind::Play:
            return SWFActionPlay(slot) != 0;
    }
    // A kind outside the listed ones encodes nothing and fails the whole action block.
    return false;
}

}  // namespace

bool ImageMovieCalls::Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) {
    return SWFHeader(file_, width, height, frameRate, frameCount) != 0;
}

bool ImageMovieCalls::SetBackgroundColor(int32_t red, int32_t green, int32_t blue) {
    return SWFSetBackgroundColor(file_, red, green, blue) != 0;
}

bool ImageMovieCalls::DefineDeviceFont(int32_t fontId, const char* fontName) {
    return SWFMyDefineDeviceFont(file_, fontId, 0, 0, fontName) != 0;
}

bool ImageMovieCalls::DefineUrlButton(const movie::LinkButton& b) {
    const SWFRect rect = image::ToC(b.rect);
    return SWFMyDefineURLButton(file_, b.buttonId, b.textId1, b.textId2, b.hitId, &rect, b.fontId, b.textHeight,
                                image::ColourToC(b.colour1), image::ColourToC(b.colour2), b.url.c_str()) != 0;
}

bool ImageMovieCalls::PlaceObject(int32_t depth, const movie::Placement* place, const char* name, int32_t characterId) {
    // Zero-initialised so nothing is set but the uniform scale and the translation; with no
    // placement no matrix is passed at all.
    SWFMatrix matrix = {};
    if (place) {
        matrix.hasScale = 1;
        matrix.scaleX = matrix.scaleY = place->scale;
        matrix.translateX = place->translateX;
        matrix.translateY = place->translateY;
    }
    return SWFPlaceObject2(file_, 0, 1, depth, place ? &matrix : nullptr, name, characterId) != 0;
}

bool ImageMovieCalls::RemoveObject(int32_t depth) {
    return SWFRemoveObject2(file_, depth) != 0;
}

bool ImageMovieCalls::DefineJpegBitmap(int32_t bitmapId, int32_t picture) {
    // Only an index into pictures_ is accepted: with three pictures, 0 to 2 pass while 3 or -1 is
    // refused.
    if (picture < 0 || static_cast<size_t>(picture) >= pictures_.size())
        return false;
    // The picture is saved as a JPEG at jpegPath_ and read from that path into the tag, so the
    // same file is overwritten for each bitmap; && skips the tag when the save fails.
    return SaveJPEG(pictures_[picture], jpegPath_.c_str()) && SWFDefineBitsJPEG2(file_, bitmapId, jpegPath_.c_str());
}

bool ImageMovieCalls::DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) {
    return SWFMyDefineJPEGShape(file_, shapeId, width, height, bitmapId) != 0;
}

bool ImageMovieCalls::DefineShape(int32_t id,
                                  const swf::Rect& bounds,
                                  const swf::FillStyle& fill,
                                  const std::vector<swf::ShapeRecord>& records) {
    const SWFRect box = image::ToC(bounds);
    const SWFFillStyle style = image::ToC(fill);
    std::vector<SWFShapeRecord> outline;
    for (const swf::ShapeRecord& r : records)
        outline.push_back(image::ToC(r));
    return SWFDefineShape3(file_, id, &box, &style, 1, nullptr, 0, outline.data(),
                           static_cast<int32_t>(outline.size())) != 0;
}

bool ImageMovieCalls::PrepareSpriteTimeline(int32_t depth, int32_t characterId) {
    // Any buffers from an earlier prepare are freed first, so repeated calls keep only the latest.
    ReleaseSpriteTimeline();
    place_ = SWF_PlaceObject2(&placeLength_, 0, 1, depth, nullptr, nullptr, characterId);
    show_ = SWF_ShowFrame(&showLength_);
    return place_ && show_;
}

bool ImageMovieCalls::DefineSprite(int32_t spriteId, int32_t frameCount) {
    // 26 and 1 are the SWF tag codes of PlaceObject2 and ShowFrame, so the sprite's timeline
    // places the character and then shows the frame.
    const SWFSpriteRecord records[2] = {{26, place_, placeLength_}, {1, show_, showLength_}};
    return place_ && show_ && SWFDefineSprite(file_, spriteId, frameCount, records, 2);
}

void ImageMovieCalls::ReleaseSpriteTimeline() {
    SWFFree(place_);
    SWFFree(show_);
    place_ = show_ = nullptr;
}

bool ImageMovieCalls::DoAction(const std::vector<movie::Action>& actions) {
    std::vector<void*> slots(actions.size(), nullptr);
    bool ok = true;
    for (size_t i = 0; i < actions.size(); ++i)
        ok = Encode(&slots[i], actions[i]) && ok;
    ok = ok && SWFDoAction(file_, slots.data(), static_cast<int32_t>(slots.size()));
    // Every slot is handed to SWFFree whether or not the block was written.
    for (void* slot : slots)
        SWFFree(slot);
    return ok;
}

bool ImageMovieCalls::ShowFrame() {
    return SWFShowFrame(file_) != 0;
}

bool ImageMovieCalls::End() {
    return SWFEnd(file_) != 0;
}

}  // namespace vm::plugin
