// The ring-wave postcard as an animated GIF or WebP: the movie's frames with their delays over
// the movie picture, with the movie's link text, written whole.
#include <windows.h>

#include "postcard_file.h"
#include "ripplane_state.h"
#include "ripple/ripple_frames.h"

namespace ripplane {

namespace {

namespace ex = vm::exporter;

std::unique_ptr<ex::FrameSource> MovieFrames(vm::picture::View view, const ex::Overlay* link) {
    return std::make_unique<vm::ripple::RippleFrames>(view, state.settings, link);
}

}  // namespace

}  // namespace ripplane

extern "C" __declspec(dllexport) int32_t
    __cdecl ExportPostcard(BMP* picture, const char* path, int32_t format, HWND progressBar) {
    return vm::plugin::ExportPostcard(picture, path, format, progressBar, ripplane::MovieFrames);
}
