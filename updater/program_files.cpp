#include "program_files.h"

#include <windows.h>

namespace {

// Right after the wizard has ended, Windows may still hold its executable and libraries open.
const DWORD kLockedRetryMs = 5000;
const DWORD kRetryPauseMs = 100;

class Handle {
   public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (ok())
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

   private:
    HANDLE handle_;
};

bool ReadAll(HANDLE file, size_t maxBytes, std::string& bytes) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || static_cast<ULONGLONG>(size.QuadPart) > maxBytes)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file, &bytes[done], static_cast<DWORD>(bytes.size() - done), &read, nullptr) || read == 0)
            return false;
        done += read;
    }
    return true;
}

bool WriteAll(HANDLE file, const char* bytes, size_t size) {
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return FlushFileBuffers(file) != 0;
}

bool WriteNewFile(const std::string& path, const std::string& bytes) {
    bool written;
    {
        Handle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.ok())
            return false;
        written = WriteAll(file.get(), bytes.data(), bytes.size());
    }
    if (!written)
        DeleteFileA(path.c_str());
    return written;
}

bool IsInUse(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

bool MoveOver(const std::string& from, const std::string& to) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (!IsInUse(GetLastError()) || GetTickCount() - start >= kLockedRetryMs)
            return false;
        Sleep(kRetryPauseMs);
    }
}

std::string ThisProgram() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

}  // namespace

std::string SteppedAsideProgram() {
    return ThisProgram() + ".old";
}

std::string ProgramDirectory() {
    std::string directory = ThisProgram();
    size_t slash = directory.find_last_of('\\');
    return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.ok() && ReadAll(file.get(), maxBytes, bytes);
}

bool TakeFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    if (!ReadWholeFile(path, maxBytes, bytes))
        return false;
    DeleteFileA(path.c_str());
    return true;
}

bool ReplaceWithContent(const std::string& path, const std::string& bytes) {
    // A fixed name beside the target: the move then stays on one volume, and a file left by a
    // killed run is simply overwritten by the next.
    const std::string side = path + ".new";
    if (side.size() >= MAX_PATH || !WriteNewFile(side, bytes))
        return false;
    // Windows overwrites no running program but renames one: a new updater takes the place of
    // this one, which steps aside until the next run removes it.
    const bool replacingItself = lstrcmpiA(path.c_str(), ThisProgram().c_str()) == 0;
    const std::string aside = SteppedAsideProgram();
    if (replacingItself && !MoveFileExA(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(side.c_str());
        return false;
    }
    if (MoveOver(side, path))
        return true;
    if (replacingItself)
        MoveFileExA(aside.c_str(), path.c_str(), 0);
    DeleteFileA(side.c_str());
    return false;
}
