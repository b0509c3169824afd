/*
 * Finds the running executable's folder and the temporary folder through the ANSI Windows calls,
 * giving an empty string whenever a path fills or overflows its buffer.
 */
#include "program_paths.h"

#include <windows.h>

std::string ProgramDirectory() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path, length < MAX_PATH ? length : 0);
    size_t slash = directory.find_last_of('\\');
    return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

std::string TempDirectory() {
    char path[MAX_PATH + 1] = {};
    DWORD length = GetTempPathA(sizeof path, path);
    return std::string(path, length <= MAX_PATH ? length : 0);
}
