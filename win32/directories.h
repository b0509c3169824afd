// Where the running program lives and where it may keep temporary files.
#ifndef VELLUMORA_WIN32_DIRECTORIES_H
#define VELLUMORA_WIN32_DIRECTORIES_H

#include <string>

namespace vm::win32 {

// The running executable's full path, however long. False when Windows cannot say.
bool ProgramPath(std::string& path);

// The running executable's folder, ending in a backslash. False when Windows cannot say.
bool ProgramDirectory(std::string& directory);

// GetTempPathA's folder, however long, ending in a backslash. False when there is none.
bool TempDirectory(std::string& directory);

}  // namespace vm::win32

#endif
