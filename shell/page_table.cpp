/*
 * Keeps the five wizard page rows, the current row and the window made for it. CreateCurrentPage
 * builds the row that currentPage points at, from the plug-in's module or velmo's own, while
 * SetPluginPage fills the effect row.
 */
#include "page_table.h"

#include "host.h"
#include "page_pictures.h"
#include "pages/pages.h"
#include "velmo_ids.h"
#include "welcome_update/welcome_page.h"

// Row 3 starts empty and only SetPluginPage fills it.
WizardPage pageTable[kPageRows] = {
    {nullptr, IDD_WELCOME, WelcomePageProc},   {nullptr, IDD_BACKGROUND, BackgroundPageProc},
    {nullptr, IDD_EFFECT, EffectPageProc},     {nullptr, 0, nullptr},
    {nullptr, IDD_POSTCARD, PostcardPageProc},
};
int currentPage = kWelcomeRow;
HWND currentPageWindow = nullptr;

void SetPluginPage(HMODULE module, uint16_t dialogId, DLGPROC dialogProc) {
    pageTable[kPluginRow] = {module, dialogId, dialogProc};
}

HWND CreateCurrentPage() {
    // A page that a plug-in closed with EndDialog is only hidden: it goes now, with its controls.
    if (IsWindow(currentPageWindow) && GetParent(currentPageWindow) == hostContext->mainWindow) {
        DestroyWindow(currentPageWindow);
    }
    const WizardPage& row = pageTable[currentPage];
    // A null module means velmo's own resources; the same instance keys SharePagePictures, so
    // pages from one template share their pictures.
    HINSTANCE instance = row.module ? row.module : programInstance;
    currentPageWindow =
        CreateDialogParamA(instance, MAKEINTRESOURCEA(row.dialogId), hostContext->mainWindow, row.dialogProc, 0);
    if (currentPageWindow)
        SharePagePictures(currentPageWindow, instance, row.dialogId);
    return currentPageWindow;
}
