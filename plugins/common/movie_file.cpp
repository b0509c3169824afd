#include "movie_file.h"

#include "image.h"

namespace vm::plugin {

bool WriteMovieLength(HANDLE file) {
    const DWORD size = GetFileSize(file, nullptr);
    DWORD written = 0;
    return size != INVALID_FILE_SIZE && SetFilePointer(file, 4, nullptr, FILE_BEGIN) == 4 &&
           WriteFile(file, &size, 4, &written, nullptr) && written == 4;
}

}  // namespace vm::plugin
