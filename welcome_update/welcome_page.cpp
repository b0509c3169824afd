#include "welcome_page.h"

#include <string>

#include "pages/page_navigation.h"
#include "recovery.h"
#include "update_client.h"
#include "velmo_ids.h"
#include "win32/directories.h"

namespace {

const COLORREF kPageColour = RGB(255, 255, 255);
HBRUSH whiteBrush = nullptr;  // lives from the page's opening to its closing

// What the last update did, as the updater or this start's recovery left it.
void ShowUpdateResult(HWND page) {
    std::string directory;
    if (!vm::win32::ProgramDirectory(directory))
        return;
    const std::string result = TakeUpdateResult(directory);
    if (!result.empty())
        SetDlgItemTextA(page, IDC_UPDATE_STATUS, result.c_str());
}

void OnInitDialog(HWND page) {
    whiteBrush = CreateSolidBrush(kPageColour);
    OpenUpdateClient();
    ShowUpdateResult(page);
}

void Leave(HWND page, UINT message) {
    CloseUpdateClient();
    LeavePage(page, message);
    DeleteObject(whiteBrush);
    whiteBrush = nullptr;
}

// Check and Update wait while a job runs; Next and Cancel never do.
void EnableUpdateButtons(HWND page, bool enable) {
    EnableWindow(GetDlgItem(page, IDC_CHECK_UPDATES), enable);
    EnableWindow(GetDlgItem(page, IDC_UPDATE), enable && UpdateCount() > 0);
}

void Start(HWND page, bool (*start)(HWND)) {
    EnableUpdateButtons(page, false);
    if (!start(page))
        EnableUpdateButtons(page, true);
}

void ShowStatus(HWND page, const std::string& text) {
    HWND box = GetDlgItem(page, IDC_UPDATE_STATUS);
    SetWindowTextA(box, text.c_str());
    UpdateWindow(box);
}

// A finished download hands over to the updater and quits; a failed one keeps the page.
void OnJobDone(HWND page, bool downloaded) {
    const int result = FinishUpdateJob();
    if (downloaded && result == 0) {
        StartUpdater();
        Leave(page, WM_WIZARD_CANCEL);
        return;
    }
    EnableUpdateButtons(page, true);
    ShowStatus(page, UpdateOutcomeText());
}

bool downloading = false;  // what the running job is

void OnCommand(HWND page, int id) {
    switch (id) {
        case IDC_CHECK_UPDATES:
            downloading = false;
            Start(page, StartCheck);
            break;
        case IDC_UPDATE:
            downloading = true;
            Start(page, StartDownload);
            break;
        case IDC_NEXT:
            Leave(page, WM_WIZARD_NEXT);
            break;
        case IDC_CANCEL:
            Leave(page, WM_WIZARD_CANCEL);
            break;
    }
}

// Static texts and the read-only status box are drawn on the white page.
INT_PTR OnCtlColorStatic(HDC dc) {
    SetBkColor(dc, kPageColour);
    return reinterpret_cast<INT_PTR>(whiteBrush);
}

}  // namespace

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(page);
            return TRUE;
        case WM_CTLCOLORSTATIC:
            return OnCtlColorStatic(reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam));
            return TRUE;
        case WM_UPDATE_PROGRESS:
            ShowStatus(page, UpdateProgressText());
            return TRUE;
        case WM_UPDATE_DONE:
            OnJobDone(page, downloading);
            return TRUE;
        case WM_DESTROY:
            StopUpdateJob();  // a page closed with its window: its transfer ends with it
            return FALSE;
    }
    return FALSE;
}
