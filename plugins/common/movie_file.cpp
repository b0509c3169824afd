#include "movie_file.h"

#include "win32/directories.h"
#include "win32/handle.h"

namespace vm::plugin {

namespace {

// Sets the header's length field of the open movie file to the size of the finished file.
bool WriteMovieLength(HANDLE file) {
    const DWORD size = GetFileSize(file, nullptr);
    DWORD written = 0;
    return size != INVALID_FILE_SIZE && SetFilePointer(file, 4, nullptr, FILE_BEGIN) == 4 &&
           WriteFile(file, &size, 4, &written, nullptr) && written == 4;
}

bool WriteTags(const WriteMovieTags& write, HANDLE file, const std::string& jpegPath) {
    try {
        return write(file, jpegPath);
    } catch (...) {
        return false;  // out of memory mid-way: removed like any unfinished movie
    }
}

}  // namespace

bool WriteMovieFile(const WriteMovieTags& write, std::string& moviePath) {
    std::string temp;
    if (!win32::TempDirectory(temp))
        return false;
    const std::string path = temp + "vellumora.swf";
    win32::Handle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    bool whole = WriteTags(write, file.get(), temp + "vellumora.jpg") && WriteMovieLength(file.get());
    whole = file.Close() && whole;
    if (!whole) {
        DeleteFileA(path.c_str());
        return false;
    }
    moviePath = path;
    return true;
}

}  // namespace vm::plugin
