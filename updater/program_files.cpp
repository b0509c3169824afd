#include "program_files.h"

#include <windows.h>

#include "win32/directories.h"
#include "win32/whole_file.h"

namespace {

// Right after the wizard has ended, Windows may still hold its executable and libraries open.
const DWORD kLockedRetryMs = 5000;

}  // namespace

std::string SteppedAsideProgram() {
    std::string program;
    return vm::win32::ProgramPath(program) ? program + ".old" : std::string();
}

bool TakeFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    if (!vm::win32::ReadWholeFile(path, maxBytes, bytes, 0))
        return false;
    DeleteFileA(path.c_str());
    return true;
}

bool ReplaceWithContent(const std::string& path, const std::string& bytes) {
    std::string side;
    if (!vm::win32::WriteBeside(path, bytes.data(), bytes.size(), side))
        return false;
    // Windows overwrites no running program but renames one: a new updater takes the place of
    // this one, which steps aside until the next run removes it.
    std::string program;
    const bool replacingItself = vm::win32::ProgramPath(program) && lstrcmpiA(path.c_str(), program.c_str()) == 0;
    const std::string aside = SteppedAsideProgram();
    if (replacingItself && !MoveFileExA(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(side.c_str());
        return false;
    }
    if (vm::win32::MoveOver(side, path, kLockedRetryMs))
        return true;
    if (replacingItself)
        MoveFileExA(aside.c_str(), path.c_str(), 0);
    DeleteFileA(side.c_str());
    return false;
}
