// Video Effect page: the list of effects and their live preview.
#include "page_navigation.h"
#include "pages.h"
#include "velmo_ids.h"

namespace {

void OnCommand(HWND page, int id) {
    switch (id) {
        case IDC_BACK:
        case IDC_NEXT:
        case IDC_CANCEL:
            LeavePage(page, NavigationMessage(id));
            break;
    }
}

}  // namespace

INT_PTR CALLBACK EffectPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam));
            return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
