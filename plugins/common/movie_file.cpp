#include "movie_file.h"

#include <vector>

#include "image.h"

namespace vm::plugin {

std::string TempDirectory() {
    std::vector<char> buffer(MAX_PATH + 1);
    DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (length == 0 || length >= buffer.size())
        return std::string();
    return std::string(buffer.data(), length);
}

bool WriteMovieLength(HANDLE file) {
    const DWORD size = GetFileSize(file, nullptr);
    DWORD written = 0;
    return size != INVALID_FILE_SIZE && SetFilePointer(file, 4, nullptr, FILE_BEGIN) == 4 &&
           WriteFile(file, &size, 4, &written, nullptr) && written == 4;
}

}  // namespace vm::plugin
