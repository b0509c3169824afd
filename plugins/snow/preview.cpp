// The flake set and the preview frames, shared by the Effect page's preview and the page's own.
#include <new>

#include "snow_state.h"

namespace snow {

ModuleState state;

void ReleaseFlakes() {
    std::vector<vm::snow::Flake>().swap(state.flakes);
}

void InitFlakes(const BMP* picture) {
    ReleaseFlakes();
    if (!picture)
        return;
    try {
        vm::snow::InitFlakes(state.flakes, state.quantity, WidthOf(picture), HeightOf(picture), vm::snow::ThreadLcg());
    } catch (const std::bad_alloc&) {
        ReleaseFlakes();
    }
}

int __cdecl StartPreview(BMP* picture,
                         int32_t* frameCount,
                         int32_t* frameDelay,
                         int32_t* loopPause,
                         HWND,
                         HWND,
                         HDRAWDIB) {
    state.previewPicture = picture;
    InitFlakes(picture);
    if (frameCount)
        *frameCount = 0;  // snow has no cycle
    if (frameDelay)
        *frameDelay = vm::snow::kFrameDelayMs;
    if (loopPause)
        *loopPause = 0;
    return 0;
}

BMP* __cdecl NextPreviewFrame() {
    FreeBMP(state.framePicture);
    state.framePicture = state.previewPicture ? CloneBMP(state.previewPicture) : nullptr;
    BMP* frame = state.framePicture;
    if (!frame)
        return nullptr;
    // Every frame starts from a fresh copy of the still picture, so flakes leave no trails.
    vm::snow::AdvanceAndDraw(state.flakes, vm::plugin::PixelsOf(frame), vm::snow::ThreadLcg());
    return frame;
}

void __cdecl StopPreview() {
    ReleaseFlakes();
    // The host frees its picture once this returns; the last frame is no longer shown.
    state.previewPicture = nullptr;
    FreeBMP(state.framePicture);
    state.framePicture = nullptr;
}

}  // namespace snow
