#include "welcome_page.h"

#include "pages/page_navigation.h"
#include "update_client.h"
#include "velmo_ids.h"

namespace {

const COLORREF kPageColour = RGB(255, 255, 255);
HBRUSH whiteBrush = nullptr;  // lives from the page's opening to its closing

void OnInitDialog() {
    whiteBrush = CreateSolidBrush(kPageColour);
    OpenUpdateClient();
}

void Leave(HWND page, UINT message) {
    CloseUpdateClient();
    LeavePage(page, message);
    DeleteObject(whiteBrush);
    whiteBrush = nullptr;
}

void OnCheck(HWND page) {
    CheckForUpdates(GetDlgItem(page, IDC_UPDATE_STATUS));
    EnableWindow(GetDlgItem(page, IDC_UPDATE), UpdateCount() > 0);
}

// Downloads everything, hands over to the updater and quits; a failed download keeps the page.
void OnUpdate(HWND page) {
    if (DownloadUpdates(GetDlgItem(page, IDC_UPDATE_STATUS)) != 0)
        return;
    StartUpdater();
    Leave(page, WM_WIZARD_CANCEL);
}

void OnCommand(HWND page, int id) {
    switch (id) {
        case IDC_CHECK_UPDATES:
            OnCheck(page);
            break;
        case IDC_UPDATE:
            OnUpdate(page);
            break;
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
