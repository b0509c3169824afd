// The ring-wave movie build: every frame of the loop rendered at the movie's size, encoded as a
// JPEG picture through image.dll and written into "vellumora.swf" in the temporary directory.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "image_movie_calls.h"
#include "movie_file.h"
#include "ripplane_state.h"
#include "ripple/ripple_movie.h"
#include "site.h"

namespace ripplane {

namespace {

namespace core = vm::ripple;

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
        vm::plugin::ImageMovieCalls calls(file, {buffers[0], buffers[1]}, jpegPath);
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
    core::MovieResult result = core::MovieResult::Failed;
    std::string moviePath;
    const bool whole = vm::plugin::WriteMovieFile(
        [&](HANDLE file, const std::string& jpegPath) {
            result = WriteMovie(job, file, jpegPath);
            return result != core::MovieResult::Failed;
        },
        moviePath);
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
