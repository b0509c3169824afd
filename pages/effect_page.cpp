// Video Effect page: the list of effects and their live preview.
#include "page_navigation.h"

#include "draw_picture.h"
#include "effect_preview.h"
#include "pages.h"
#include "shell/host.h"
#include "shell/main_window.h"
#include "shell/page_table.h"
#include "shell/plugin_loader.h"
#include "velmo_ids.h"
#include "win32/page_geometry.h"

namespace {

const UINT_PTR kStartTimer = 1;

int selectedIndex = -1;   // into pluginList; survives the page
bool pageActive = false;  // commands are ignored outside the visit
PreviewJob previewJob;    // the preview thread's record

// One visit's preview: the window, the still picture at its size, and the DrawDib handle.
HWND previewWindow = nullptr;
BMP* previewPicture = nullptr;
HDRAWDIB drawDib = nullptr;

// The last plug-in that asks to be preselected, else the first.
int DefaultSelection() {
    int chosen = 0;
    for (int i = 0; i < pluginCount; ++i) {
        if (pluginList[i].descriptor->preselect)
            chosen = i;
    }
    return chosen;
}

void FillEffectList(HWND page) {
    HWND list = GetDlgItem(page, IDC_EFFECT_LIST);
    for (int i = 0; i < pluginCount; ++i) {
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pluginList[i].descriptor->title));
    }
}

// Shows the selected effect and makes its page the one after this. Done at once on opening too,
// so a Next pressed before the first preview has started still leads to the chosen effect's page.
void ApplySelection(HWND page) {
    PluginDescriptor* descriptor = pluginList[selectedIndex].descriptor;
    SendDlgItemMessageA(page, IDC_EFFECT_LIST, CB_SETCURSEL, selectedIndex, 0);
    SetDlgItemTextA(page, IDC_EFFECT_DESCRIPTION, descriptor->description);
    SetPluginPage(pluginList[selectedIndex].module, descriptor->pageDialogId, descriptor->pageDialogProc);
    hostContext->plugin = descriptor;
}

void CreatePreview(HWND page) {
    if (!hostContext->background)
        return;
    RECT at = vm::win32::FittedRectInFrame(vm::win32::PictureSize(hostContext->background),
                                           vm::win32::ControlFrame(page, IDC_PREVIEW_FRAME));
    previewWindow =
        CreateWindowExA(WS_EX_STATICEDGE, kPreviewWindowClass, "", WS_CHILD | WS_VISIBLE | WS_GROUP, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, page, nullptr, programInstance, nullptr);
    ShowWindow(previewWindow, SW_SHOW);
    UpdateWindow(previewWindow);
    RECT client;
    GetClientRect(previewWindow, &client);
    previewPicture = ResizeBMP(hostContext->background, client.right, client.bottom);
    drawDib = DrawDibOpen();
    previewJob.previewWindow = previewWindow;
    previewJob.drawDib = drawDib;
}

void ReleasePreview() {
    if (drawDib)
        DrawDibClose(drawDib);
    drawDib = nullptr;
    if (previewPicture)
        FreeBMP(previewPicture);
    previewPicture = nullptr;
    if (previewWindow)
        DestroyWindow(previewWindow);
    previewWindow = nullptr;
}

void OnInitDialog(HWND page) {
    FillEffectList(page);
    if (selectedIndex == -1)
        selectedIndex = DefaultSelection();
    ApplySelection(page);
    CreatePreview(page);
    pageActive = true;
    // The first selection runs once the page is on screen, by the same road as a user's choice.
    SetTimer(page, kStartTimer, 1, nullptr);
}

void OnTimer(HWND page) {
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_EFFECT_LIST, CBN_SELCHANGE), 0);
    KillTimer(page, kStartTimer);
}

void OnSelectionChange(HWND page) {
    StopEffectPreview(&previewJob, pluginList[selectedIndex].descriptor);
    int index = (int)SendDlgItemMessageA(page, IDC_EFFECT_LIST, CB_GETCURSEL, 0, 0);
    if (index >= 0 && index < pluginCount)
        selectedIndex = index;
    ApplySelection(page);
    if (previewWindow)
        InvalidateRect(previewWindow, nullptr, FALSE);
    StartEffectPreview(&previewJob, pluginList[selectedIndex].descriptor, previewPicture, page,
                       GetDlgItem(page, IDC_PROGRESS));
}

void Leave(HWND page, UINT message) {
    StopEffectPreview(&previewJob, pluginList[selectedIndex].descriptor);
    ReleasePreview();
    pageActive = false;
    LeavePage(page, message);
}

void PaintPreview(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (previewPicture && drawDib)
        DrawPictureAtOwnSize(drawDib, dc, previewPicture);
    EndPaint(window, &paint);
}

void OnCommand(HWND page, int id, int code) {
    if (!pageActive)
        return;
    switch (id) {
        case IDC_EFFECT_LIST:
            if (code == CBN_SELCHANGE)
                OnSelectionChange(page);
            break;
        case IDC_BACK:
        case IDC_NEXT:
        case IDC_CANCEL:
            Leave(page, NavigationMessage(id));
            break;
    }
}

}  // namespace

INT_PTR CALLBACK EffectPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(page);
            return TRUE;
        case WM_TIMER:
            if (wParam == kStartTimer)
                OnTimer(page);
            return TRUE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintPreview(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
