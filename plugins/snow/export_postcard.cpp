// The snow postcard as an animated GIF or WebP: the movie's flakes as a seamless loop over the
// movie picture, with the movie's link text, written beside the target and moved into place.
#include <windows.h>

#include "postcard_file.h"
#include "snow/snow_loop.h"
#include "snow_state.h"

namespace snow {

namespace {

namespace ex = vm::exporter;

std::unique_ptr<ex::FrameSource> LoopFrames(vm::picture::View view, const ex::Overlay* link) {
    return std::make_unique<vm::snow::SnowLoop>(
        view, vm::snow::MovieLoopSettings(state.quantity, view.width, state.previewWidth), link);
}

}  // namespace

}  // namespace snow

extern "C" __declspec(dllexport) int32_t
    __cdecl ExportPostcard(BMP* picture, const char* path, int32_t format, HWND progressBar) {
    return vm::plugin::ExportPostcard(picture, path, format, progressBar, snow::LoopFrames);
}
