// Video Effect page: the list of effects and their live preview.
#include "page_navigation.h"
#include "pages.h"
#include "shell/host.h"
#include "shell/page_table.h"
#include "shell/plugin_loader.h"
#include "velmo_ids.h"

namespace {

const UINT_PTR kStartTimer = 1;

int selectedIndex = -1;   // into pluginList; survives the page
bool pageActive = false;  // commands are ignored outside the visit

// The last plug-in that asks to be preselected, else the first.
int DefaultSelection() {
    int chosen = 0;
    for (int i = 0; i < pluginCount; ++i) {
        if (pluginList[i].descriptor->preselect) chosen = i;
    }
    return chosen;
}

void FillEffectList(HWND page) {
    HWND list = GetDlgItem(page, IDC_EFFECT_LIST);
    for (int i = 0; i < pluginCount; ++i) {
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pluginList[i].descriptor->title));
    }
}

void ShowSelection(HWND page) {
    SendDlgItemMessageA(page, IDC_EFFECT_LIST, CB_SETCURSEL, selectedIndex, 0);
    SetDlgItemTextA(page, IDC_EFFECT_DESCRIPTION, pluginList[selectedIndex].descriptor->description);
}

void OnInitDialog(HWND page) {
    FillEffectList(page);
    if (selectedIndex == -1) selectedIndex = DefaultSelection();
    ShowSelection(page);
    pageActive = true;
    // The first selection runs once the page is on screen, by the same road as a user's choice.
    SetTimer(page, kStartTimer, 1, nullptr);
}

void OnTimer(HWND page) {
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_EFFECT_LIST, CBN_SELCHANGE), 0);
    KillTimer(page, kStartTimer);
}

void OnSelectionChange(HWND page) {
    int index = (int)SendDlgItemMessageA(page, IDC_EFFECT_LIST, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= pluginCount) return;
    selectedIndex = index;
    PluginDescriptor *descriptor = pluginList[index].descriptor;
    SetDlgItemTextA(page, IDC_EFFECT_DESCRIPTION, descriptor->description);
    SetPluginPage(pluginList[index].module, descriptor->pageDialogId, descriptor->pageDialogProc);
    hostContext->plugin = descriptor;
}

void Leave(HWND page, UINT message) {
    pageActive = false;
    LeavePage(page, message);
}

void OnCommand(HWND page, int id, int code) {
    if (!pageActive) return;
    switch (id) {
        case IDC_EFFECT_LIST:
            if (code == CBN_SELCHANGE) OnSelectionChange(page);
            break;
        case IDC_BACK:
        case IDC_NEXT:
        case IDC_CANCEL:
            Leave(page, NavigationMessage(id));
            break;
    }
}

}  // namespace

INT_PTR CALLBACK EffectPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(page);
            return TRUE;
        case WM_TIMER:
            if (wParam == kStartTimer) OnTimer(page);
            return TRUE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
