// The Ring waves page: five sliders, the light direction, and a preview that plays the wave loop
// and takes the wave centre from a click.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "ripplane_ids.h"
#include "ripplane_state.h"
#include "ripple/wave_sliders.h"
#include "win32/page_geometry.h"

namespace ripplane {

const char kPreviewClass[] = "ripplanepreview";

namespace {

using vm::ripple::WaveSlider;

const UINT_PTR kStartTimer = 1;

const struct {
    int id;
    WaveSlider slider;
} kSliders[] = {
    {IDC_AMPLITUDE, WaveSlider::Amplitude}, {IDC_WAVE_LENGTH, WaveSlider::WaveLength},
    {IDC_LIGHTING, WaveSlider::Lighting},   {IDC_SMOOTHNESS, WaveSlider::Smoothness},
    {IDC_SPEED, WaveSlider::Speed},
};

const char* const kLightDirections[] = {"vertical", "horizontal", "bias", "back bias"};

// The preview window fitted into the frame control, with a copy of the background at its client
// size. Without a background, or when the copy cannot be made, the page has no preview.
void CreatePreviewWindow(HWND pageWindow) {
    PageState& page = state.page;
    BMP* background = state.host ? state.host->background : nullptr;
    if (!background)
        return;
    const layout::Size size = vm::win32::PictureSize(background);
    if (size.width <= 0 || size.height <= 0)
        return;
    const RECT at = vm::win32::FittedRectInFrame(size, vm::win32::ControlFrame(pageWindow, IDC_PREVIEW_FRAME));

    page.previewWindow =
        CreateWindowExA(WS_EX_STATICEDGE, kPreviewClass, "", WS_CHILD | WS_VISIBLE | WS_GROUP, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, pageWindow, nullptr, state.module, nullptr);
    if (!page.previewWindow)
        return;
    ShowWindow(page.previewWindow, SW_SHOW);
    UpdateWindow(page.previewWindow);
    RECT client = {0, 0, 0, 0};
    GetClientRect(page.previewWindow, &client);
    page.sourcePicture = ResizeBMP(background, client.right, client.bottom);
    page.drawDib = DrawDibOpen();
}

// Everything the page holds, the animation first since it plays into the rest. Safe to run twice.
void ReleasePage() {
    PageState& page = state.page;
    page.active = false;
    StopAnimation();
    page.stopAnimation.Close();
    if (page.drawDib)
        DrawDibClose(page.drawDib);
    page.drawDib = nullptr;
    FreeBMP(page.sourcePicture);
    page.sourcePicture = nullptr;
    if (page.previewWindow)
        DestroyWindow(page.previewWindow);
    page.previewWindow = nullptr;
    page.page = nullptr;
}

void OnInitDialog(HWND pageWindow) {
    state.page.page = pageWindow;
    CreatePreviewWindow(pageWindow);
    for (const auto& s : kSliders) {
        HWND trackbar = GetDlgItem(pageWindow, s.id);
        SendMessageA(trackbar, TBM_SETRANGE, FALSE, MAKELPARAM(vm::ripple::kSliderMin, vm::ripple::kSliderMax));
        SendMessageA(trackbar, TBM_SETTICFREQ, vm::ripple::kSliderTick, 0);
        SendMessageA(trackbar, TBM_SETPOS, TRUE, vm::ripple::SliderPosition(state.settings, s.slider));
    }
    HWND directions = GetDlgItem(pageWindow, IDC_LIGHT_DIRECTION);
    for (const char* name : kLightDirections)
        SendMessageA(directions, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(directions, CB_SETCURSEL, state.settings.lightDirection, 0);
    state.page.active = true;
    // The first frames are rendered once the page is on the screen.
    SetTimer(pageWindow, kStartTimer, 1, nullptr);
}

void OnStartTimer(HWND pageWindow) {
    KillTimer(pageWindow, kStartTimer);
    // An earlier slider, list or click may have started the animation already.
    if (state.page.active && !state.page.animation.running())
        RestartAnimation(pageWindow);
}

// Only a finished trackbar action counts: every drag, step or click ends with TB_ENDTRACK.
void OnTrackbar(HWND pageWindow, HWND control, int code) {
    if (!state.page.active || code != TB_ENDTRACK)
        return;
    const int id = GetDlgCtrlID(control);
    const auto s = std::find_if(std::begin(kSliders), std::end(kSliders), [id](const auto& e) { return e.id == id; });
    if (s == std::end(kSliders))
        return;
    const int position = static_cast<int>(SendMessageA(control, TBM_GETPOS, 0, 0));
    if (s->slider == WaveSlider::Speed) {
        // The animation picks the new pace up from its next frame; the frames stay as they are.
        vm::ripple::ApplySlider(state.settings, s->slider, position);
        state.frameDelay = vm::ripple::FrameDelay(state.settings);
        return;
    }
    StopAnimation();  // the frame count may change only while no frames are held
    vm::ripple::ApplySlider(state.settings, s->slider, position);
    state.frameDelay = vm::ripple::FrameDelay(state.settings);
    RestartAnimation(pageWindow);
}

void OnLightDirection(HWND pageWindow) {
    if (!state.page.active)
        return;
    const LRESULT chosen = SendDlgItemMessageA(pageWindow, IDC_LIGHT_DIRECTION, CB_GETCURSEL, 0, 0);
    if (chosen < 0 || chosen > vm::ripple::kLightBackBias)
        return;
    StopAnimation();
    state.settings.lightDirection = static_cast<int>(chosen);
    RestartAnimation(pageWindow);
}

void Leave(HWND pageWindow, UINT wizardMessage) {
    KillTimer(pageWindow, kStartTimer);
    ReleasePage();
    PostMessageA(state.host->mainWindow, wizardMessage, 0, 0);
    DestroyWindow(pageWindow);
}

void OnCommand(HWND pageWindow, int id, int code) {
    switch (id) {
        case IDC_NEXT:
            Leave(pageWindow, WM_WIZARD_NEXT);
            break;
        case IDC_BACK:
            Leave(pageWindow, WM_WIZARD_BACK);
            break;
        case IDC_CANCEL:
            Leave(pageWindow, WM_WIZARD_CANCEL);
            break;
        case IDC_LIGHT_DIRECTION:
            if (code == CBN_SELCHANGE)
                OnLightDirection(pageWindow);
            break;
    }
}

// The wave centre in thousandths of the picture, measured from its bottom-left corner.
void OnClick(HWND window, int x, int y) {
    const BMP* picture = state.page.sourcePicture;
    if (!state.page.active || !picture)
        return;
    const double width = WidthOf(picture), height = HeightOf(picture);
    state.settings.centreX = std::clamp(static_cast<int>(x / width * 1000), 0, vm::ripple::WaveSettings::kMaxCentre);
    state.settings.centreY =
        std::clamp(static_cast<int>((height - y - 1) / height * 1000), 0, vm::ripple::WaveSettings::kMaxCentre);
    StopAnimation();
    RestartAnimation(GetParent(window));
}

// The still picture; while the animation plays, its frames are drawn over it.
void OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    DrawPicture(state.page.drawDib, dc, state.page.sourcePicture);
    EndPaint(window, &paint);
}

}  // namespace

INT_PTR CALLBACK WavePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(page);
            return TRUE;
        case WM_TIMER:
            if (wParam == kStartTimer)
                OnStartTimer(page);
            return FALSE;
        case WM_HSCROLL:
            OnTrackbar(page, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
            return FALSE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam), HIWORD(wParam));
            return FALSE;
        // Also when the page goes without a button, say with the main window.
        case WM_DESTROY:
            if (state.page.page == page)
                ReleasePage();
            return FALSE;
    }
    return FALSE;
}

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            OnPaint(window);
            return 0;
        case WM_LBUTTONDOWN:
            OnClick(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace ripplane
