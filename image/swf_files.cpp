#include "swf_files.h"

namespace vm::image {

namespace {

class Handle {
   public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid())
            CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    // Closes now so that a failing close (a late write error) is seen.
    bool close() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

   private:
    HANDLE h_;
};

bool WriteBytes(HANDLE file, const uint8_t* data, size_t size) {
    while (size > 0) {
        DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool ReadAll(const char* path, std::vector<uint8_t>& out, size_t maxBytes) {
    Handle f(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!f.valid() || !GetFileSizeEx(f.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return false;
    std::vector<uint8_t> data(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        DWORD want = static_cast<DWORD>(data.size() - done);
        if (!ReadFile(f.get(), data.data() + done, want, &got, nullptr))
            return false;
        if (got == 0)
            break;  // shrank while we read
        done += got;
    }
    data.resize(done);
    out.swap(data);
    return true;
}

bool WriteNew(const char* path, const uint8_t* data, size_t size) {
    Handle f(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f.valid())
        return false;
    bool ok = WriteBytes(f.get(), data, size) && FlushFileBuffers(f.get());
    return f.close() && ok;
}

bool Replace(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void Remove(const char* path) {
    DeleteFileA(path);
}

}  // namespace

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
        return false;
    return WriteBytes(file, bytes.data(), bytes.size());
}

const files::FileOps& Win32FileOps() {
    static const files::FileOps ops = {ReadAll, WriteNew, Replace, Remove};
    return ops;
}

}  // namespace vm::image
