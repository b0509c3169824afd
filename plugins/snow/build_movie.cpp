// The snow movie build: the movie's content goes through image.dll's movie calls into
// "vellumora.swf" in the temporary directory, which is then given its length and compressed.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "image_movie_calls.h"
#include "movie_file.h"
#include "site.h"
#include "snow/snow_movie.h"
#include "snow_state.h"

namespace snow {

namespace {

namespace core = vm::snow;

// True when "vellumora.swf" holds the complete movie.
bool Build(BuildJob* job) {
    BMP* picture = job->picture;
    if (!picture)
        return false;
    // A fresh thread: the flakes always start from the same numbers, so equal builds are equal.
    InitFlakes(picture);
    if (state.flakes.empty())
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
    std::string moviePath;
    const bool whole = vm::plugin::WriteMovieFile(
        [&](HANDLE file, const std::string& jpegPath) {
            vm::plugin::ImageMovieCalls calls(file, {picture}, jpegPath);
            return core::WriteSnowMovie(calls, movie, state.flakes, [progressBar](int32_t i) {
                if (progressBar)
                    PostMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(i), 0);
            });
        },
        moviePath);
    if (!whole)
        return false;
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
