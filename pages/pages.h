// velmo's own pages after Welcome, and the window classes they draw with.
#ifndef VELLUMORA_PAGES_PAGES_H
#define VELLUMORA_PAGES_PAGES_H

#include <windows.h>

INT_PTR CALLBACK BackgroundPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EffectPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PostcardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// "kardelpicwindowclass": the chosen picture, stretched to the window.
LRESULT CALLBACK PictureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// "kardelpreviewwindowclass": the still preview picture under the effect's animation.
LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
