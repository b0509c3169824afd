// A test plug-in that reports how the host loaded it. Copies of one build under different file
// names act as different effects: the title is "Probe <name>", and a name that contains
// "preselect" asks to be selected first. Its page is a plain page with Back, Next and Cancel.
//
// InitPlugin writes "<name>.txt" beside the DLL with one "key=value" line per observation, and its
// page writes "<name>.page.txt" with what the host holds when the page opens.
#include <stdio.h>
#include <string.h>

#include <string>

#include "page_ids.h"
#include "plugin_contract.h"

namespace {

HostContext *host = nullptr;
PluginDescriptor *descriptor = nullptr;
std::string title;

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

std::string BaseName(const std::string &path) {
    std::string name = path.substr(path.find_last_of('\\') + 1);
    return name.substr(0, name.find_last_of('.'));
}

HMODULE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnModule), &module);
    return module;
}

void Report(HostContext *context, HMODULE module) {
    std::string path = ModulePath(module);
    std::string reportPath = path.substr(0, path.find_last_of('.')) + ".txt";
    char className[64] = {};
    GetClassNameA(context->mainWindow, className, sizeof className);
    char currentDirectory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, currentDirectory);
    FILE *file = fopen(reportPath.c_str(), "wb");
    if (!file) return;
    fprintf(file, "mainWindowIsWindow=%d\n", IsWindow(context->mainWindow) ? 1 : 0);
    fprintf(file, "mainWindowClass=%s\n", className);
    fprintf(file, "moduleMatches=%d\n", module == OwnModule() ? 1 : 0);
    fprintf(file, "backgroundIsNull=%d\n", context->background == nullptr ? 1 : 0);
    fprintf(file, "currentDirectory=%s\n", currentDirectory);
    fclose(file);
}

std::string ownPath;

void ReportPage() {
    SIZE background = {0, 0};
    if (host->background) GetBitmapDimensionEx(host->background->bitmap, &background);
    FILE *file = fopen((ownPath.substr(0, ownPath.find_last_of('.')) + ".page.txt").c_str(), "wb");
    if (!file) return;
    fprintf(file, "movieSize=%dx%d\n", (int)host->movieSize[0], (int)host->movieSize[1]);
    fprintf(file, "background=%dx%d\n", (int)background.cx, (int)background.cy);
    fprintf(file, "pluginIsMine=%d\n", host->plugin == descriptor ? 1 : 0);
    fclose(file);
}

INT_PTR CALLBACK ProbePageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(page, IDC_CAPTION, title.c_str());
        ReportPage();
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    UINT wizardMessage = 0;
    switch (LOWORD(wParam)) {
        case IDC_BACK: wizardMessage = WM_WIZARD_BACK; break;
        case IDC_NEXT: wizardMessage = WM_WIZARD_NEXT; break;
        case IDC_CANCEL: wizardMessage = WM_WIZARD_CANCEL; break;
        default: return TRUE;
    }
    PostMessageA(host->mainWindow, wizardMessage, 0, 0);
    DestroyWindow(page);
    return TRUE;
}

DWORD WINAPI BuildNothing(LPVOID) {
    return 0;
}

}  // namespace

extern "C" __declspec(dllexport) PluginDescriptor *__cdecl InitPlugin(HostContext *context, HMODULE module) {
    host = context;
    ownPath = ModulePath(module);
    Report(context, module);
    std::string name = BaseName(ModulePath(module));
    title = "Probe " + name;
    descriptor = static_cast<PluginDescriptor *>(calloc(1, sizeof(PluginDescriptor)));
    descriptor->title = title.c_str();
    descriptor->description = "A plug-in that reports how it was loaded.";
    descriptor->pageDialogId = IDD_PLUGIN_PAGE;
    descriptor->pageDialogProc = ProbePageProc;
    descriptor->preselect = name.find("preselect") != std::string::npos ? 1 : 0;
    descriptor->buildMovie = BuildNothing;
    RegisterCoolCaption(module);
    return descriptor;
}
