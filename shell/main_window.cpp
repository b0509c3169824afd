#include "main_window.h"

#include "page_table.h"
#include "pages/pages.h"
#include "plugin_contract.h"
#include "velmo_ids.h"

const char kMainWindowClass[] = "kardelmainwindowclass";
const char kPictureWindowClass[] = "kardelpicwindowclass";
const char kPreviewWindowClass[] = "kardelpreviewwindowclass";

namespace {

void ShowPage(int row) {
    currentPage = row;
    ShowWindow(CreateCurrentPage(), SW_SHOW);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
        case WM_WIZARD_CANCEL:
            PostQuitMessage(0);
            return 0;
        case WM_WIZARD_NEXT:
            ShowPage(currentPage + 1);
            return 0;
        case WM_WIZARD_BACK:
            ShowPage(currentPage - 1);
            return 0;
        case WM_WIZARD_RESTART:
            ShowPage(kBackgroundRow);
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

ATOM RegisterClass(HINSTANCE instance, const char *name, WNDPROC procedure, HICON icon, HBRUSH background) {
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
    return RegisterClass(instance, kMainWindowClass, MainWindowProc, icon, nullptr) &&
           RegisterClass(instance, kPictureWindowClass, PictureWindowProc, nullptr, nullptr) &&
           RegisterClass(instance, kPreviewWindowClass, PreviewWindowProc, nullptr, (HBRUSH)(COLOR_BTNFACE + 1));
}

HWND CreateMainWindow(HINSTANCE instance, const char *title) {
    return CreateWindowExA(0, kMainWindowClass, title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                           nullptr, nullptr, instance, nullptr);
}

void FitMainWindowToPage(HWND mainWindow, HWND page) {
    RECT client;
    GetClientRect(page, &client);
    int width = client.right - client.left + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    int height = client.bottom - client.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    SetWindowPos(mainWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
