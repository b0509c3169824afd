/*
 * Page exit and button-to-message mapping used by every wizard page.
 */
#include "page_navigation.h"

#include "shell/host.h"
#include "velmo_ids.h"

void LeavePage(HWND page, UINT message) {
    // Posted rather than sent, so the main window acts on it only after this handler returns and
    // the page is destroyed.
    PostMessageA(hostContext->mainWindow, message, 0, 0);
    DestroyWindow(page);
}

UINT NavigationMessage(int controlId) {
    switch (controlId) {
        case IDC_BACK:
            return WM_WIZARD_BACK;
        case IDC_NEXT:
            return WM_WIZARD_NEXT;
        case IDC_CANCEL:
            return WM_WIZARD_CANCEL;
        case IDC_MORE:
            return WM_WIZARD_RESTART;
    }
    return 0;
}
