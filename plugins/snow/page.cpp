// The Snow page: the Quantity trackbar and a live preview of the flakes over the background,
// painted by the preview window on a 50 ms timer.
#include <windows.h>

#include <commctrl.h>

#include "snow_ids.h"
#include "snow_state.h"
#include "win32/page_geometry.h"

namespace snow {

const char kPreviewClass[] = "snowpreview";

namespace {

const UINT_PTR kFrameTimer = 1;

// Everything the preview holds, in the order it must go: the window last, since its end releases
// the flakes. Safe to run twice.
void ReleasePreview() {
    if (state.drawDib)
        DrawDibClose(state.drawDib);
    state.drawDib = nullptr;
    FreeBMP(state.previewPicture);
    state.previewPicture = nullptr;
    FreeBMP(state.framePicture);
    state.framePicture = nullptr;
    if (state.previewWindow)
        DestroyWindow(state.previewWindow);
    state.previewWindow = nullptr;
    ReleaseFlakes();
}

// The preview window fitted into the frame control and a copy of the background at its client
// size. Without a background, or when the copy cannot be made, the page simply has no preview.
void CreateSnowPreview(HWND page) {
    state.previewPicture = nullptr;
    state.previewWindow = nullptr;
    state.previewWidth = 0;  // an earlier visit's copy must not scale the next movie's flakes
    BMP* background = state.host ? state.host->background : nullptr;
    if (!background)
        return;
    const layout::Size size = vm::win32::PictureSize(background);
    if (size.width <= 0 || size.height <= 0)
        return;
    const RECT at = vm::win32::FittedRectInFrame(size, vm::win32::ControlFrame(page, IDC_PREVIEW_FRAME));

    state.previewWindow =
        CreateWindowExA(WS_EX_STATICEDGE, kPreviewClass, "", WS_CHILD | WS_VISIBLE | WS_GROUP, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, page, nullptr, state.module, nullptr);
    if (!state.previewWindow)
        return;
    ShowWindow(state.previewWindow, SW_SHOW);
    UpdateWindow(state.previewWindow);

    RECT client = {0, 0, 0, 0};
    GetClientRect(state.previewWindow, &client);
    state.previewPicture = ResizeBMP(background, client.right, client.bottom);
    if (!state.previewPicture)
        return;
    state.previewWidth = WidthOf(state.previewPicture);
    InitFlakes(state.previewPicture);
    state.drawDib = DrawDibOpen();
}

// The number beside the trackbar follows its thumb, also while it is dragged or stepped.
void ShowQuantity(HWND page) {
    SetDlgItemInt(page, IDC_QUANTITY_VALUE, (UINT)SendDlgItemMessageA(page, IDC_QUANTITY, TBM_GETPOS, 0, 0), FALSE);
}

void OnInitDialog(HWND page) {
    HWND trackbar = GetDlgItem(page, IDC_QUANTITY);
    SendMessageA(trackbar, TBM_SETRANGE, FALSE, MAKELPARAM(vm::snow::kMinQuantity, vm::snow::kMaxQuantity));
    SendMessageA(trackbar, TBM_SETTICFREQ, vm::snow::kQuantityTick, 0);
    SendMessageA(trackbar, TBM_SETPOS, TRUE, state.quantity);
    ShowQuantity(page);
    CreateSnowPreview(page);
}

// Only a finished trackbar action counts; every drag, step or click ends with TB_ENDTRACK.
void OnTrackbar(HWND page, HWND control, int code) {
    if (control != GetDlgItem(page, IDC_QUANTITY))
        return;
    ShowQuantity(page);
    if (code != TB_ENDTRACK)
        return;
    state.quantity = static_cast<int32_t>(SendMessageA(control, TBM_GETPOS, 0, 0));
    InitFlakes(state.previewPicture);
}

void Leave(HWND page, UINT wizardMessage) {
    ReleasePreview();
    PostMessageA(state.host->mainWindow, wizardMessage, 0, 0);
    DestroyWindow(page);
}

void OnCommand(HWND page, int id) {
    switch (id) {
        case IDC_NEXT:
            Leave(page, WM_WIZARD_NEXT);
            break;
        case IDC_BACK:
            Leave(page, WM_WIZARD_BACK);
            break;
        case IDC_CANCEL:
            Leave(page, WM_WIZARD_CANCEL);
            break;
    }
}

void OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    BMP* frame = NextPreviewFrame();
    if (frame && state.drawDib)
        DrawDibDraw(state.drawDib, dc, 0, 0, -1, -1, frame->header, frame->pixels, 0, 0, WidthOf(frame),
                    HeightOf(frame), 0);
    EndPaint(window, &paint);
}

}  // namespace

INT_PTR CALLBACK SnowPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(page);
            return TRUE;
        case WM_HSCROLL:
            OnTrackbar(page, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
            return FALSE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam));
            return FALSE;
        // Also when the page goes without a button, say with the main window.
        case WM_DESTROY:
            ReleasePreview();
            return FALSE;
    }
    return FALSE;
}

LRESULT CALLBACK SnowPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            SetTimer(window, kFrameTimer, vm::snow::kFrameDelayMs, nullptr);
            return 0;
        case WM_TIMER:
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
            return 0;
        case WM_PAINT:
            OnPaint(window);
            return 0;
        case WM_DESTROY:
            ReleaseFlakes();
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace snow
