// Background Image page: the picture the postcard is made from, and the output size.
#include "page_navigation.h"
#include "pages.h"
#include "shell/host.h"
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

void PaintPicture(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    BMP *picture = hostContext->background;
    if (picture && picture->bitmap) {
        RECT client;
        GetClientRect(window, &client);
        HDRAWDIB drawDib = DrawDibOpen();
        DrawDibDraw(drawDib, dc, 0, 0, client.right, client.bottom, picture->header, picture->pixels, 0, 0,
                    picture->header->biWidth, picture->header->biHeight, 0);
        DrawDibClose(drawDib);
    }
    EndPaint(window, &paint);
}

}  // namespace

INT_PTR CALLBACK BackgroundPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam));
            return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK PictureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintPicture(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
