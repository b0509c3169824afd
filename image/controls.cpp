// The two page controls: COOLCAPTION, the page title, and COOLURL, a keyboard-reachable link.
// Both paint on whatever background their dialog gives static controls (WM_CTLCOLORSTATIC), so
// they sit cleanly on the white Welcome page and on the grey pages alike.
#include "image.h"

#include <shellapi.h>
#include <string.h>

#include <string>

namespace {

const char kCaptionClass[] = "COOLCAPTION";
const char kUrlClass[] = "COOLURL";
const COLORREF kCaptionText = RGB(28, 46, 110);
const COLORREF kCaptionRule = RGB(90, 120, 200);
const COLORREF kLinkText = RGB(0, 84, 192);
const COLORREF kLinkHover = RGB(200, 40, 60);

std::string WindowText(HWND window) {
    // The buffer gets one extra byte for the terminator. GetWindowTextLength may report more than
    // is copied, so the string is cut at the first NUL.
    int length = GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    GetWindowTextA(window, &text[0], length + 1);
    text.resize(strlen(text.c_str()));
    return text;
}

// The brush and colours the parent dialog uses for static controls.
HBRUSH ParentBackground(HWND window, HDC dc) {
    HWND parent = GetParent(window);
    // Asks the parent exactly as a static control would, which lets the parent set the DC's
    // colours too. With no parent or a null reply, the button-face brush is used.
    HBRUSH brush = parent ? (HBRUSH)SendMessageA(parent, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)window) : nullptr;
    return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

// A font derived from the dialog's own, so the controls follow the page's font and size.
HFONT DerivedFont(HWND window, int heightPercent, int weight, BOOL underline) {
    LOGFONTA font = {};
    HFONT base = (HFONT)SendMessageA(GetParent(window), WM_GETFONT, 0, 0);
    // Uses DEFAULT_GUI_FONT when the dialog has no font or it cannot be read. The caller owns the
    // returned font and deletes it after drawing.
    if (!base || !GetObjectA(base, sizeof font, &font)) {
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    }
    // Scales by percent and keeps the sign: -12 at 150 becomes -18.
    font.lfHeight = font.lfHeight * heightPercent / 100;
    font.lfWeight = weight;
    font.lfUnderline = (BYTE)underline;
    font.lfQuality = CLEARTYPE_QUALITY;
    return CreateFontIndirectA(&font);
}

// ---- COOLCAPTION ----

void PaintCaption(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // WM_ERASEBKGND does no erasing, so painting covers the whole client area itself.
    FillRect(dc, &client, ParentBackground(window, dc));

    HFONT font = DerivedFont(window, 150, FW_BOLD, FALSE);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kCaptionText);
    std::string text = WindowText(window);
    RECT textRect = client;
    // The text stops 2 pixels short of the bottom so it stays clear of the rule drawn on the last
    // row.
    textRect.bottom -= 2;
    DrawTextA(dc, text.c_str(), -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    DeleteObject(font);

    // A thin accent rule under the title, fading out to the right.
    int width = client.right - client.left;
    for (int x = 0; x < width; ++x) {
        // Goes from 0 at the left to nearly 255 at the right, and guards against a zero width. For
        // width 200 at x = 100, fade is 127, so red moves from 90 to 90 + 165 * 127 / 255 = 172.
        int fade = 255 * x / (width > 0 ? width : 1);
        COLORREF base = kCaptionRule;
        COLORREF colour = RGB(GetRValue(base) + (255 - GetRValue(base)) * fade / 255,
                              GetGValue(base) + (255 - GetGValue(base)) * fade / 255,
                              GetBValue(base) + (255 - GetBValue(base)) * fade / 255);
        SetPixel(dc, x, client.bottom - 1, colour);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK CaptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintCaption(window);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased; PaintCaption fills it, which avoids flicker.
            return 1;
        case WM_SETTEXT: {
            // The default handler stores the new text first, then the control is repainted to show
            // it.
            LRESULT result = DefWindowProcA(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return result;
        }
        case WM_NCHITTEST:
            // Mouse input passes to the window beneath, so the title never takes clicks.
            return HTTRANSPARENT;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- COOLURL ----

// Per-window state, kept in the window's extra bytes.
enum UrlSlot { kUrlHover = 0 };

// "caption&target": the caption is everything before the first '&'. Without '&' the whole text is
// both the caption and the target.
void SplitUrlText(const std::string& text, std::string* caption, std::string* target) {
    // "Help&help.html" shows "Help" and opens "help.html". "Help&" has an empty target, so
    // OpenTarget does nothing.
    size_t amp = text.find('&');
    if (amp == std::string::npos) {
        *caption = text;
        *target = text;
    } else {
        *caption = text.substr(0, amp);
        *target = text.substr(amp + 1);
    }
}

void OpenTarget(HWND window) {
    std::string caption, target;
    SplitUrlText(WindowText(window), &caption, &target);
    if (!target.empty()) {
        // The shell opens the target with its default handler, with the dialog as owner of any
        // window it shows.
        ShellExecuteA(GetParent(window), "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

void PaintUrl(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, ParentBackground(window, dc));

    std::string caption, target;
    SplitUrlText(WindowText(window), &caption, &target);
    bool hover = GetWindowLongPtrA(window, kUrlHover) != 0;
    HFONT font = DerivedFont(window, 100, FW_NORMAL, TRUE);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, hover ? kLinkHover : kLinkText);
    RECT textRect = client;
    DrawTextA(dc, caption.c_str(), -1, &textRect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    // Only the focused link gets a focus rectangle. DT_CALCRECT measures the caption without
    // drawing, and the result is clipped to the control.
    if (GetFocus() == window) {
        RECT measure = client;
        DrawTextA(dc, caption.c_str(), -1, &measure, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        IntersectRect(&measure, &measure, &client);
        DrawFocusRect(dc, &measure);
    }
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(window, &paint);
}

void SetHover(HWND window, bool hover) {
    // Nothing changes while hover stays the same. Each mouse move therefore neither repaints nor
    // re-arms tracking.
    if ((GetWindowLongPtrA(window, kUrlHover) != 0) == hover)
        return;
    SetWindowLongPtrA(window, kUrlHover, hover ? 1 : 0);
    if (hover) {
        // TME_LEAVE asks for a single WM_MOUSELEAVE. It is re-armed whenever hover starts again
        // after a leave.
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
    }
    InvalidateRect(window, nullptr, TRUE);
}

LRESULT CALLBACK UrlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintUrl(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETCURSOR:
            SetCursor(LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        case WM_MOUSEMOVE:
            SetHover(window, true);
            return 0;
        case WM_MOUSELEAVE:
            SetHover(window, false);
            return 0;
        case WM_LBUTTONDOWN:
            // Focus lets the keyboard reach the link and shows its focus rectangle. Capture makes
            // sure the button-up arrives even outside the control.
            SetFocus(window);
            SetCapture(window);
            return 0;
        case WM_LBUTTONUP: {
            // A release without this control's capture, such as one from a press elsewhere, is
            // ignored.
            if (GetCapture() != window)
                return 0;
            ReleaseCapture();
            RECT client;
            GetClientRect(window, &client);
            // Coordinates are signed because a captured mouse can be left of or above the control.
            // Releasing outside cancels the click.
            POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            if (PtInRect(&client, at))
                OpenTarget(window);
            return 0;
        }
        case WM_GETDLGCODE:
            // Take Enter and Space ourselves; the dialog keeps Tab and the arrows.
            if (lParam && (((MSG*)lParam)->wParam == VK_RETURN || ((MSG*)lParam)->wParam == VK_SPACE)) {
                return DLGC_WANTMESSAGE;
            }
            return DLGC_BUTTON;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_SPACE) {
                OpenTarget(window);
                return 0;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Repaints so the focus rectangle appears or disappears.
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_SETTEXT: {
            LRESULT result = DefWindowProcA(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return result;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

ATOM RegisterControl(HINSTANCE instance, const char* name, WNDPROC procedure, int extraBytes) {
    WNDCLASSA wc = {};
    // Horizontal and vertical redraw repaint the whole control on resize, since the ellipsis and
    // the fading rule depend on width. No class background brush is set, because painting fills
    // the background.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_PARENTDC;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

}  // namespace

extern "C" IMAGE_API ATOM __cdecl RegisterCoolCaption(HINSTANCE instance) {
    return RegisterControl(instance, kCaptionClass, CaptionProc, 0);
}

extern "C" IMAGE_API ATOM __cdecl RegisterCoolURL(HINSTANCE instance) {
    // One LONG_PTR of extra bytes holds the hover slot.
    return RegisterControl(instance, kUrlClass, UrlProc, sizeof(LONG_PTR));
}
