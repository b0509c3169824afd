// The ring-wave movie build: every frame of the loop rendered at the movie's size, encoded as a
// JPEG picture through image.dll and written into "vellumora.swf" in the temporary directory.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "movie_file.h"
#include "ripplane_state.h"
#include "ripple/ripple_movie.h"
#include "site.h"
#include "win32/directories.h"

namespace ripplane {

namespace {

namespace core = vm::ripple;

// The movie calls carried out by image.dll on the movie file; frame pictures go through the
// scratch JPEG file.
class ImageLibraryCalls : public core::MovieCalls {
   public:
    ImageLibraryCalls(HANDLE file, BMP* const (&buffers)[2], std::string jpegPath)
        : file_(file), buffers_{buffers[0], buffers[1]}, jpegPath_(std::move(jpegPath)) {}

    bool Header(int32_t width, int32_t height, float frameRate, int32_t frameCount) override {
        return SWFHeader(file_, width, height, frameRate, frameCount) != 0;
    }
    bool SetBackgroundColor(int32_t red, int32_t green, int32_t blue) override {
        return SWFSetBackgroundColor(file_, red, green, blue) != 0;
    }
    bool DefineDeviceFont(int32_t fontId, const char* fontName) override {
        return SWFMyDefineDeviceFont(file_, fontId, 0, 0, fontName) != 0;
    }
    bool DefineUrlButton(const core::MovieLinkButton& b) override {
        const SWFRect rect = {b.rect.xmin, b.rect.ymin, b.rect.xmax, b.rect.ymax};
        return SWFMyDefineURLButton(file_, core::kMovieButtonId, core::kMovieButtonPartIds[0],
                                    core::kMovieButtonPartIds[1], core::kMovieButtonPartIds[2], &rect,
                                    core::kMovieFontId, b.textHeight, vm::plugin::MovieColour(b.atRest),
                                    vm::plugin::MovieColour(b.underPointer), b.url.c_str()) != 0;
    }
    bool PlaceObject(int32_t depth, int32_t characterId) override {
        return SWFPlaceObject2(file_, 0, 1, depth, nullptr, nullptr, characterId) != 0;
    }
    bool DefineFrameBitmap(int32_t bitmapId, int buffer) override {
        return SaveJPEG(buffers_[buffer], jpegPath_.c_str()) && SWFDefineBitsJPEG2(file_, bitmapId, jpegPath_.c_str());
    }
    bool DefineJpegShape(int32_t shapeId, int32_t width, int32_t height, int32_t bitmapId) override {
        return SWFMyDefineJPEGShape(file_, shapeId, width, height, bitmapId) != 0;
    }
    bool ShowFrame() override { return SWFShowFrame(file_) != 0; }
    bool RemoveObject(int32_t depth) override { return SWFRemoveObject2(file_, depth) != 0; }
    bool End() override { return SWFEnd(file_) != 0; }

   private:
    HANDLE file_;
    BMP* buffers_[2];
    std::string jpegPath_;
};

// Writes the movie into the open file; the pictures that frames are rendered into live only here.
core::MovieResult WriteMovie(BuildJob* job, HANDLE file, const std::string& jpegPath) {
    BMP* picture = job->picture;
    BMP* const buffers[2] = {CloneBMP(picture), CloneBMP(picture)};
    core::MovieResult result = core::MovieResult::Failed;
    if (buffers[0] && buffers[1]) {
        // The page is closed during a build, so the settings hold still from here on.
        const core::WaveSettings settings = state.settings;
        HWND progressBar = job->progressBar;
        if (progressBar)
            PostMessageA(progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, settings.frameCount - 1));
        const core::MovieFrames frames = {PixelsOf(picture), {PixelsOf(buffers[0]), PixelsOf(buffers[1])}};
        ImageLibraryCalls calls(file, buffers, jpegPath);
        result = core::WriteRippleMovie(calls, settings, frames, SITE_URL, [job, progressBar](int32_t k) {
            if (progressBar)
                PostMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(k), 0);
            return job->cancel != 0;
        });
    }
    FreeBMP(buffers[0]);
    FreeBMP(buffers[1]);
    return result;
}

// True when "vellumora.swf" holds the complete movie; otherwise no movie is left there.
bool Build(BuildJob* job) {
    if (!job->picture)
        return false;
    std::string temp;
    if (!vm::win32::TempDirectory(temp))
        return false;
    const std::string moviePath = temp + "vellumora.swf", jpegPath = temp + "vellumora.jpg";
    HANDLE file =
        CreateFileA(moviePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    core::MovieResult result;
    try {
        result = WriteMovie(job, file, jpegPath);
    } catch (...) {
        result = core::MovieResult::Failed;  // out of memory mid-way: removed below like any unfinished movie
    }
    const bool whole = result != core::MovieResult::Failed && vm::plugin::WriteMovieLength(file);
    CloseHandle(file);
    // Never leave a half-written movie for the page to show, save or send.
    if (!whole)
        DeleteFileA(moviePath.c_str());
    return whole && result == core::MovieResult::Written;
}

}  // namespace

DWORD WINAPI BuildMovie(LPVOID buildJob) {
    BuildJob* job = static_cast<BuildJob*>(buildJob);
    try {
        Build(job);
    } catch (...) {
        // nothing was written yet
    }
    // Every build that ends is announced, a failed one too: the page then finds no movie and says
    // so instead of waiting for ever. Only a cancelled build stays silent.
    if (!job->cancel)
        PostMessageA(job->pageWindow, WM_BUILD_DONE, 0, 0);
    return 0;
}

}  // namespace ripplane
