// The entries of a folder, one after the other, with the search closed on every path.
#ifndef VELLUMORA_WIN32_FILE_SEARCH_H
#define VELLUMORA_WIN32_FILE_SEARCH_H

#include <windows.h>

#include <string>

namespace vm::win32 {

// FindFirstFileA over `pattern` (such as "folder\\*.dll"). Use as
//   for (FileSearch s(pattern); s.found(); s.Next()) ... s.entry() ...
class FileSearch {
   public:
    explicit FileSearch(const std::string& pattern);
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    // True while entry() holds an entry.
    bool found() const { return found_; }
    const WIN32_FIND_DATAA& entry() const { return entry_; }
    // The entry's name, or "" past the last.
    std::string name() const { return found_ ? entry_.cFileName : ""; }
    bool isFolder() const { return found_ && (entry_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // "." or "..", which a walk over a folder skips.
    bool isDotEntry() const;
    void Next();

   private:
    WIN32_FIND_DATAA entry_ = {};
    HANDLE search_ = INVALID_HANDLE_VALUE;
    bool found_ = false;
};

}  // namespace vm::win32

#endif
