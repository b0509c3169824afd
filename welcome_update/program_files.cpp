#include "program_files.h"

#include <windows.h>

namespace {

const char kPartSuffix[] = ".part";

void CreateFolders(const std::string& directory, const std::string& relative) {
    for (size_t slash = relative.find('\\'); slash != std::string::npos; slash = relative.find('\\', slash + 1)) {
        CreateDirectoryA((directory + relative.substr(0, slash)).c_str(), nullptr);
    }
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool whole =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    return CloseHandle(file) && whole;
}

}  // namespace

bool WriteProgramFile(const std::string& directory, const std::string& relative, const std::string& bytes) {
    std::string path = directory + relative;
    std::string part = path + kPartSuffix;
    if (part.size() >= MAX_PATH)
        return false;
    CreateFolders(directory, relative);
    if (!WriteWhole(part, bytes) || !MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(part.c_str());
        return false;
    }
    return true;
}
