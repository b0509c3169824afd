/*
 * Walks one FindFirstFileA search, and once found_ turns false it stays false.
 */
#include "win32/file_search.h"

#include <string.h>

namespace vm::win32 {

FileSearch::FileSearch(const std::string& pattern) {
    search_ = FindFirstFileA(pattern.c_str(), &entry_);
    found_ = search_ != INVALID_HANDLE_VALUE;
}

FileSearch::~FileSearch() {
    if (search_ != INVALID_HANDLE_VALUE)
        FindClose(search_);
}

bool FileSearch::isDotEntry() const {
    return found_ && (strcmp(entry_.cFileName, ".") == 0 || strcmp(entry_.cFileName, "..") == 0);
}

void FileSearch::Next() {
    // The && keeps FindNextFileA from being called again after a failed or empty search.
    found_ = found_ && FindNextFileA(search_, &entry_);
}

}  // namespace vm::win32
