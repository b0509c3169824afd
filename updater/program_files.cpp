/*
 * Reads a file whole, bounded and opened without sharing, then deletes what was read.
 */
#include "program_files.h"

#include <windows.h>

#include "win32/whole_file.h"

bool TakeFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    if (!vm::win32::ReadWholeFile(path, maxBytes, bytes, 0))
        return false;
    DeleteFileA(path.c_str());
    return true;
}
