// The ring-wave postcard as an animated GIF or WebP: the movie's frames with their delays over
// the movie picture, with the movie's link text, written whole.
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "export/gif_writer.h"
#include "export/link_text.h"
#include "export/ripple_frames.h"
#include "export/webp_writer.h"
#include "export/whole_file.h"
#include "ripplane_state.h"
#include "site.h"

namespace ripplane {

namespace {

namespace ex = vm::exporter;

bool Export(BMP* picture, const char* path, int32_t format, HWND progressBar) {
    if (!picture || !picture->pixels || !picture->header || !path)
        return false;
    const vm::picture::ConstView view = PixelsOf(picture);
    if (view.width <= 0 || view.height <= 0)
        return false;
    const ex::Overlay link = ex::LinkTextOverlay(view.width, view.height, SITE_URL);
    ex::RippleFrames frames(view, state.settings, &link);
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
    const ex::ExportFault fault = format == POSTCARD_GIF    ? ex::WriteGif(frames, bytes, progress)
                                  : format == POSTCARD_WEBP ? ex::WriteWebp(frames, bytes, {}, progress)
                                                            : ex::ExportFault::BadFrames;
    return fault == ex::ExportFault::None && ex::WriteWholeFile(path, bytes);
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
