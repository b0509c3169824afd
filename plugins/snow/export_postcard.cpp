// The snow postcard as an animated GIF or WebP: the movie's flakes as a seamless loop over the
// movie picture, with the movie's link text, written beside the target and moved into place.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "export/gif_writer.h"
#include "export/link_text.h"
#include "export/snow_loop.h"
#include "export/webp_writer.h"
#include "export/whole_file.h"
#include "site.h"
#include "snow/snow_movie.h"
#include "snow_state.h"

namespace snow {

namespace {

namespace ex = vm::exporter;

bool Export(BMP* picture, const char* path, int32_t format, HWND progressBar) {
    if (!picture || !picture->pixels || !picture->header || !path)
        return false;
    const int32_t width = WidthOf(picture), height = HeightOf(picture);
    if (width <= 0 || height <= 0)
        return false;
    const vm::picture::ConstView view{static_cast<const uint8_t*>(picture->pixels), width, height,
                                      static_cast<size_t>((width * 3 + 3) / 4 * 4)};
    vm::snow::SnowMovie movie;
    movie.width = width;
    movie.previewWidth = state.previewWidth;
    ex::SnowLoopSettings settings;
    settings.quantity = state.quantity;
    settings.flakeScale = vm::snow::FlakeScale(movie);
    const ex::Overlay link = ex::LinkTextOverlay(width, height, SITE_URL);
    ex::SnowLoop loop(view, settings, &link);
    int32_t shownTotal = 0;
    const ex::Progress progress = [&](int32_t done, int32_t total) {
        if (progressBar && total != shownTotal) {
            PostMessageA(progressBar, PBM_SETRANGE32, 0, total);
            shownTotal = total;
        }
        if (progressBar)
            PostMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
        return true;
    };
    std::vector<uint8_t> bytes;
    const ex::ExportFault fault = format == POSTCARD_GIF    ? ex::WriteGif(loop, bytes, progress)
                                  : format == POSTCARD_WEBP ? ex::WriteWebp(loop, bytes, {}, progress)
                                                            : ex::ExportFault::BadFrames;
    return fault == ex::ExportFault::None && ex::WriteWholeFile(path, bytes);
}

}  // namespace

}  // namespace snow

extern "C" __declspec(dllexport) int32_t
    __cdecl ExportPostcard(BMP* picture, const char* path, int32_t format, HWND progressBar) {
    try {
        return snow::Export(picture, path, format, progressBar) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
