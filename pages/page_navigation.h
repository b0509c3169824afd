// What every page does last: tell the main window where to go, then close.
#ifndef VELLUMORA_PAGES_PAGE_NAVIGATION_H
#define VELLUMORA_PAGES_PAGE_NAVIGATION_H

#include "plugin_contract.h"

// Posts the wizard message `message` to the main window and destroys `page`.
void LeavePage(HWND page, UINT message);

// The wizard message of a navigation button (Back, Next, Cancel/Quit, More), or 0 for any other
// control id.
UINT NavigationMessage(int controlId);

#endif
