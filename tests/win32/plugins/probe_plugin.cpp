// A test plug-in that reports how the host loaded it. Copies of one build under different file
// names act as different effects: the title is "Probe <name>", a name that contains "preselect"
// asks to be selected first, one with "nopreview" has no preview, one with "cycle" reports a
// 3-frame cycle, one with "fast" shows its frames without delay, and one with "negdelay" reports a
// negative frame delay and loop pause. A name with "nullinit" makes InitPlugin return null, one
// with "nocaption" leaves out its page's caption class, so the page cannot be made, and one with
// "enddialog" closes its page with EndDialog instead of destroying it. Its page is a plain page with Back, Next and
// Cancel.
//
// InitPlugin writes "<name>.txt" beside the DLL with one "key=value" line per observation, and its
// page writes "<name>.page.txt" with what the host holds when the page opens. The preview
// callbacks of every probe append one line per call to the shared "calls.txt", each starting with
// the probe's name, so a test sees the order of calls across plug-ins.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "page_ids.h"
#include "plugin_contract.h"
#include "win32/directories.h"

#include <commctrl.h>

namespace {

HostContext* host = nullptr;
PluginDescriptor* descriptor = nullptr;
std::string title;

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

std::string BaseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('\\') + 1);
    return name.substr(0, name.find_last_of('.'));
}

HMODULE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnModule), &module);
    return module;
}

void Report(HostContext* context, HMODULE module) {
    std::string path = ModulePath(module);
    std::string reportPath = path.substr(0, path.find_last_of('.')) + ".txt";
    char className[64] = {};
    GetClassNameA(context->mainWindow, className, sizeof className);
    char currentDirectory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, currentDirectory);
    FILE* file = fopen(reportPath.c_str(), "wb");
    if (!file)
        return;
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
    if (host->background)
        GetBitmapDimensionEx(host->background->bitmap, &background);
    FILE* file = fopen((ownPath.substr(0, ownPath.find_last_of('.')) + ".page.txt").c_str(), "wb");
    if (!file)
        return;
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
    if (message != WM_COMMAND)
        return FALSE;
    UINT wizardMessage = 0;
    switch (LOWORD(wParam)) {
        case IDC_BACK:
            wizardMessage = WM_WIZARD_BACK;
            break;
        case IDC_NEXT:
            wizardMessage = WM_WIZARD_NEXT;
            break;
        case IDC_CANCEL:
            wizardMessage = WM_WIZARD_CANCEL;
            break;
        default:
            return TRUE;
    }
    PostMessageA(host->mainWindow, wizardMessage, 0, 0);
    if (title.find("enddialog") != std::string::npos) {
        EndDialog(page, 0);
    } else {
        DestroyWindow(page);
    }
    return TRUE;
}

// Writes a 2047-byte "vellumora.swf" in five steps, reporting progress like a real effect; a probe
// whose name has "slowbuild" keeps building until the host cancels. "<name>.build.txt" records the
// picture it was given and whether it was cancelled.
DWORD WINAPI ProbeBuild(LPVOID argument) {
    BuildJob* job = static_cast<BuildJob*>(argument);
    SIZE size = {0, 0};
    GetBitmapDimensionEx(job->picture->bitmap, &size);
    const int steps = 5;
    if (job->progressBar)
        PostMessageA(job->progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, steps - 1));
    bool slow = title.find("slowbuild") != std::string::npos;
    for (int i = 0; i < steps; ++i) {
        DWORD start = GetTickCount();
        while (slow && !job->cancel && GetTickCount() - start < 30000)
            Sleep(5);
        if (job->progressBar)
            PostMessageA(job->progressBar, PBM_SETPOS, i, 0);
    }
    std::string temp;
    FILE* movie = vm::win32::TempDirectory(temp) ? fopen((temp + "vellumora.swf").c_str(), "wb") : nullptr;
    if (movie) {
        std::string bytes(2047, 'x');
        fwrite(bytes.data(), 1, bytes.size(), movie);
        fclose(movie);
    }
    FILE* report = fopen((ownPath.substr(0, ownPath.find_last_of('.')) + ".build.txt").c_str(), "wb");
    if (report) {
        fprintf(report, "picture=%ldx%ld\nheader=%ldx%ld\ncancel=%d\n", size.cx, size.cy, job->picture->header->biWidth,
                job->picture->header->biHeight, (int)job->cancel);
        fclose(report);
    }
    if (!job->cancel)
        PostMessageA(job->pageWindow, WM_BUILD_DONE, 0, 0);
    return 0;
}

BMP* previewPicture = nullptr;

void LogCall(const char* format, ...) {
    FILE* file = fopen((ownPath.substr(0, ownPath.find_last_of('\\') + 1) + "calls.txt").c_str(), "ab");
    if (!file)
        return;
    fprintf(file, "%s ", BaseName(ownPath).c_str());
    va_list arguments;
    va_start(arguments, format);
    vfprintf(file, format, arguments);
    va_end(arguments);
    fputc('\n', file);
    fclose(file);
}

int __cdecl StartPreview(BMP* picture,
                         int32_t* frameCount,
                         int32_t* frameDelay,
                         int32_t* loopPause,
                         HWND progressBar,
                         HWND previewWindow,
                         HDRAWDIB) {
    previewPicture = picture;
    bool cycle = title.find("cycle") != std::string::npos;
    bool negative = title.find("negdelay") != std::string::npos;
    *frameCount = cycle || negative ? 3 : 0;
    if (frameDelay)
        *frameDelay = negative ? -1 : title.find("fast") != std::string::npos ? 0 : 10;
    *loopPause = negative ? -5 : cycle ? 300 : 0;
    RECT client = {0, 0, 0, 0};
    GetClientRect(previewWindow, &client);
    LogCall("start %ldx%ld window=%ldx%ld progressVisible=%d thread=%lu", picture->header->biWidth,
            picture->header->biHeight, client.right, client.bottom, IsWindowVisible(progressBar) ? 1 : 0,
            GetCurrentThreadId());
    return 0;
}

BMP* __cdecl NextPreviewFrame() {
    LogCall("next %lu %lu", GetCurrentThreadId(), GetTickCount());
    return previewPicture;
}

void __cdecl StopPreview() {
    LogCall("stop thread=%lu", GetCurrentThreadId());
    previewPicture = nullptr;
}

}  // namespace

extern "C" __declspec(dllexport) PluginDescriptor* __cdecl InitPlugin(HostContext* context, HMODULE module) {
    host = context;
    ownPath = ModulePath(module);
    Report(context, module);
    std::string name = BaseName(ModulePath(module));
    if (name.find("nullinit") != std::string::npos)
        return nullptr;
    title = "Probe " + name;
    descriptor = static_cast<PluginDescriptor*>(calloc(1, sizeof(PluginDescriptor)));
    descriptor->title = title.c_str();
    descriptor->description = "A plug-in that reports how it was loaded.";
    descriptor->pageDialogId = IDD_PLUGIN_PAGE;
    descriptor->pageDialogProc = ProbePageProc;
    descriptor->preselect = name.find("preselect") != std::string::npos ? 1 : 0;
    descriptor->buildMovie = ProbeBuild;
    if (name.find("nopreview") == std::string::npos) {
        descriptor->startPreview = StartPreview;
        descriptor->nextPreviewFrame = NextPreviewFrame;
        descriptor->stopPreview = StopPreview;
    }
    if (name.find("nocaption") == std::string::npos)
        RegisterCoolCaption(module);
    return descriptor;
}
