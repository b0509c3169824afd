/*
 * Reads a picture file whole and writes one by replacing it in a single move. File closes its
 * handle on scope exit and also offers Close, so a write failure reported at close can be checked.
 * ReplacePictureFile writes to a temporary file beside the target, closes it, then moves it over
 * the target, deleting the temporary on any failure.
 */
#include "picture_files.h"

#include <windows.h>

#include <string>

namespace vm::image {
namespace {

class File {
   public:
    explicit File(HANDLE h) : h_(h) {}
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    // A failing close can be a late write error, so writers check it.
    bool Close() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h == INVALID_HANDLE_VALUE || CloseHandle(h) != 0;
    }

   private:
    HANDLE h_;
};

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".";
    // "pics\a.jpg" gives "pics", "/a.jpg" gives "/", and a bare name gives ".".
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        // Each write is capped at 1 GiB to fit a DWORD. A write that reports 0 bytes counts as
        // failure, so the loop cannot spin forever.
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(file, bytes.data() + done, want, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

bool ReadPictureFile(const char* path, uint64_t maxBytes, std::vector<uint8_t>& out) {
    if (!path)
        return false;
    File f(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // Negative or oversized files are refused before any memory is allocated.
    if (!f.valid() || !GetFileSizeEx(f.get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > maxBytes)
        return false;
    out.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < out.size()) {
        DWORD got = 0;
        if (!ReadFile(f.get(), out.data() + done, static_cast<DWORD>(out.size() - done), &got, nullptr))
            return false;
        if (got == 0)
            break;  // the file shrank while being read: decode what is there
        done += got;
    }
    // Trims to the bytes actually read, in case the file shrank.
    out.resize(done);
    return true;
}

bool ReplacePictureFile(const char* path, const std::vector<uint8_t>& bytes) {
    if (!path || !*path)
        return false;
    char temp[MAX_PATH];
    // The temporary file sits in the target's directory, so the final move stays on the same
    // volume. With 0 as the unique number, GetTempFileName also creates the file.
    if (!GetTempFileNameA(DirectoryOf(path).c_str(), "vmp", 0, temp))
        return false;
    File f(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    bool ok = f.valid() && WriteAll(f.get(), bytes);
    // The close result is checked even after a failed write. The file must be closed before it can
    // be moved.
    ok = f.Close() && ok;
    ok = ok && MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING);
    if (!ok)
        DeleteFileA(temp);
    return ok;
}

}  // namespace vm::image
