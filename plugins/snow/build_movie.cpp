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
#include "win32/directories.h"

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
        vm::plugin::ImageMovieCalls calls(file, {picture}, jpegPath);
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
