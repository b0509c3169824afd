#include "effect_preview.h"

#include <commctrl.h>

#include "draw_picture.h"
#include "win32/thread.h"

namespace {

vm::win32::WorkerThread previewThread;  // at most one preview runs at a time

// Waits `ms` (the plug-in's figure: a negative one counts as 0) in short steps, so that a stop
// never waits out a long delay.
void PauseUnlessStopped(const PreviewJob* job, int32_t ms) {
    if (ms <= 0) {
        Sleep(0);
        return;
    }
    const DWORD start = GetTickCount();
    for (DWORD waited = 0; !job->stop && waited < DWORD(ms); waited = GetTickCount() - start) {
        Sleep(DWORD(ms) - waited < 10 ? DWORD(ms) - waited : 10);
    }
}

DWORD WINAPI PreviewThread(LPVOID argument) {
    const PreviewJob* job = static_cast<const PreviewJob*>(argument);
    HDC dc = GetDC(job->previewWindow);
    // A DrawDib handle is not safe across threads: the page paints through its own meanwhile.
    HDRAWDIB drawDib = DrawDibOpen();
    int framesInCycle = 0;
    while (!job->stop) {
        BMP* frame = job->nextFrame();
        if (frame && drawDib)
            DrawPictureAtOwnSize(drawDib, dc, frame);
        PauseUnlessStopped(job, job->frameDelay);
        if (++framesInCycle == job->frameCount) {
            PauseUnlessStopped(job, job->loopPause);
            framesInCycle = 0;
        }
    }
    if (drawDib)
        DrawDibClose(drawDib);
    ReleaseDC(job->previewWindow, dc);
    return 0;
}

RECT WindowRectInParent(HWND window, HWND parent) {
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The progress bar lies along the preview's bottom edge while the plug-in prepares its frames.
void ShowProgressUnder(HWND progressBar, const RECT& preview) {
    SendMessageA(progressBar, PBM_SETPOS, 0, 0);
    MoveWindow(progressBar, preview.left, preview.bottom - 1, preview.right - preview.left, 12, TRUE);
    ShowWindow(progressBar, SW_SHOW);
}

void HideProgress(HWND page, HWND progressBar, const RECT& preview) {
    ShowWindow(progressBar, SW_HIDE);
    RECT strip = {preview.left, preview.bottom - 1, preview.right, preview.bottom + 11};
    RedrawWindow(page, &strip, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace

void StartEffectPreview(PreviewJob* job, PluginDescriptor* descriptor, BMP* picture, HWND page, HWND progressBar) {
    job->stop = 0;
    // Without a picture there is nothing to animate; the plug-in is never handed a null one.
    if (!descriptor->startPreview || !picture)
        return;
    job->nextFrame = descriptor->nextPreviewFrame;
    RECT preview = WindowRectInParent(job->previewWindow, page);
    ShowProgressUnder(progressBar, preview);
    descriptor->startPreview(picture, &job->frameCount, &job->frameDelay, &job->loopPause, progressBar,
                             job->previewWindow, job->drawDib);
    Sleep(30);
    HideProgress(page, progressBar, preview);
    previewThread.Start(PreviewThread, job);
}

void StopEffectPreview(PreviewJob* job, PluginDescriptor* descriptor) {
    const bool running = previewThread.running();
    previewThread.Stop(job->stop);
    if (running)
        descriptor->stopPreview();
}
