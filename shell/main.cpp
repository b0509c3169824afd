// velmo.exe: start-up, the message loop and the end of the wizard.
#include "host.h"

#include <commctrl.h>
#include <stdlib.h>

#include <string>

#include "main_window.h"
#include "page_table.h"
#include "plugin_loader.h"
#include "recovery.h"
#include "win32/directories.h"
#include "win32/handle.h"
#include "win32/shared_names.h"

HINSTANCE programInstance = nullptr;
HostContext* hostContext = nullptr;
LPMAPISENDMAIL mapiSendMail = nullptr;

namespace {

// The text of "version" exactly as stored (at most 99 bytes, no trimming), or "0".
std::string ReadVersionText(const std::string& programDirectory) {
    char text[100] = {};
    vm::win32::Handle file(CreateFileA((programDirectory + "version").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return "0";
    DWORD read = 0;
    // Reading one byte less than the zero-filled buffer keeps its last byte zero, so a 150-byte
    // file yields its first 99 bytes, still terminated.
    ReadFile(file.get(), text, sizeof text - 1, &read, nullptr);
    return text;
}

void InitControls() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void LoadMapi() {
    // The library is never freed, so the MAPISendMail pointer stays usable until exit; if either
    // lookup fails, mapiSendMail stays null.
    HMODULE mapi = LoadLibraryA("mapi32.dll");
    if (mapi)
        mapiSendMail = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(mapi, "MAPISendMail"));
}

void RunMessageLoop() {
    MSG message;
    // GetMessageA returns 0 for WM_QUIT and -1 on failure, and both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // The page is a modeless dialog, so IsDialogMessageA is what gives it Tab, Esc and Alt
        // keys; IsWindow skips a page already destroyed.
        if (IsWindow(currentPageWindow) && IsDialogMessageA(currentPageWindow, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Everything between taking and releasing the single-instance mutex.
void RunWizard(int showCommand) {
    InitControls();
    if (!RegisterWindowClasses(programInstance))
        return;
    RegisterCoolCaption(programInstance);
    RegisterCoolURL(programInstance);

    std::string directory;
    if (!vm::win32::ProgramDirectory(directory)) {
        MessageBoxA(nullptr, "Can't determine the program's folder.", "Error", MB_OK | MB_ICONERROR);
        return;
    }
    std::string title = "Vellumora v" + ReadVersionText(directory);
    // calloc zero-fills the shared host context, so any field not yet set reads as null; it is
    // kept until exit.
    hostContext = static_cast<HostContext*>(calloc(1, sizeof(HostContext)));
    if (!hostContext)
        return;
    hostContext->mainWindow = CreateMainWindow(programInstance, title.c_str());
    if (!hostContext->mainWindow)
        return;

    std::string pluginsDirectory = directory + "Plugins";
    LoadPlugins(pluginsDirectory.c_str(), hostContext);
    // The message names the folder that was searched; returning here leaves the main window
    // unshown and the message loop is never run.
    if (pluginCount == 0) {
        MessageBoxA(nullptr, pluginsDirectory.c_str(), "No plugins found in:", MB_OK);
        return;
    }

    // The page is made hidden, the main window is sized around it, and only then are both shown,
    // so the window never appears at its zero size; focus comes last because a hidden page does
    // not take it.
    currentPage = kWelcomeRow;
    HWND page = CreateCurrentPage();
    FitMainWindowToPage(hostContext->mainWindow, page);
    ShowWindow(page, SW_SHOW);
    UpdateWindow(hostContext->mainWindow);
    ShowWindow(hostContext->mainWindow, showCommand);
    UpdateWindow(hostContext->mainWindow);
    FocusPage(page);

    LoadMapi();
    RunMessageLoop();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // The mutex is created already owned; a second instance opens the existing one, sees
    // ERROR_ALREADY_EXISTS and leaves without a word.
    vm::win32::Handle mutex(CreateMutexA(nullptr, TRUE, vm::win32::kWizardMutex));
    if (!mutex.valid() || GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    programInstance = instance;
    // An update the updater could not end (killed, or the machine went down) is finished or undone
    // before any program file is used.
    std::string directory;
    if (vm::win32::ProgramDirectory(directory))
        RecoverUpdate(directory);
    RunWizard(showCommand);
    ReleaseMutex(mutex.get());
    return 0;
}
