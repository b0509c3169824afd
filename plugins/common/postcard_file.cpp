#include "postcard_file.h"

#include <commctrl.h>

#include <vector>

#include "export/animation.h"
#include "files/whole_file.h"
#include "plugin_contract.h"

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
           files::WriteWholeFile(path, bytes);
}

}  // namespace vm::plugin
