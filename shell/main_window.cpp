#include "main_window.h"

#include "page_ids.h"
#include "page_table.h"
#include "pages/pages.h"
#include "plugin_contract.h"
#include "velmo_ids.h"
#include "win32/shared_names.h"

const char kPictureWindowClass[] = "kardelpicwindowclass";
const char kPreviewWindowClass[] = "kardelpreviewwindowclass";

namespace {

HWND OpenPage(int row) {
    currentPage = row;
    return CreateCurrentPage();
}

void ShowPage(HWND mainWindow, int row) {
    HWND page = OpenPage(row);
    if (!page && row != kEffectRow) {
        // Typically an effect's page whose controls cannot be made: the way on is another effect.
        MessageBoxA(mainWindow, "This page could not be opened.", "Error", MB_OK | MB_ICONERROR);
        page = OpenPage(kEffectRow);
    }
    if (!page) {
        DestroyWindow(mainWindow);  // no page to go on with
        return;
    }
    ShowWindow(page, SW_SHOW);
    FocusPage(page);
}

// Closing the window is the page's Cancel (Quit): the page stops its preview or build, waiting for
// it, before the wizard ends. A page that does not leave on Cancel is closed with the window.
void ClosePage(HWND mainWindow) {
    HWND page = currentPageWindow;
    if (IsWindow(page) && GetParent(page) == mainWindow) {
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CANCEL, BN_CLICKED), (LPARAM)GetDlgItem(page, IDC_CANCEL));
        if (IsWindow(page) && IsWindowVisible(page))
            DestroyWindow(mainWindow);
        return;
    }
    DestroyWindow(mainWindow);
}

// The page's control that had the focus when the window was last deactivated (by a file dialog,
// a message box or another program): coming back, the keyboard goes on from there, not from the
// main window, which no page key reaches.
HWND focusBeforeDeactivation = nullptr;

void OnActivate(bool active) {
    HWND page = currentPageWindow;
    if (!IsWindow(page))
        return;
    if (!active) {
        HWND focus = GetFocus();
        focusBeforeDeactivation = focus && IsChild(page, focus) ? focus : nullptr;
        return;
    }
    HWND back = focusBeforeDeactivation;
    focusBeforeDeactivation = nullptr;
    if (back && IsChild(page, back) && IsWindowEnabled(back) && IsWindowVisible(back))
        SetFocus(back);
    else
        FocusPage(page);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        case WM_CLOSE:
            ClosePage(window);
            return 0;
        case WM_DESTROY:
        case WM_WIZARD_CANCEL:
            PostQuitMessage(0);
            return 0;
        case WM_WIZARD_NEXT:
            ShowPage(window, currentPage + 1);
            return 0;
        case WM_WIZARD_BACK:
            ShowPage(window, currentPage - 1);
            return 0;
        case WM_WIZARD_RESTART:
            ShowPage(window, kBackgroundRow);
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

ATOM RegisterClass(HINSTANCE instance, const char* name, WNDPROC procedure, HICON icon, HBRUSH background) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

}  // namespace

bool RegisterWindowClasses(HINSTANCE instance) {
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_PROGRAM));
    return RegisterClass(instance, vm::win32::kMainWindowClass, MainWindowProc, icon, nullptr) &&
           RegisterClass(instance, kPictureWindowClass, PictureWindowProc, nullptr, nullptr) &&
           RegisterClass(instance, kPreviewWindowClass, PreviewWindowProc, nullptr, (HBRUSH)(COLOR_BTNFACE + 1));
}

HWND CreateMainWindow(HINSTANCE instance, const char* title) {
    return CreateWindowExA(0, vm::win32::kMainWindowClass, title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                           nullptr, nullptr, instance, nullptr);
}

void FitMainWindowToPage(HWND mainWindow, HWND page) {
    RECT client;
    GetClientRect(page, &client);
    int width = client.right - client.left + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    int height = client.bottom - client.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    SetWindowPos(mainWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FocusPage(HWND page) {
    HWND focus = GetFocus();
    if (focus && (focus == page || IsChild(page, focus)))
        return;
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    SetFocus(first ? first : page);
}
