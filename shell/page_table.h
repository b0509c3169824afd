// The wizard's pages, one row each, and the page on screen.
#ifndef VELLUMORA_SHELL_PAGE_TABLE_H
#define VELLUMORA_SHELL_PAGE_TABLE_H

#include <stdint.h>
#include <windows.h>

struct WizardPage {
    HMODULE module;  // whose resources hold the template; null: velmo's own
    uint16_t dialogId;
    DLGPROC dialogProc;
};

enum PageRow { kWelcomeRow = 0, kBackgroundRow = 1, kEffectRow = 2, kPluginRow = 3, kPostcardRow = 4, kPageRows = 5 };

extern WizardPage pageTable[kPageRows];
extern int currentPage;
extern HWND currentPageWindow;

// Row 3 is the chosen effect's own page; the Effect page writes it on every selection.
void SetPluginPage(HMODULE module, uint16_t dialogId, DLGPROC dialogProc);

// Creates the page of row `currentPage` as a modeless child of the main window and makes it
// `currentPageWindow`, null when it cannot be made; the caller shows it. A previous page that still
// exists is destroyed first.
HWND CreateCurrentPage();

#endif
