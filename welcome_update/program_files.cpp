/*
 * Writes one file under the program directory: the path is checked against MAX_PATH, each parent
 * folder is made in turn, then WriteWholeFile writes the bytes.
 */
#include "program_files.h"

#include <windows.h>

#include "win32/whole_file.h"

namespace {

void CreateFolders(const std::string& directory, const std::string& relative) {
    // For "a\b\c.dll" this makes "a", then "a\b"; a folder that already exists is passed over.
    for (size_t slash = relative.find('\\'); slash != std::string::npos; slash = relative.find('\\', slash + 1)) {
        CreateDirectoryA((directory + relative.substr(0, slash)).c_str(), nullptr);
    }
}

}  // namespace

bool WriteProgramFile(const std::string& directory, const std::string& relative, const std::string& bytes) {
    const std::string path = directory + relative;
    if (path.size() >= MAX_PATH)
        return false;
    CreateFolders(directory, relative);
    return vm::win32::WriteWholeFile(path, bytes.data(), bytes.size());
}
