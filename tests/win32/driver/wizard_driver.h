// Drives the real velmo.exe from another process, the way a user would: it lays out a program
// directory, starts the wizard, finds its windows by class and control id, types, clicks, reads
// texts and answers message boxes. Runs under Wine inside a virtual display.
//
//   ProgramDir dir = ProgramDir::Fresh("navigation");
//   dir.AddPlugin(ProbePluginPath());
//   Wizard wizard(dir);
//   wizard.WaitForPage("Welcome to the Vellumora");
//   wizard.Click(IDC_NEXT);
//   wizard.WaitForPage("Background Image");
#ifndef VELLUMORA_TESTS_WIZARD_DRIVER_H
#define VELLUMORA_TESTS_WIZARD_DRIVER_H

#include <windows.h>

#include <functional>
#include <string>

namespace driver {

// Default patience for anything the wizard does on screen. Generous: Wine on a shared machine.
const int kTimeoutMs = 20000;

// Polls `condition` every 20 ms until it holds or `timeoutMs` passes.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs);

// The temporary folder the wizard writes its movie to (ends in a backslash).
std::string TempDirectory();

// While it lives, velmo.exe loads `dll` as `how` says: "native" takes a library from the program
// directory (such as a test's stand-in), "" disables it. Wine reads this per-program setting when a
// process starts.
class ScopedDllOverride {
   public:
    ScopedDllOverride(const char* dll, const char* how);
    ~ScopedDllOverride();

   private:
    std::string dll_;
};

// Built artefacts, as Windows paths.
std::string DistDirectory();                   // the program directory as it ships (velmo.exe, image.dll, ...)
std::string TestPluginPath(const char* name);  // a test plug-in DLL built beside the tests
std::string WorkDirectory();                   // the tests' own work folder (ends in a backslash)

// Deletes every file and folder under `path`, then the folder itself.
void RemoveTree(const std::string& path);

// A program directory of the test's making, emptied and filled anew for each test.
class ProgramDir {
   public:
    // A new directory named `name` under the tests' work folder, holding velmo.exe, image.dll and
    // "version" from the build, and an empty "Plugins" folder.
    static ProgramDir Fresh(const std::string& name);
    // A program directory laid out by someone else, such as an installer.
    static ProgramDir Existing(const std::string& path);

    const std::string& path() const { return path_; }  // ends in a backslash
    std::string PluginsPath() const { return path_ + "Plugins"; }

    // Copies a DLL into Plugins, under `asName` when given.
    void AddPlugin(const std::string& dllPath, const std::string& asName = "") const;
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    void MakeDirectory(const std::string& relative) const;

   private:
    explicit ProgramDir(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// A message box (or any top-level dialog) of the wizard's process.
struct MessageBoxView {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    explicit operator bool() const { return window != nullptr; }
    // Presses the button with this id (IDOK, IDYES, IDNO, ...).
    void Press(int buttonId) const;
};

// One running program of a program directory, started with `arguments` as its command line.
// Ends the process, if still running, when destroyed.
class Program {
   public:
    Program(const ProgramDir& dir, const std::string& program, const std::string& arguments);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD processId() const { return processId_; }
    bool IsRunning() const;
    // The exit code once the process has ended, or STILL_ACTIVE after `timeoutMs`.
    DWORD WaitForExit(int timeoutMs = kTimeoutMs) const;
    // Ends the process at once, as a crash or the task manager would; false when it had ended.
    bool Kill() const;

    // Waits for a top-level dialog of this process captioned `caption` (any caption when empty).
    MessageBoxView WaitForMessageBox(const std::string& caption = "", int timeoutMs = kTimeoutMs) const;

   private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

// One running velmo.exe.
class Wizard : public Program {
   public:
    explicit Wizard(const ProgramDir& dir, const std::string& arguments = "") : Program(dir, "velmo.exe", arguments) {}

    // The main window ("kardelmainwindowclass"), waiting for it to appear; null on time-out.
    HWND MainWindow(int timeoutMs = kTimeoutMs) const;
    // The page on screen: the visible dialog inside the main window.
    HWND Page() const;
    // Waits until the page on screen has this title (its caption control text); the page or null.
    HWND WaitForPage(const std::string& title, int timeoutMs = kTimeoutMs) const;
    // The title of the page on screen, or "" when there is none.
    std::string PageTitle() const;

    // Controls of the page on screen.
    HWND Control(int id) const;
    std::string Text(int id) const;
    void SetText(int id, const std::string& text) const;
    bool IsEnabled(int id) const;
    bool IsVisible(int id) const;
    bool IsChecked(int id) const;
    // The id of the control of the page on screen that has the keyboard focus; 0 when none has.
    int FocusedId() const;
    // Clicks a button as a user would; false (and nothing happens) when it is missing or disabled.
    bool Click(int id) const;
    // On the Background Image page: enters `path` and waits until the picture is loaded (Next
    // enabled); false when it does not load.
    bool ChoosePicture(const std::string& path) const;

    // Answers the system's open or save dialog captioned `caption` with `path`; false when no such
    // dialog appeared.
    bool AnswerFileDialog(const std::string& caption, const std::string& path) const;
};

// Runs a console program to its end (two minutes at most); its exit code, or 0xFFFFFFFF when it
// could not start or did not end.
DWORD RunConsoleProgram(const std::string& commandLine);

// Text of any window, also of another process (WM_GETTEXT crosses processes; GetWindowText does not).
std::string WindowText(HWND window);
std::string ClassName(HWND window);

}  // namespace driver

#endif
