#include "postcard_file.h"

#include <commctrl.h>

#include <vector>

#include "export/animation.h"
#include "export/link_text.h"
#include "picture_pixels.h"
#include "plugin_contract.h"
#include "site.h"
#include "win32/shared_names.h"
#include "win32/whole_file.h"

namespace vm::plugin {

namespace {

// True once the wizard asked the export to stop through the bar it handed over.
bool StopAsked(HWND progressBar) {
    return progressBar && GetPropA(progressBar, win32::kStopExportProperty) != nullptr;
}

// The effect's frames, refused once a stop is asked, so a writer ends between any two steps of
// its work rather than only after a whole frame is encoded.
class StoppableFrames : public exporter::FrameSource {
   public:
    StoppableFrames(exporter::FrameSource& frames, HWND progressBar) : frames_(frames), progressBar_(progressBar) {}
    int32_t width() const override { return frames_.width(); }
    int32_t height() const override { return frames_.height(); }
    int32_t frameCount() const override { return frames_.frameCount(); }
    int32_t delayMs(int32_t index) const override { return frames_.delayMs(index); }
    bool Render(int32_t index, picture::View frame) override {
        return !StopAsked(progressBar_) && frames_.Render(index, frame) && !StopAsked(progressBar_);
    }

   private:
    exporter::FrameSource& frames_;
    HWND progressBar_;
};

}  // namespace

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
        return !StopAsked(progressBar);
    };
    std::vector<uint8_t> bytes;
    const exporter::AnimationFormat kind =
        format == POSTCARD_GIF ? exporter::AnimationFormat::Gif : exporter::AnimationFormat::Webp;
    StoppableFrames stoppable(frames, progressBar);
    return exporter::EncodeAnimation(stoppable, kind, bytes, progress) == exporter::ExportFault::None &&
           !StopAsked(progressBar) && win32::WriteWholeFile(path, bytes.data(), bytes.size());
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
