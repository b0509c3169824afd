// The snow postcard as an animated GIF or WebP: the movie's flakes as a seamless loop over the
// movie picture, with the movie's link text, written beside the target and moved into place.
#include <windows.h>

#include "export/link_text.h"
#include "picture_pixels.h"
#include "postcard_file.h"
#include "site.h"
#include "snow/snow_loop.h"
#include "snow_state.h"

namespace snow {

namespace {

namespace ex = vm::exporter;

bool Export(BMP* picture, const char* path, int32_t format, HWND progressBar) {
    vm::picture::View view;
    if (!vm::plugin::PixelsOf(picture, view))
        return false;
    const ex::Overlay link = ex::LinkTextOverlay(view.width, view.height, SITE_URL);
    vm::snow::SnowLoop loop(view, vm::snow::MovieLoopSettings(state.quantity, view.width, state.previewWidth), &link);
    return vm::plugin::WritePostcardFile(loop, path, format, progressBar);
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
