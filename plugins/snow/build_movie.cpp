// The snow movie build: the movie's content goes through image.dll's movie calls into
// "vellumora.swf" in the temporary directory, which is then given its length and compressed.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "movie_file.h"
#include "site.h"
#include "snow/snow_movie.h"
#include "snow_state.h"
#include "win32/directories.h"

namespace snow {

namespace {

namespace core = vm::snow;
namespace swf = vm::swf;

// The movie calls carried out by image.dll on the movie file.
class ImageLibraryCalls : public core::MovieCalls {
   public:
    ImageLibraryCalls(HANDLE file, BMP* picture, std::string jpegPath)
        : file_(file), picture_(picture), jpegPath_(std::move(jpegPath)) {}
    ~ImageLibraryCalls() override { ReleaseSpriteTimeline(); }

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override {
        return SWFHeader(file_, width, height, frameRate, frameCount) != 0;
    }
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override {
        return SWFSetBackgroundColor(file_, red, green, blue) != 0;
    }
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override {
        return SWFMyDefineDeviceFont(file_, fontId, 0, 0, fontName) != 0;
    }
    bool DefineUrlButton(const core::LinkButton& b) override {
        const SWFRect rect = {b.rect.xmin, b.rect.ymin, b.rect.xmax, b.rect.ymax};
        return SWFMyDefineURLButton(file_, b.buttonId, b.textId1, b.textId2, b.hitId, &rect, b.fontId, b.textHeight,
                                    vm::plugin::MovieColour(b.colour1), vm::plugin::MovieColour(b.colour2),
                                    b.url.c_str()) != 0;
    }
    bool PlaceObject(int32_t depth, const core::Placement* place, const char* name, int32_t characterId) override {
        SWFMatrix matrix = {};
        if (place) {
            matrix.hasScale = 1;
            matrix.scaleX = matrix.scaleY = place->scale;
            matrix.translateX = place->translateX;
            matrix.translateY = place->translateY;
        }
        return SWFPlaceObject2(file_, 0, 1, depth, place ? &matrix : nullptr, name, characterId) != 0;
    }
    bool DefinePictureBitmap(int32_t bitmapId) override {
        return SaveJPEG(picture_, jpegPath_.c_str()) && SWFDefineBitsJPEG2(file_, bitmapId, jpegPath_.c_str());
    }
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override {
        return SWFMyDefineJPEGShape(file_, shapeId, width, height, bitmapId) != 0;
    }
    bool DefineShape(int32_t id,
                     const swf::Rect& bounds,
                     const swf::FillStyle& fill,
                     const std::vector<swf::ShapeRecord>& records) override {
        const SWFRect box = {bounds.xmin, bounds.ymin, bounds.xmax, bounds.ymax};
        SWFFillStyle style = {};
        style.type = static_cast<int32_t>(fill.type);
        style.red = fill.colour.red;
        style.green = fill.colour.green;
        style.blue = fill.colour.blue;
        style.alpha = fill.colour.alpha;
        std::vector<SWFShapeRecord> outline;
        for (const swf::ShapeRecord& r : records) {
            SWFShapeRecord o = {};
            switch (r.type) {
                case swf::ShapeRecordType::End:
                    o.type = SWF_SHAPE_END;
                    break;
                case swf::ShapeRecordType::StyleChange:
                    o.type = SWF_SHAPE_STYLE_CHANGE;
                    break;
                case swf::ShapeRecordType::Straight:
                    o.type = SWF_SHAPE_STRAIGHT;
                    break;
                case swf::ShapeRecordType::Curved:
                    o.type = SWF_SHAPE_CURVED;
                    break;
            }
            o.changes = (r.changes & swf::kStyleMoveTo ? SWF_STYLE_MOVE_TO : 0) |
                        (r.changes & swf::kStyleFill0 ? SWF_STYLE_FILL0 : 0) |
                        (r.changes & swf::kStyleFill1 ? SWF_STYLE_FILL1 : 0) |
                        (r.changes & swf::kStyleLine ? SWF_STYLE_LINE : 0);
            o.x = r.x;
            o.y = r.y;
            o.anchorX = r.anchorX;
            o.anchorY = r.anchorY;
            o.fillStyle0 = static_cast<int32_t>(r.fill0);
            o.fillStyle1 = static_cast<int32_t>(r.fill1);
            o.lineStyle = static_cast<int32_t>(r.line);
            outline.push_back(o);
        }
        return SWFDefineShape3(file_, id, &box, &style, 1, nullptr, 0, outline.data(),
                               static_cast<int32_t>(outline.size())) != 0;
    }
    bool PrepareSpriteTimeline(int32_t depth, int32_t characterId) override {
        ReleaseSpriteTimeline();
        place_ = SWF_PlaceObject2(&placeLength_, 0, 1, depth, nullptr, nullptr, characterId);
        show_ = SWF_ShowFrame(&showLength_);
        return place_ && show_;
    }
    bool DefineSprite(int32_t spriteId, int32_t frameCount) override {
        const SWFSpriteRecord records[2] = {{26, place_, placeLength_}, {1, show_, showLength_}};
        return place_ && show_ && SWFDefineSprite(file_, spriteId, frameCount, records, 2);
    }
    void ReleaseSpriteTimeline() override {
        SWFFree(place_);
        SWFFree(show_);
        place_ = show_ = nullptr;
    }
    bool DoAction(const std::vector<core::Action>& actions) override {
        std::vector<void*> slots(actions.size(), nullptr);
        bool ok = true;
        for (size_t i = 0; i < actions.size(); ++i)
            ok = Encode(&slots[i], actions[i]) && ok;
        ok = ok && SWFDoAction(file_, slots.data(), static_cast<int32_t>(slots.size()));
        for (void* slot : slots)
            SWFFree(slot);
        return ok;
    }
    bool ShowFrame() override { return SWFShowFrame(file_) != 0; }
    bool End() override { return SWFEnd(file_) != 0; }

   private:
    static bool Encode(void** slot, const core::Action& a) {
        switch (a.kind) {
            case core::Action::Kind::Plain:
                return SWFAction(slot, a.value) != 0;
            case core::Action::Kind::PushString:
                return SWFActionPushString(slot, a.text.c_str()) != 0;
            case core::Action::Kind::PushInteger:
                return SWFActionPushInteger(slot, a.value) != 0;
            case core::Action::Kind::PushFloat:
                return SWFActionPushFloat(slot, a.number) != 0;
            case core::Action::Kind::GotoFrame:
                return SWFActionGotoFrame(slot, a.value) != 0;
            case core::Action::Kind::If:
                return SWFActionIf(slot, a.value) != 0;
            case core::Action::Kind::Jump:
                return SWFActionJump(slot, a.value) != 0;
            case core::Action::Kind::Play:
                return SWFActionPlay(slot) != 0;
        }
        return false;
    }

    HANDLE file_;
    BMP* picture_;
    std::string jpegPath_;
    void *place_ = nullptr, *show_ = nullptr;
    int32_t placeLength_ = 0, showLength_ = 0;
};

// True when "vellumora.swf" holds the complete movie.
bool Build(BuildJob* job) {
    BMP* picture = job->picture;
    if (!picture)
        return false;
    // A fresh thread: the flakes always start from the same numbers, so equal builds are equal.
    InitFlakes(picture);
    if (state.flakes.empty())
        return false;

    std::string temp;
    if (!vm::win32::TempDirectory(temp))
        return false;
    const std::string moviePath = temp + "vellumora.swf", jpegPath = temp + "vellumora.jpg";
    HANDLE file =
        CreateFileA(moviePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;

    SIZE size = {0, 0};
    GetBitmapDimensionEx(picture->bitmap, &size);
    core::SnowMovie movie;
    movie.width = size.cx;
    movie.height = size.cy;
    movie.previewWidth = state.previewWidth;
    movie.url = SITE_URL;
    const int32_t count = static_cast<int32_t>(state.flakes.size());

    HWND progressBar = job->progressBar;
    if (progressBar)
        PostMessageA(progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, count - 1));
    bool ok;
    try {
        ImageLibraryCalls calls(file, picture, jpegPath);
        ok = core::WriteSnowMovie(calls, movie, state.flakes, [progressBar](int32_t i) {
            if (progressBar)
                PostMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(i), 0);
        });
    } catch (...) {
        ok = false;  // out of memory mid-way: the file is removed below like any unfinished one
    }
    ok = ok && vm::plugin::WriteMovieLength(file);
    CloseHandle(file);
    // Never leave a half-written movie for the page to show, save or send.
    if (!ok) {
        DeleteFileA(moviePath.c_str());
        return false;
    }
    // An uncompressed movie is still complete, so a failed compression is no failure.
    CompressSWF(moviePath.c_str());
    return true;
}

}  // namespace

DWORD WINAPI BuildMovie(LPVOID buildJob) {
    BuildJob* job = static_cast<BuildJob*>(buildJob);
    try {
        Build(job);
    } catch (...) {
        // Thrown before the movie file was opened: there is nothing to remove.
    }
    // Every build that ends is announced, a failed one too: the page then finds no movie and
    // says so. Cancelling only withholds the message: the movie above is written whole either way.
    if (!job->cancel)
        PostMessageA(job->pageWindow, WM_BUILD_DONE, 0, 0);
    return 0;
}

}  // namespace snow
