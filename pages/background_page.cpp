// Background Image page: the picture the postcard is made from, and the output size.
#include "page_navigation.h"

#include <commdlg.h>
#include <stdio.h>

#include "draw_picture.h"
#include "layout/output_size.h"
#include "pages.h"
#include "picture_kind.h"
#include "picture_problem.h"
#include "shell/host.h"
#include "shell/main_window.h"
#include "velmo_ids.h"
#include "win32/page_geometry.h"

namespace {

// The size buttons in the order the page scans them, matching layout::OutputChoice.
const int kSizeButtons[layout::kOutputChoices] = {IDC_SIZE_320, IDC_SIZE_400,  IDC_SIZE_640,
                                                  IDC_SIZE_800, IDC_SIZE_1024, IDC_SIZE_ACTUAL};

// Process-wide: survives leaving and re-entering the page.
char pictureFileName[MAX_PATH] = "";
layout::OutputChoice rememberedChoice = layout::k640x480;
HWND pictureWindow = nullptr;
BMP* shownPicture = nullptr;  // the picture shrunk once to the picture window, which draws it as it is
bool loadedOnce = false;      // set by each load; tells initialisation whether its text change loaded

void ShowSizeButtons(HWND page, bool show) {
    ShowWindow(GetDlgItem(page, IDC_SIZE_LABEL), show ? SW_SHOW : SW_HIDE);
    for (int id : kSizeButtons)
        ShowWindow(GetDlgItem(page, id), show ? SW_SHOW : SW_HIDE);
}

void ReleaseShownPicture() {
    if (shownPicture)
        FreeBMP(shownPicture);
    shownPicture = nullptr;
}

void ReleasePicture() {
    if (pictureWindow)
        DestroyWindow(pictureWindow);
    pictureWindow = nullptr;
    ReleaseShownPicture();
    if (hostContext->background)
        FreeBMP(hostContext->background);
    hostContext->background = nullptr;
}

BMP* LoadPictureOfKind(vm::picture::FileKind kind, const char* path) {
    using vm::picture::FileKind;
    switch (kind) {
        case FileKind::Bmp:
            return LoadBMP(path);
        case FileKind::Jpeg:
            return LoadJPEG(path);
        case FileKind::Png:
            return LoadPNG(path);
        case FileKind::Webp:
            return LoadWebP(path);
        case FileKind::None:
            break;
    }
    return nullptr;
}

void OfferSizes(HWND page, layout::Size picture) {
    char actual[64];
    snprintf(actual, sizeof actual, "Actual size (%dx%d)", picture.width, picture.height);
    SetDlgItemTextA(page, IDC_SIZE_ACTUAL, actual);
    for (int id : kSizeButtons)
        CheckDlgButton(page, id, BST_UNCHECKED);
    for (int choice = layout::k320x240; choice < layout::kActualSize; ++choice) {
        EnableWindow(GetDlgItem(page, kSizeButtons[choice]), layout::IsOffered(layout::OutputChoice(choice), picture));
    }
    CheckDlgButton(page, kSizeButtons[layout::InitialChoice(rememberedChoice, picture)], BST_CHECKED);
}

void CreatePictureWindow(HWND page, layout::Size picture) {
    RECT at = vm::win32::FittedRectInFrame(picture, vm::win32::ControlFrame(page, IDC_PREVIEW_FRAME));
    pictureWindow =
        CreateWindowExA(WS_EX_STATICEDGE, kPictureWindowClass, "", WS_CHILD | WS_VISIBLE | WS_GROUP, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, page, nullptr, programInstance, nullptr);
    // Stretching a large photo at every paint darkens and bands it; the product's scaler does not.
    RECT client;
    if (pictureWindow && GetClientRect(pictureWindow, &client)) {
        shownPicture = ResizeBMP(hostContext->background, client.right, client.bottom);
    }
}

// Set while the path's text comes whole from Browse or from an earlier visit, so a file missing
// there is reported; a path being typed is missing until its last letter and stays silent.
bool reportMissing = false;

// A file there that is no picture is reported; a folder, or nothing, on the way to one is not.
bool ShouldReportForeign(const char* path) {
    if (!*path)
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return reportMissing && PictureFileMissing(path);
    return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ReportPictureProblem(HWND page, vm::picture::FileKind kind) {
    MessageBoxA(page, PictureProblemText(pictureFileName, kind).c_str(), "Error", MB_OK);
}

// Runs on every change of the path's text, also while the user types it.
void LoadPicture(HWND page) {
    loadedOnce = true;
    GetDlgItemTextA(page, IDC_PICTURE_PATH, pictureFileName, sizeof pictureFileName);
    const vm::picture::FileKind kind = DetectPictureKind(pictureFileName);
    ReleasePicture();
    if (kind == vm::picture::FileKind::None) {
        ShowSizeButtons(page, false);
        if (ShouldReportForeign(pictureFileName))
            ReportPictureProblem(page, kind);
    } else if (!(hostContext->background = LoadPictureOfKind(kind, pictureFileName))) {
        ReportPictureProblem(page, kind);
    } else {
        layout::Size size = vm::win32::PictureSize(hostContext->background);
        OfferSizes(page, size);
        CreatePictureWindow(page, size);
        ShowSizeButtons(page, true);
    }
    EnableWindow(GetDlgItem(page, IDC_NEXT), hostContext->background != nullptr);
    InvalidateRect(page, nullptr, TRUE);
}

void OnInitDialog(HWND page) {
    SendDlgItemMessageA(page, IDC_PICTURE_PATH, EM_LIMITTEXT, MAX_PATH - 1, 0);
    loadedOnce = false;
    reportMissing = true;
    SetDlgItemTextA(page, IDC_PICTURE_PATH, pictureFileName);
    if (!loadedOnce)
        LoadPicture(page);  // an edit box may stay silent when its text does not change
    reportMissing = false;
}

void Browse(HWND page) {
    char path[MAX_PATH] = "";
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = page;
    dialog.lpstrFilter = "Image Files (*.bmp;*.jpg;*.jpeg;*.jpe;*.png;*.webp)\0*.bmp;*.jpg;*.jpeg;*.jpe;*.png;*.webp\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.Flags = OFN_READONLY;
    if (GetOpenFileNameA(&dialog)) {
        lstrcpynA(pictureFileName, path, sizeof pictureFileName);
        reportMissing = true;
        SetDlgItemTextA(page, IDC_PICTURE_PATH, pictureFileName);
        reportMissing = false;
    }
    SetFocus(GetDlgItem(page, IDC_BROWSE));
}

// Stores the movie size of the first checked size button, and remembers that button.
void ApplySizeChoice(HWND page) {
    if (!hostContext->background)
        return;
    for (int choice = 0; choice < layout::kOutputChoices; ++choice) {
        if (IsDlgButtonChecked(page, kSizeButtons[choice]) != BST_CHECKED)
            continue;
        rememberedChoice = layout::OutputChoice(choice);
        layout::Size movie = layout::MovieSize(rememberedChoice, vm::win32::PictureSize(hostContext->background));
        hostContext->movieSize[0] = movie.width;
        hostContext->movieSize[1] = movie.height;
        return;
    }
}

void OnCommand(HWND page, int id, int code) {
    switch (id) {
        case IDC_PICTURE_PATH:
            if (code == EN_CHANGE)
                LoadPicture(page);
            break;
        case IDC_BROWSE:
            Browse(page);
            break;
        case IDC_NEXT:
            ApplySizeChoice(page);
            LeavePage(page, WM_WIZARD_NEXT);
            break;
        case IDC_BACK:
        case IDC_CANCEL:
            LeavePage(page, NavigationMessage(id));
            break;
    }
}

void PaintPicture(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    BMP* picture = shownPicture ? shownPicture : hostContext->background;
    if (picture && picture->bitmap) {
        RECT client;
        GetClientRect(window, &client);
        HDRAWDIB drawDib = DrawDibOpen();
        DrawPicture(drawDib, dc, picture, client.right, client.bottom);
        DrawDibClose(drawDib);
    }
    EndPaint(window, &paint);
}

}  // namespace

INT_PTR CALLBACK BackgroundPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(page);
            return TRUE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_DESTROY:
            pictureWindow = nullptr;  // destroyed with the page; never touch its handle again
            ReleaseShownPicture();
            return FALSE;
    }
    return FALSE;
}

LRESULT CALLBACK PictureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintPicture(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
