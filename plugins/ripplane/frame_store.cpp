// The frame store: one whole loop of the wave rendered in advance, played by the page's animation
// and by the Effect page's preview.
#include <windows.h>

#include <commctrl.h>

#include <new>

#include "ripplane_state.h"

namespace ripplane {

ModuleState state;

void DrawPicture(HDRAWDIB drawDib, HDC dc, const BMP* picture) {
    if (!drawDib || !dc || !picture)
        return;
    DrawDibDraw(drawDib, dc, 0, 0, -1, -1, picture->header, picture->pixels, 0, 0, WidthOf(picture), HeightOf(picture),
                0);
}

namespace {

// Renders every frame of the loop, reporting each to the bar and showing it in the window. Stops
// at the first frame that cannot be made; the store then holds the frames before it.
void RenderLoop(BMP* picture, HWND progressBar, HWND previewWindow, HDRAWDIB drawDib) {
    const vm::ripple::WaveSettings settings = state.settings;
    vm::ripple::RippleRenderer renderer;  // a local: its helper thread ends with this call
    HDC dc = previewWindow ? GetDC(previewWindow) : nullptr;
    for (int k = 0; k < settings.frameCount; ++k) {
        BMP* frame = CloneBMP(picture);
        if (!frame)
            break;
        if (!renderer.Render(settings, PixelsOf(frame), PixelsOf(picture), k)) {
            FreeBMP(frame);
            break;
        }
        state.frames.push_back(frame);
        if (progressBar)
            SendMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(k), 0);
        DrawPicture(drawDib, dc, frame);
    }
    if (dc)
        ReleaseDC(previewWindow, dc);
}

}  // namespace

int __cdecl StartPreview(BMP* picture,
                         int32_t* frameCount,
                         int32_t* frameDelay,
                         int32_t* loopPause,
                         HWND progressBar,
                         HWND previewWindow,
                         HDRAWDIB drawDib) {
    StopPreview();
    const int count = state.settings.frameCount;
    if (progressBar)
        SendMessageA(progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, count - 1));
    try {
        state.frames.reserve(count);
        if (picture)
            RenderLoop(picture, progressBar, previewWindow, drawDib);
    } catch (const std::exception&) {  // no memory or no thread: a shorter loop, or none
    }
    state.current = 0;
    // The loop the host plays is the frames actually made.
    if (frameCount)
        *frameCount = static_cast<int32_t>(state.frames.size());
    if (frameDelay)
        *frameDelay = vm::ripple::FrameDelay(state.settings);
    if (loopPause)
        *loopPause = state.settings.loopPause;
    return 0;
}

BMP* __cdecl NextPreviewFrame() {
    if (state.frames.empty())
        return nullptr;
    state.current = state.current + 1 >= state.frames.size() ? 0 : state.current + 1;
    return state.frames[state.current];
}

void __cdecl StopPreview() {
    for (BMP* frame : state.frames)
        FreeBMP(frame);
    state.frames.clear();
    state.current = 0;
}

}  // namespace ripplane
