#include "welcome_page.h"

#include "pages/page_navigation.h"
#include "velmo_ids.h"

namespace {

const COLORREF kPageColour = RGB(255, 255, 255);
HBRUSH whiteBrush = nullptr;  // lives from the page's opening to its closing

void OnInitDialog() {
    whiteBrush = CreateSolidBrush(kPageColour);
}

void Leave(HWND page, UINT message) {
    LeavePage(page, message);
    DeleteObject(whiteBrush);
    whiteBrush = nullptr;
}

void OnCommand(HWND page, int id) {
    switch (id) {
        case IDC_NEXT:
            Leave(page, WM_WIZARD_NEXT);
            break;
        case IDC_CANCEL:
            Leave(page, WM_WIZARD_CANCEL);
            break;
    }
}

// Static texts and the read-only status box are drawn on the white page.
INT_PTR OnCtlColorStatic(HDC dc) {
    SetBkColor(dc, kPageColour);
    return reinterpret_cast<INT_PTR>(whiteBrush);
}

}  // namespace

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return TRUE;
        case WM_CTLCOLORSTATIC:
            return OnCtlColorStatic(reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam));
            return TRUE;
    }
    return FALSE;
}
