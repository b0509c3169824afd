/*
 * Starts velmo.exe in a directory the tests lay out and works its windows from outside by polling.
 * ProgramDir builds and reads that directory, Program owns the started process handle, and Wizard
 * adds page lookups on top: each query first finds the process's main window by class, then its
 * visible dialog child, then a control by id. Nothing is cached, so every call sees the screen as
 * it is at that moment. Actions that may open a modal box are posted, or sent with time-outs, so
 * the driver never stays blocked on the wizard.
 */
#include "wizard_driver.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "win32/directories.h"
#include "win32/file_search.h"
#include "win32/shared_names.h"

namespace driver {

namespace {

const int kPollMs = 20;
// The id of the caption control whose text is a page's title.
const int kCaptionId = 1034;

// Build paths may use forward slashes; the Win32 calls here get backslashes.
std::string Windows(std::string path) {
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

// Only reports the failure; the test goes on.
void CopyOrFail(const std::string& from, const std::string& to) {
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) {
        fprintf(stderr, "driver: cannot copy %s to %s\n", from.c_str(), to.c_str());
    }
}

struct FindContext {
    DWORD processId;
    std::function<bool(HWND)> match;
    HWND found;
};

// EnumWindows callback: returning FALSE stops the enumeration at the first window of the process
// that matches.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM lParam) {
    auto* context = reinterpret_cast<FindContext*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == context->processId && context->match(window)) {
        context->found = window;
        return FALSE;
    }
    return TRUE;
}

// The first matching top-level window of the process, or null when none matches.
HWND FindTopLevel(DWORD processId, const std::function<bool(HWND)>& match) {
    FindContext context = {processId, match, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&context));
    return context.found;
}

}  // namespace

// The condition is tested before the clock, so a time-out of 0 still checks once; the unsigned
// tick difference stays right across a tick-count wrap.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if ((int)(GetTickCount() - start) >= timeoutMs)
            return false;
        Sleep(kPollMs);
    }
}

std::string TempDirectory() {
    std::string directory;
    // On failure the result is empty.
    if (!vm::win32::TempDirectory(directory))
        fprintf(stderr, "driver: no temporary folder\n");
    return directory;
}

const char kVelmoOverrides[] = "Software\\Wine\\AppDefaults\\velmo.exe\\DllOverrides";

ScopedDllOverride::ScopedDllOverride(const char* dll, const char* how) : dll_(dll) {
    HKEY key;
    // When the key cannot be created nothing is set, and the destructor then finds nothing to
    // remove.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kVelmoOverrides, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)) {
        return;
    }
    // The length includes the terminating null, as REG_SZ expects.
    RegSetValueExA(key, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(how), (DWORD)strlen(how) + 1);
    RegCloseKey(key);
}

ScopedDllOverride::~ScopedDllOverride() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kVelmoOverrides, 0, KEY_SET_VALUE, &key))
        return;
    // Removes only this value and leaves any other overrides in place.
    RegDeleteValueA(key, dll_.c_str());
    RegCloseKey(key);
}

std::string DistDirectory() {
    return Windows(VM_DIST_DIR) + "\\";
}

std::string TestPluginPath(const char* name) {
    return Windows(VM_TEST_PLUGIN_DIR) + "\\" + name;
}

// Creates the root on every call; the failure when it already exists is ignored.
std::string WorkDirectory() {
    std::string root = Windows(VM_TEST_WORK_DIR);
    CreateDirectoryA(root.c_str(), nullptr);
    return root + "\\";
}

void RemoveTree(const std::string& path) {
    // Depth-first: a folder's contents are removed before the folder itself.
    for (vm::win32::FileSearch entry(path + "\\*"); entry.found(); entry.Next()) {
        // "." and ".." would make the walk recurse into the folder itself and its parent.
        if (entry.isDotEntry())
            continue;
        const std::string child = path + "\\" + entry.name();
        if (entry.isFolder()) {
            RemoveTree(child);
        } else {
            // Clears attributes such as read-only, which would make DeleteFileA fail.
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(child.c_str());
        }
    }
    RemoveDirectoryA(path.c_str());
}

std::string WindowText(HWND window) {
    char text[4096] = {};
    DWORD_PTR result = 0;
    // Limited to 5 seconds and abandoned on a hung window, so a stuck wizard cannot block the
    // driver; on failure the zeroed buffer yields "". Texts longer than 4095 characters are cut.
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &result);
    return text;
}

std::string ClassName(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// ---- ProgramDir ----

ProgramDir ProgramDir::Fresh(const std::string& name) {
    // Leftovers from an earlier run of the same test are removed first, so the directory holds
    // only the shipped files and an empty Plugins.
    std::string path = WorkDirectory() + name;
    RemoveTree(path);
    CreateDirectoryA(path.c_str(), nullptr);
    ProgramDir dir(path + "\\");
    for (const char* file : {"velmo.exe", "image.dll", "version"}) {
        CopyOrFail(DistDirectory() + file, dir.path() + file);
    }
    dir.MakeDirectory("Plugins");
    return dir;
}

ProgramDir ProgramDir::Existing(const std::string& path) {
    // "C:\App" becomes "C:\App\"; an empty path stays empty.
    return ProgramDir(path.empty() || path.back() == '\\' ? path : path + "\\");
}

void ProgramDir::AddPlugin(const std::string& dllPath, const std::string& asName) const {
    // Takes the name after the last backslash; with no backslash find_last_of gives npos, npos + 1
    // wraps to 0, and the whole path is used.
    std::string name = asName.empty() ? dllPath.substr(dllPath.find_last_of('\\') + 1) : asName;
    CopyOrFail(dllPath, PluginsPath() + "\\" + name);
}

void ProgramDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    // Does nothing when the file cannot be opened.
    FILE* file = fopen((path_ + relative).c_str(), "wb");
    if (!file)
        return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

std::string ProgramDir::ReadFile(const std::string& relative) const {
    std::string bytes;
    FILE* file = fopen((path_ + relative).c_str(), "rb");
    // A missing file reads as empty.
    if (!file)
        return bytes;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    fclose(file);
    return bytes;
}

bool ProgramDir::Exists(const std::string& relative) const {
    // True for folders as well as files.
    return GetFileAttributesA((path_ + relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ProgramDir::MakeDirectory(const std::string& relative) const {
    CreateDirectoryA((path_ + relative).c_str(), nullptr);
}

// ---- MessageBoxView ----

void MessageBoxView::Press(int buttonId) const {
    HWND button = GetDlgItem(window, buttonId);
    // The dialog gets the same notification a pressed button sends; it is posted, so the driver
    // does not wait for the dialog to act on it.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// ---- Program ----

Program::Program(const ProgramDir& dir, const std::string& program, const std::string& arguments) {
    // Quoted, so a program directory with spaces stays one argument.
    std::string commandLine = "\"" + dir.path() + program + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    // CreateProcessA may write into its command line, so it gets a writable copy.
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION info = {};
    if (CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.path().c_str(), &startup,
                       &info)) {
        // The thread handle is not needed; the process handle is kept for waits and exit codes.
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
    } else {
        // process_ stays null, and every method then acts as if the process had ended.
        fprintf(stderr, "driver: cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
    }
}

Program::~Program() {
    if (!process_)
        return;
    if (IsRunning()) {
        TerminateProcess(process_, 1);
        // Bounded to 10 s, so a process that will not end cannot hang the run.
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
}

bool Program::IsRunning() const {
    // A zero wait times out only while the process is still alive.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

DWORD Program::WaitForExit(int timeoutMs) const {
    if (!process_)
        return STILL_ACTIVE;
    // The exit code is read whether or not the wait timed out; a live process reports
    // STILL_ACTIVE.
    WaitForSingleObject(process_, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

bool Program::Kill() const {
    if (!IsRunning() || !TerminateProcess(process_, 1))
        return false;
    WaitForSingleObject(process_, 10000);
    return true;
}

// ---- Wizard ----

HWND Wizard::MainWindow(int timeoutMs) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            found = FindTopLevel(processId(), [](HWND w) { return ClassName(w) == vm::win32::kMainWindowClass; });
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

HWND Wizard::Page() const {
    // A time-out of 0 gives one look with no waiting.
    HWND main = MainWindow(0);
    if (!main)
        return nullptr;
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // "#32770" is the system dialog class; the first visible dialog child is taken as the page
        // on screen.
        if (ClassName(child) == "#32770" && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

std::string Wizard::PageTitle() const {
    HWND page = Page();
    return page ? WindowText(GetDlgItem(page, kCaptionId)) : std::string();
}

HWND Wizard::WaitForPage(const std::string& title, int timeoutMs) const {
    HWND page = nullptr;
    WaitUntil(
        [&] {
            page = Page();
            return page && WindowText(GetDlgItem(page, kCaptionId)) == title;
        },
        timeoutMs);
    // Checked again after the wait, so a page that never reached the title in time gives null.
    return page && WindowText(GetDlgItem(page, kCaptionId)) == title ? page : nullptr;
}

HWND Wizard::Control(int id) const {
    HWND page = Page();
    return page ? GetDlgItem(page, id) : nullptr;
}

int Wizard::FocusedId() const {
    HWND page = Page();
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // Focus belongs to a GUI thread, so it is read from the thread of the page in the other
    // process.
    if (!page || !GetGUIThreadInfo(GetWindowThreadProcessId(page, nullptr), &info) || !info.hwndFocus)
        return 0;
    // Only direct children of the page count; focus anywhere else gives 0.
    return GetParent(info.hwndFocus) == page ? GetDlgCtrlID(info.hwndFocus) : 0;
}

std::string Wizard::Text(int id) const {
    HWND control = Control(id);
    return control ? WindowText(control) : std::string();
}

void Wizard::SetText(int id, const std::string& text) const {
    HWND control = Control(id);
    if (!control)
        return;
    // Not a plain send: a change can open a modal box, and the driver must stay free to answer it.
    // A send that times out before the wizard took it in is withdrawn (a busy machine), so it is
    // sent again; one that was taken in has set the text, even while its box is still open.
    for (int attempt = 0; attempt < 5; ++attempt) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 1000,
                                &result)) {
            return;
        }
        // Each attempt waits up to 2 s for the text to show; after five failed attempts the call
        // returns without any sign.
        if (WaitUntil([&] { return WindowText(control) == text; }, 2000))
            return;
    }
}

bool Wizard::IsEnabled(int id) const {
    HWND control = Control(id);
    return control && IsWindowEnabled(control);
}

bool Wizard::IsVisible(int id) const {
    HWND control = Control(id);
    return control && IsWindowVisible(control);
}

bool Wizard::IsChecked(int id) const {
    HWND control = Control(id);
    // Only BST_CHECKED counts; an indeterminate box reads as false.
    return control && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Wizard::Click(int id) const {
    HWND control = Control(id);
    if (!control || !IsWindowEnabled(control) || !IsWindowVisible(control))
        return false;
    // Posted, not sent: a click that opens a modal box must not block the driver.
    PostMessageA(control, BM_CLICK, 0, 0);
    return true;
}

bool Wizard::ChoosePicture(const std::string& path) const {
    SetText(1004, path);  // the picture path box
    // 1002 is the Next button, which turns enabled once the picture has loaded.
    return WaitUntil([&] { return Text(1004) == path && IsEnabled(1002); });
}

MessageBoxView Program::WaitForMessageBox(const std::string& caption, int timeoutMs) const {
    MessageBoxView view;
    WaitUntil(
        [&] {
            view.window = FindTopLevel(processId(), [&](HWND w) {
                // Any visible top-level dialog of the process matches, not only message boxes; an
                // empty caption accepts the first one found.
                return ClassName(w) == "#32770" && IsWindowVisible(w) && (caption.empty() || WindowText(w) == caption);
            });
            return view.window != nullptr;
        },
        timeoutMs);
    if (view.window) {
        view.caption = WindowText(view.window);
        // The message body is read from the box's control 0xFFFF.
        view.text = WindowText(GetDlgItem(view.window, 0xFFFF));
    }
    return view;
}

}  // namespace driver

namespace driver {

bool Wizard::AnswerFileDialog(const std::string& caption, const std::string& path) const {
    MessageBoxView dialog = WaitForMessageBox(caption);
    if (!dialog)
        return false;
    // The file name box: a combo box (explorer style) or a plain edit box (old style).
    HWND name = GetDlgItem(dialog.window, 1148);
    if (!name)
        name = GetDlgItem(dialog.window, 1152);
    if (!name)
        return false;
    // Sent, not posted, so the name is in place before OK is pressed.
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    dialog.Press(IDOK);
    return true;
}

// Unlike Program, it waits inline and closes both handles itself; the child gets the driver's own
// working directory.
DWORD RunConsoleProgram(const std::string& commandLine) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    // &line[0] gives CreateProcessA the writable buffer it needs.
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    // Waits at most two minutes; a process still running then is left running, and its exit code
    // is read as it stands.
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

}  // namespace driver
