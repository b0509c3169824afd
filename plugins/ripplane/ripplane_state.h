// ripplane.dll's module-wide state: the wave settings, which outlive every page, the frame store
// that the page's animation and the Effect page's preview play, and the page while it is open.
// One page and one preview exist at a time.
#ifndef VELLUMORA_RIPPLANE_STATE_H
#define VELLUMORA_RIPPLANE_STATE_H

#include <atomic>
#include <vector>

#include "picture_pixels.h"
#include "plugin_contract.h"
#include "ripple/ripple.h"
#include "win32/handle.h"
#include "win32/thread.h"

namespace ripplane {

struct PageState {
    HWND page = nullptr;
    HWND previewWindow = nullptr;
    BMP* sourcePicture = nullptr;  // the background at the preview window's client size
    HDRAWDIB drawDib = nullptr;
    bool active = false;                // input counts only between WM_INITDIALOG and leaving
    vm::win32::WorkerThread animation;  // the thread playing the frames, while it runs
    vm::win32::Handle stopAnimation;    // event: set to end the animation thread at once
};

struct ModuleState {
    HostContext* host = nullptr;
    HINSTANCE module = nullptr;
    vm::ripple::WaveSettings settings;  // kept while the module lives
    // Milliseconds between frames, read by the animation thread before every frame while the page
    // may change the speed.
    std::atomic<int> frameDelay{vm::ripple::FrameDelay(vm::ripple::WaveSettings{})};
    std::vector<BMP*> frames;  // the frame store: one whole loop, or empty
    size_t current = 0;        // the frame nextPreviewFrame returned last
    PageState page;
};

extern ModuleState state;

using vm::plugin::HeightOf;
using vm::plugin::PixelsOf;
using vm::plugin::WidthOf;

// Draws `picture` at (0, 0) in its own size.
void DrawPicture(HDRAWDIB drawDib, HDC dc, const BMP* picture);

// The preview callbacks of the descriptor.
int __cdecl StartPreview(BMP* picture,
                         int32_t* frameCount,
                         int32_t* frameDelay,
                         int32_t* loopPause,
                         HWND progressBar,
                         HWND previewWindow,
                         HDRAWDIB drawDib);
BMP* __cdecl NextPreviewFrame();
void __cdecl StopPreview();

// The page's animation: RestartAnimation renders the loop under a progress bar and plays it on a
// thread of its own; StopAnimation ends that thread and frees the frames.
void RestartAnimation(HWND page);
void StopAnimation();

// The page and its preview window class.
INT_PTR CALLBACK WavePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern const char kPreviewClass[];

// The movie build's thread routine.
DWORD WINAPI BuildMovie(LPVOID buildJob);

}  // namespace ripplane

#endif
