// The Welcome page: greeting, the update check and the maker's links.
#ifndef VELLUMORA_WELCOME_UPDATE_WELCOME_PAGE_H
#define VELLUMORA_WELCOME_UPDATE_WELCOME_PAGE_H

#include <windows.h>

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

#endif
