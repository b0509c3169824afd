// update.exe: waits for the wizard to end, unpacks the downloaded files over the program files,
// records the new release and starts the wizard again.
#include <windows.h>

#include <shellapi.h>
#include <string.h>

#include <string>

#include "apply_file.h"
#include "program_files.h"
#include "update/decimal.h"
#include "update/hand_over_list.h"
#include "win32/directories.h"
#include "win32/handle.h"
#include "win32/shared_names.h"
#include "win32/whole_file.h"

namespace {

const DWORD kWizardPollMs = 100;
// Far more than any list the wizard writes; a larger file is no list of ours.
const size_t kMaxListBytes = 1u << 20;

void WaitForWizardToEnd() {
    for (;;) {
        if (!vm::win32::Handle(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, vm::win32::kWizardMutex)).valid())
            return;
        Sleep(kWizardPollMs);
    }
}

int Fail(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK);
    return 1;
}

// The release installed now; 0 when "release" is missing or holds no number.
int32_t InstalledRelease(const std::string& programDirectory) {
    std::string text;
    return vm::win32::ReadWholeFile(programDirectory + "release", 64, text, 0)
               ? vm::update::ReadDecimal(text.data(), text.size())
               : 0;
}

// Every line in order; true only when each one was applied.
bool ApplyAll(const std::string& programDirectory, const std::string& list) {
    bool all = true;
    for (const std::string& line : vm::update::HandOverLines(list))
        all = ApplyUpdateFile(programDirectory, line) && all;
    return all;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    WaitForWizardToEnd();
    const int32_t release = commandLine ? vm::update::ReadDecimal(commandLine, strlen(commandLine)) : 0;
    std::string directory;
    if (!vm::win32::ProgramDirectory(directory))
        return Fail("Can't determine update list", "Error");
    // The wizard only ever hands over a newer release: an older one would take the program back to
    // files with known faults.
    if (release <= 0 || release < InstalledRelease(directory))
        return Fail("Don't run this program!", "Error!");

    std::string list;
    if (!TakeFile(directory + "update.list", kMaxListBytes, list))
        return Fail("Can't determine update list", "Error");
    DeleteFileA(SteppedAsideProgram().c_str());  // left by the updater this one replaced

    // The release moves on only when every file is in place; otherwise the wizard's next check
    // offers the same files again.
    if (ApplyAll(directory, list) && !ReplaceWithContent(directory + "release", commandLine))
        return Fail("Can't determine update list", "Error");

    ShellExecuteA(nullptr, "open", (directory + "velmo.exe").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return 0;
}
