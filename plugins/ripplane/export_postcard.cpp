// The ring-wave postcard as an animated GIF or WebP: the movie's frames with their delays over
// the movie picture, with the movie's link text, written whole.
#include <windows.h>

#include "export/link_text.h"
#include "picture_pixels.h"
#include "postcard_file.h"
#include "ripplane_state.h"
#include "ripple/ripple_frames.h"
#include "site.h"

namespace ripplane {

namespace {

namespace ex = vm::exporter;

bool Export(BMP* picture, const char* path, int32_t format, HWND progressBar) {
    vm::picture::View view;
    if (!vm::plugin::PixelsOf(picture, view))
        return false;
    const ex::Overlay link = ex::LinkTextOverlay(view.width, view.height, SITE_URL);
    vm::ripple::RippleFrames frames(view, state.settings, &link);
    return vm::plugin::WritePostcardFile(frames, path, format, progressBar);
}

}  // namespace

}  // namespace ripplane

extern "C" __declspec(dllexport) int32_t
    __cdecl ExportPostcard(BMP* picture, const char* path, int32_t format, HWND progressBar) {
    try {
        return ripplane::Export(picture, path, format, progressBar) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
