// update.exe: waits for the wizard to end, puts the downloaded files in place of the program files
// all or nothing, records the new release and starts the wizard again.
#include <windows.h>

#include <shellapi.h>
#include <string.h>

#include <string>

#include "apply_update.h"
#include "program_files.h"
#include "recovery.h"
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

// Waits until no wizard runs, then holds its mutex: a wizard started meanwhile gives way instead of
// finishing this update's journal at the same time.
vm::win32::Handle TakeWizardMutex() {
    for (;;) {
        vm::win32::Handle mutex(CreateMutexA(nullptr, TRUE, vm::win32::kWizardMutex));
        if (mutex.valid() && GetLastError() != ERROR_ALREADY_EXISTS)
            return mutex;
        mutex.Close();
        Sleep(kWizardPollMs);
    }
}

void LetGo(vm::win32::Handle& mutex) {
    ReleaseMutex(mutex.get());
    mutex.Close();
}

int Fail(vm::win32::Handle& mutex, const char* text, const char* caption) {
    LetGo(mutex);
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

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    vm::win32::Handle mutex = TakeWizardMutex();
    std::string directory;
    if (!vm::win32::ProgramDirectory(directory))
        return Fail(mutex, "Can't determine update list", "Error");
    RecoverUpdate(directory);  // a run that was killed: its update is finished or undone first
    const int32_t release = commandLine ? vm::update::ReadDecimal(commandLine, strlen(commandLine)) : 0;
    // The wizard only ever hands over a newer release: an older one would take the program back to
    // files with known faults.
    if (release <= 0 || release < InstalledRelease(directory))
        return Fail(mutex, "Don't run this program!", "Error!");

    std::string list;
    if (!TakeFile(directory + "update.list", kMaxListBytes, list))
        return Fail(mutex, "Can't determine update list", "Error");
    // The release moves on only when every file is in place; otherwise the wizard's next check
    // offers the same files again.
    const RecoveryOutcome outcome = ApplyUpdate(directory, commandLine, vm::update::HandOverLines(list));
    if (outcome == RecoveryOutcome::kReleaseNotRecorded)
        return Fail(mutex, "Can't determine update list", "Error");

    LetGo(mutex);
    ShellExecuteA(nullptr, "open", (directory + "velmo.exe").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return 0;
}
