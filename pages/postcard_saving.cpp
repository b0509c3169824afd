// How the Postcard page looks while a save in another format runs, and what it shows when the
// save ends or is stopped.
#include "postcard_actions.h"

#include <commctrl.h>
#include <stdio.h>
#include <wchar.h>

#include "velmo_ids.h"
#include "win32/whole_file.h"

namespace {

const UINT_PTR kSaveTimer = 0x5A7E;
const UINT kSaveTickMs = 100;
const wchar_t* savingName = L"";

const int kActions[] = {IDC_VIEW, IDC_SAVE, IDC_SEND};

// The Build button stands in for Cancel while a save runs; the build itself stays done.
void ShowSaveEnded(HWND page, const char* status) {
    KillTimer(page, kSaveTimer);
    SetDlgItemTextA(page, IDC_BUILD, "&Build");
    EnableWindow(GetDlgItem(page, IDC_BUILD), FALSE);
    for (int id : kActions)
        EnableWindow(GetDlgItem(page, id), TRUE);
    SetDlgItemTextA(page, IDC_BUILD_STATUS, status);
}

void ShowPercent(HWND page) {
    HWND bar = GetDlgItem(page, IDC_PROGRESS);
    const LRESULT total = SendMessageA(bar, PBM_GETRANGE, FALSE, 0);
    const LRESULT done = SendMessageA(bar, PBM_GETPOS, 0, 0);
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    // Wide, so the ellipsis is one whatever the program's code page.
    wchar_t text[64];
    swprintf(text, sizeof text / sizeof text[0], L"Saving %ls\u2026 %d %%", savingName, percent);
    SetDlgItemTextW(page, IDC_BUILD_STATUS, text);
}

void ShowSaved(HWND page, const std::string& path) {
    uint64_t size = 0;
    vm::win32::FileSize(path, size);
    char text[64];
    snprintf(text, sizeof text, "Saved! File size: %dK", static_cast<int>(size / 1024));
    ShowSaveEnded(page, text);
}

}  // namespace

void ShowSaving(HWND page, int32_t format) {
    savingName = format == POSTCARD_GIF ? L"GIF" : L"WebP";
    for (int id : kActions)
        EnableWindow(GetDlgItem(page, id), FALSE);
    HWND bar = GetDlgItem(page, IDC_PROGRESS);
    SendMessageA(bar, PBM_SETRANGE32, 0, 1);
    SendMessageA(bar, PBM_SETPOS, 0, 0);
    SetDlgItemTextA(page, IDC_BUILD, "Cancel");
    EnableWindow(GetDlgItem(page, IDC_BUILD), TRUE);
    ShowPercent(page);
    SetTimer(page, kSaveTimer, kSaveTickMs, nullptr);
}

std::string SaveTick(HWND page) {
    if (!ExportRunning()) {
        KillTimer(page, kSaveTimer);
        return "";
    }
    if (!ExportEnded()) {
        ShowPercent(page);
        return "";
    }
    const std::string path = ExportPath();
    if (!FinishExport()) {
        ShowSaveEnded(page, "The postcard could not be saved.");
        ReportSaveFailure(page, path);
        return "";
    }
    ShowSaved(page, path);
    return path;
}

void CancelSave(HWND page) {
    // A stop that comes after the file took its place keeps it: the user's old file is gone by
    // then, and throwing the finished one away would leave neither.
    if (StopExport())
        ShowSaved(page, ExportPath());
    else
        ShowSaveEnded(page, "Saving stopped: no file was written.");
}
