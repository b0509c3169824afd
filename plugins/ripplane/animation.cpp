// The page's animation: the loop is rendered on the user-interface thread under a progress bar,
// frame by frame into the preview, then played by a thread of its own until it is stopped.
#include <windows.h>

#include <commctrl.h>

#include "ripplane_ids.h"
#include "ripplane_state.h"

namespace ripplane {

namespace {

const int kBarHeight = 12;
const DWORD kBarLingerMs = 30;  // lets the full bar be seen before it goes

DWORD WINAPI AnimationThread(LPVOID) {
    PageState& page = state.page;
    HDC dc = GetDC(page.previewWindow);
    // A DrawDib handle of its own: the page still paints with its handle meanwhile.
    HDRAWDIB drawDib = DrawDibOpen();
    const size_t loop = state.frames.size();
    size_t shown = 0;
    for (;;) {
        DrawPicture(drawDib, dc, NextPreviewFrame());
        // Waiting on the stop event rather than sleeping ends the thread at once when asked.
        DWORD wait = static_cast<DWORD>(state.frameDelay.load());
        if (++shown == loop) {
            shown = 0;
            wait += static_cast<DWORD>(state.settings.loopPause);
        }
        if (WaitForSingleObject(page.stopAnimation.get(), wait) != WAIT_TIMEOUT)
            break;
    }
    if (drawDib)
        DrawDibClose(drawDib);
    ReleaseDC(page.previewWindow, dc);
    return 0;
}

// The progress bar laid under the preview window, overlapping its last row of pixels.
RECT ShowProgressBar(HWND page, HWND bar) {
    RECT preview = {0, 0, 0, 0};
    GetWindowRect(state.page.previewWindow, &preview);
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&preview), 2);
    const RECT placed = {preview.left, preview.bottom - 1, preview.right, preview.bottom - 1 + kBarHeight};
    SendMessageA(bar, PBM_SETPOS, 0, 0);
    SetWindowPos(bar, HWND_TOP, placed.left, placed.top, placed.right - placed.left, kBarHeight, SWP_SHOWWINDOW);
    UpdateWindow(bar);
    return placed;
}

}  // namespace

void StopAnimation() {
    PageState& page = state.page;
    if (!page.animation.running())
        return;
    SetEvent(page.stopAnimation.get());
    page.animation.Join();
    StopPreview();
}

void RestartAnimation(HWND pageWindow) {
    // One animation at a time, however the requests come.
    StopAnimation();
    PageState& page = state.page;
    if (!page.sourcePicture || !page.previewWindow)
        return;
    if (!page.stopAnimation.valid())
        page.stopAnimation = vm::win32::Handle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!page.stopAnimation.valid())
        return;
    ResetEvent(page.stopAnimation.get());

    HWND bar = GetDlgItem(pageWindow, IDC_PROGRESS);
    const RECT barArea = ShowProgressBar(pageWindow, bar);
    int32_t frameCount = 0, loopPause = 0;
    StartPreview(page.sourcePicture, &frameCount, nullptr, &loopPause, bar, page.previewWindow, page.drawDib);
    Sleep(kBarLingerMs);
    ShowWindow(bar, SW_HIDE);
    InvalidateRect(pageWindow, &barArea, TRUE);

    if (state.frames.empty())
        return;
    if (!page.animation.Start(AnimationThread, nullptr))
        StopPreview();
}

}  // namespace ripplane
