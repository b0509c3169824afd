#include "win32/directories.h"

#include <windows.h>

#include <vector>

namespace vm::win32 {

namespace {

// Paths may be longer than MAX_PATH (a long user name, or a prefix for long paths).
const DWORD kLongestPath = 32768;

}  // namespace

bool ProgramPath(std::string& path) {
    // GetModuleFileNameA says only by filling the buffer that it cut the path short.
    for (DWORD capacity = MAX_PATH; capacity <= kLongestPath; capacity *= 2) {
        std::vector<char> buffer(capacity);
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), capacity);
        if (length == 0)
            return false;
        if (length < capacity) {
            path.assign(buffer.data(), length);
            return true;
        }
    }
    return false;
}

bool ProgramDirectory(std::string& directory) {
    std::string path;
    if (!ProgramPath(path))
        return false;
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos)
        return false;
    directory = path.substr(0, slash + 1);
    return true;
}

bool TempDirectory(std::string& directory) {
    std::vector<char> buffer(MAX_PATH + 1);
    DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    // Too small a buffer gets the length it needs, counting the terminating zero.
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (length == 0 || length >= buffer.size())
        return false;
    directory.assign(buffer.data(), length);
    if (directory.back() != '\\')
        directory += '\\';
    return true;
}

}  // namespace vm::win32
