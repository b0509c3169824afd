#include "postcard_file.h"

#include <commctrl.h>

#include <vector>

#include "export/animation.h"
#include "export/link_text.h"
#include "picture_pixels.h"
#include "plugin_contract.h"
#include "site.h"
#include "win32/whole_file.h"

namespace vm::plugin {

bool WritePostcardFile(exporter::FrameSource& frames, const char* path, int32_t format, HWND progressBar) {
    if (!path || (format != POSTCARD_GIF && format != POSTCARD_WEBP))
        return false;
    int32_t shownTotal = 0;
    // Posted, so the export's thread never waits for the page's.
    const exporter::Progress progress = [&](int32_t done, int32_t total) {
        if (progressBar && total != shownTotal) {
            PostMessageA(progressBar, PBM_SETRANGE32, 0, total);
            shownTotal = total;
        }
        if (progressBar)
            PostMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
        return true;
    };
    std::vector<uint8_t> bytes;
    const exporter::AnimationFormat kind =
        format == POSTCARD_GIF ? exporter::AnimationFormat::Gif : exporter::AnimationFormat::Webp;
    return exporter::EncodeAnimation(frames, kind, bytes, progress) == exporter::ExportFault::None &&
           win32::WriteWholeFile(path, bytes.data(), bytes.size());
}

int32_t ExportPostcard(BMP* picture, const char* path, int32_t format, HWND progressBar, MakeFrames makeFrames) {
    try {
        picture::View view;
        if (!PixelsOf(picture, view))
            return 0;
        const exporter::Overlay link = exporter::LinkTextOverlay(view.width, view.height, SITE_URL);
        const std::unique_ptr<exporter::FrameSource> frames = makeFrames(view, &link);
        return WritePostcardFile(*frames, path, format, progressBar) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace vm::plugin
