// The installer and the portable zip, as a Windows user meets them: a silent per-user install lays
// out exactly the shipped program directory, its shortcut starts the wizard, the uninstaller takes
// everything away again, and the zip unpacked anywhere runs the wizard.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

#include "win32/file_search.h"
#include "win32/whole_file.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// The start of the welcome page's title, as WaitForPage is handed it.
const char kWelcome[] = "Welcome to the Vellumora";
// The per-user uninstall registration, under HKEY_CURRENT_USER, that the installer writes and the
// uninstaller removes.
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vellumora";

// Turns a Unix path from the build into a Wine path on drive Z:, e.g. "/tmp/a" becomes "Z:\tmp\a".
std::string Windows(std::string path) {
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return "Z:" + path;
}

const std::string kInstaller = Windows(VM_INSTALLER);
// The stage and unpacked-zip paths end with a backslash so relative names can be appended
// directly.
const std::string kStage = Windows(VM_PACKAGE_STAGE) + "\\";
const std::string kUnpackedZip = Windows(VM_UNPACKED_ZIP) + "\\Vellumora\\";

// Runs a command line and waits for its end; the exit code, or -1 when it did not start or end.
long RunAndWait(const std::string& commandLine, DWORD timeoutMs = 60000) {
    // CreateProcessA may write into its command line, so it gets a writable, NUL-terminated copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    CloseHandle(info.hThread);
    // Stays (DWORD)-1 on a timeout; cast to long that is -1, the same value as a failed start.
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return (long)code;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadAll(const std::string& path) {
    std::string bytes;
    // Reads up to 256 MiB; a missing or unreadable file reads as "(missing)", so tree comparisons
    // still run and show the gap.
    return vm::win32::ReadWholeFile(path, 256u << 20, bytes) ? bytes : "(missing)";
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces the whole file, which is how the older install's files are faked.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(file);
}

// Every file under `root`, by its path relative to it, with its bytes.
void CollectTree(const std::string& root, const std::string& relative, std::map<std::string, std::string>& tree) {
    // FileSearch lists one folder by the pattern "<folder>*"; each recursion extends relative by a
    // subfolder name and a backslash, so keys look like "Plugins\snow.dll".
    for (vm::win32::FileSearch entry(root + relative + "*"); entry.found(); entry.Next()) {
        const std::string name = entry.name();
        // Skips "." and ".." so the walk does not recurse into itself or its parent.
        if (entry.isDotEntry())
            continue;
        if (entry.isFolder())
            CollectTree(root, relative + name + "\\", tree);
        else
            tree[relative + name] = ReadAll(root + relative + name);
    }
}

std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> tree;
    CollectTree(root, "", tree);
    return tree;
}

// The map's keys come out sorted, so two trees compare name by name and a failure prints readable
// lists.
std::vector<std::string> Names(const std::map<std::string, std::string>& tree) {
    std::vector<std::string> names;
    for (const auto& file : tree)
        names.push_back(file.first);
    return names;
}

// A known shell folder, such as the Start menu's Programs or the desktop, with a trailing
// backslash.
std::string ShellFolder(int csidl) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
    return std::string(path) + "\\";
}

// The program a shortcut starts, or "" when it cannot be read.
std::string ShortcutTarget(const std::string& link) {
    std::string target;
    // Paired with CoUninitialize at the end so each call leaves COM as it found it.
    CoInitialize(nullptr);
    IShellLinkA* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            // IPersistFile::Load takes a wide path; widening char by char keeps ASCII paths as
            // they are.
            std::wstring wide(link.begin(), link.end());
            char path[MAX_PATH] = {};
            if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
                SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH))) {
                target = path;
            }
            file->Release();
        }
        shellLink->Release();
    }
    CoUninitialize();
    return target;
}

// A value of the uninstaller's registration, or "(missing)".
std::string Registration(const char* name) {
    char value[1024] = {};
    DWORD size = sizeof value;
    // RRF_RT_REG_SZ accepts only string values; another type or a missing value gives "(missing)".
    if (RegGetValueA(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return "(missing)";
    }
    return value;
}

// True when the uninstall key exists at all, whatever values it holds.
bool Registered() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Reads a string field of a file's version resource in the first language and code page listed
// under Translation; "(none)" when there is no version info, no translation or the field is empty.
std::string VersionText(const std::string& file, const char* field) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
    if (size == 0)
        return "(none)";
    std::vector<char> info(size);
    WORD* translation = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(file.c_str(), 0, size, info.data()) ||
        !VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < 4) {
        return "(none)";
    }
    char query[128];
    // E.g. language 0x0409 and code page 0x04b0 give "\StringFileInfo\040904b0\ProductName".
    wsprintfA(query, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], field);
    char* value = nullptr;
    if (!VerQueryValueA(info.data(), query, reinterpret_cast<void**>(&value), &length) || !length)
        return "(none)";
    return value;
}

// The installed program's folder is where its uninstaller was; uninstalling removes it, the
// shortcuts and the registration. The uninstaller hands over to a copy of itself and returns at
// once, so the test waits for the folder to go.
void UninstallAndExpectNothingLeft(const std::string& folder) {
    // The exit code only shows that the hand-over worked, so the removal itself is awaited below.
    ASSERT_EQ(0, RunAndWait("\"" + folder + "uninstall.exe\" /S"));
    // Polls for up to 30 s until both the folder and the registration are gone; on failure it
    // prints what remains.
    EXPECT_TRUE(driver::WaitUntil([&] { return !Exists(folder) && !Registered(); }, 30000))
        << "left: " << ::testing::PrintToString(Names(Tree(folder)));
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_PROGRAMS) + "Vellumora.lnk"));
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_DESKTOPDIRECTORY) + "Vellumora.lnk"));
}

// The stage has no uninstall.exe, so the expected tree takes the installed copy's bytes as they
// are.
std::map<std::string, std::string> StageWithUninstaller(const std::string& installed) {
    std::map<std::string, std::string> expected = Tree(kStage);
    expected["uninstall.exe"] = ReadAll(installed + "uninstall.exe");
    return expected;
}

class Installer : public ::testing::Test {
   protected:
    void SetUp() override {
        // folder_ ends with a backslash; the trimmed form is used wherever a bare folder path is
        // needed.
        folder_ = driver::WorkDirectory() + "Installed\\";
        driver::RemoveTree(folder_.substr(0, folder_.size() - 1));
        // Drops any registration left from an earlier run so each test starts unregistered.
        RegDeleteKeyA(HKEY_CURRENT_USER, kUninstallKey);
    }
    long Install(const std::string& options = "") {
        // /D= must come last and unquoted, whatever the folder's name.
        return RunAndWait("\"" + kInstaller + "\" /S " + options + " /D=" + folder_.substr(0, folder_.size() - 1));
    }
    std::string folder_;
};

TEST_F(Installer, SilentInstallLaysOutTheProgramDirectoryStartsTheWizardAndUninstallsCleanly) {
    ASSERT_EQ(0, Install());

    std::map<std::string, std::string> installed = Tree(folder_);
    EXPECT_EQ(Names(StageWithUninstaller(folder_)), Names(installed));
    // Compares bytes as well; the names check above gives the readable difference first.
    EXPECT_TRUE(installed == StageWithUninstaller(folder_)) << "installed bytes differ from the program directory";
    for (const char* required :
         {"velmo.exe", "image.dll", "update.exe", "version", "release", "Plugins\\snow.dll", "Plugins\\ripplane.dll"}) {
        EXPECT_TRUE(installed.count(required)) << required;
    }

    std::string shortcut = ShellFolder(CSIDL_PROGRAMS) + "Vellumora.lnk";
    ASSERT_TRUE(Exists(shortcut));
    std::string target = ShortcutTarget(shortcut);
    // lstrcmpiA compares without case, as Windows paths are matched; 0 means equal.
    EXPECT_EQ(0, lstrcmpiA((folder_ + "velmo.exe").c_str(), target.c_str())) << target;
    // Without /DESKTOP no desktop shortcut is made.
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_DESKTOPDIRECTORY) + "Vellumora.lnk"));

    EXPECT_EQ("Vellumora", Registration("DisplayName"));
    // DisplayVersion must equal the stage's version file byte for byte.
    EXPECT_EQ(ReadAll(kStage + "version"), Registration("DisplayVersion"));
    EXPECT_EQ("\"" + folder_ + "uninstall.exe\"", Registration("UninstallString"));
    EXPECT_EQ("\"" + folder_ + "uninstall.exe\" /S", Registration("QuietUninstallString"));

    {
        // The wizard starts from the folder the shortcut points to; the braces close it before
        // uninstalling.
        Wizard wizard(ProgramDir::Existing(target.substr(0, target.find_last_of('\\') + 1)));
        EXPECT_TRUE(wizard.WaitForPage(kWelcome));
        PostMessageA(wizard.MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, wizard.WaitForExit());
    }

    UninstallAndExpectNothingLeft(folder_);
}

TEST_F(Installer, GoesToLocalAppDataByDefaultWithTheDesktopShortcutOnRequest) {
    std::string folder = ShellFolder(CSIDL_LOCAL_APPDATA) + "Vellumora\\";
    driver::RemoveTree(folder.substr(0, folder.size() - 1));

    // No /D=, so the installer picks its default folder, expected under Local AppData.
    ASSERT_EQ(0, RunAndWait("\"" + kInstaller + "\" /S /DESKTOP"));

    EXPECT_EQ(Names(StageWithUninstaller(folder)), Names(Tree(folder)));
    std::string desktopShortcut = ShellFolder(CSIDL_DESKTOPDIRECTORY) + "Vellumora.lnk";
    ASSERT_TRUE(Exists(desktopShortcut));
    EXPECT_EQ(0, lstrcmpiA((folder + "velmo.exe").c_str(), ShortcutTarget(desktopShortcut).c_str()));
    // InstallLocation is stored without the trailing backslash.
    EXPECT_EQ(folder.substr(0, folder.size() - 1), Registration("InstallLocation"));

    UninstallAndExpectNothingLeft(folder);
}

TEST_F(Installer, InstallingOverAnOlderInstallBringsBackEveryFile) {
    ASSERT_EQ(0, Install());
    // An older install: another version text and release, a changed program, a missing plug-in,
    // and what an update left behind.
    WriteAll(folder_ + "version", "0.9");
    WriteAll(folder_ + "release", "0");
    WriteAll(folder_ + "velmo.exe", "an older wizard");
    DeleteFileA((folder_ + "Plugins\\snow.dll").c_str());
    // update.list is not in the stage; the reinstall must leave it in place, as the expected tree
    // below keeps it.
    WriteAll(folder_ + "update.list", "");

    ASSERT_EQ(0, Install());

    std::map<std::string, std::string> expected = StageWithUninstaller(folder_);
    expected["update.list"] = "";
    EXPECT_TRUE(Tree(folder_) == expected) << ::testing::PrintToString(Names(Tree(folder_)));
    UninstallAndExpectNothingLeft(folder_);
}

TEST_F(Installer, LeavesARunningWizardAndItsFilesAlone) {
    ASSERT_EQ(0, Install());
    std::map<std::string, std::string> before = Tree(folder_);
    {
        Wizard wizard(ProgramDir::Existing(folder_));
        ASSERT_TRUE(wizard.WaitForPage(kWelcome));

        EXPECT_EQ(2, Install());  // silent: the question to close the wizard is answered Cancel
        // The _?= form names the install folder; here its exit code is checked directly, unlike in
        // UninstallAndExpectNothingLeft.
        EXPECT_EQ(2, RunAndWait("\"" + folder_ + "uninstall.exe\" /S _?=" + folder_.substr(0, folder_.size() - 1)));
        // Neither refused run may have touched a file or the registration.
        EXPECT_TRUE(Tree(folder_) == before);
        EXPECT_TRUE(Registered());

        PostMessageA(wizard.MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, wizard.WaitForExit());
    }
    // The wizard is closed by now, so uninstalling goes through.
    UninstallAndExpectNothingLeft(folder_);
}

TEST(Packages, TheInstallerAndEveryShippedBinaryCarryTheProductNameVersionAndIcon) {
    std::string version = ReadAll(kStage + "version");
    std::vector<std::string> files = {kInstaller};
    for (const auto& file : Tree(kStage)) {
        const std::string& name = file.first;
        // Only names longer than the suffix itself ending in ".exe" or ".dll", compared with case.
        if (name.size() > 4 &&
            (name.compare(name.size() - 4, 4, ".exe") == 0 || name.compare(name.size() - 4, 4, ".dll") == 0)) {
            files.push_back(kStage + name);
        }
    }
    EXPECT_GE(files.size(), 6u);  // the installer, velmo, image, update and both effects
    for (const std::string& file : files) {
        EXPECT_EQ("Vellumora", VersionText(file, "ProductName")) << file;
        EXPECT_EQ(version, VersionText(file, "ProductVersion")) << file;
        // With index -1 ExtractIconExA returns the number of icons, so above zero means at least
        // one.
        EXPECT_GT(ExtractIconExA(file.c_str(), -1, nullptr, nullptr, 0), 0u) << file;
    }
}

TEST(PortableZip, UnpackedAnywhereHoldsTheProgramDirectoryAndRunsTheWizard) {
    // Byte for byte: the unpacked zip equals the stage, with no uninstaller added.
    EXPECT_TRUE(Tree(kUnpackedZip) == Tree(kStage));
    Wizard wizard(ProgramDir::Existing(kUnpackedZip));
    EXPECT_TRUE(wizard.WaitForPage(kWelcome));
    PostMessageA(wizard.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, wizard.WaitForExit());
}

}  // namespace
