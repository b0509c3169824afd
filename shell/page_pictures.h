// The pictures a page's static controls load from its template.
#ifndef VELLUMORA_SHELL_PAGE_PICTURES_H
#define VELLUMORA_SHELL_PAGE_PICTURES_H

#include <windows.h>

// A static control never frees the bitmap it loads from its template, so each page would leave
// its side picture behind. The host keeps one copy per picture of each page template (`module`'s
// `dialogId`), hands it to every new page's picture controls and frees what they loaded.
void SharePagePictures(HWND page, HMODULE module, WORD dialogId);

#endif
