// Postcard page: build the movie, then view, save or send it.
#include "page_navigation.h"
#include "pages.h"
#include "velmo_ids.h"

namespace {

void OnCommand(HWND page, int id) {
    switch (id) {
        case IDC_BACK:
        case IDC_MORE:
        case IDC_CANCEL:
            LeavePage(page, NavigationMessage(id));
            break;
    }
}

}  // namespace

INT_PTR CALLBACK PostcardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            EnableWindow(GetDlgItem(page, IDC_BUILD), TRUE);
            return TRUE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam));
            return TRUE;
    }
    return FALSE;
}
