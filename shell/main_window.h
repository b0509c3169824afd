// The wizard's main window: a fixed frame around the page on screen.
#ifndef VELLUMORA_SHELL_MAIN_WINDOW_H
#define VELLUMORA_SHELL_MAIN_WINDOW_H

#include <windows.h>

extern const char kMainWindowClass[];
extern const char kPictureWindowClass[];
extern const char kPreviewWindowClass[];

// The main, picture and preview window classes of velmo's own module.
bool RegisterWindowClasses(HINSTANCE instance);

// Creates the main window titled `title` at (0, 0), sized later around the first page.
HWND CreateMainWindow(HINSTANCE instance, const char* title);

// Sizes the main window so its client area holds `page` (the window keeps its position).
void FitMainWindowToPage(HWND mainWindow, HWND page);

// Gives the page on screen the keyboard focus, on its first control that takes it, unless the focus
// is already inside. A page made hidden does not take it by itself, and without it Tab, Esc and the
// buttons' Alt keys do nothing.
void FocusPage(HWND page);

#endif
