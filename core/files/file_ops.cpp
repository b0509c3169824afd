#include "files/file_ops.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vm::files {

namespace {

bool ReadAll(const char* path, std::vector<uint8_t>& out, size_t maxBytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, f);
        if (got == 0) {
            ok = !std::ferror(f);
            break;
        }
        if (data.size() + got > maxBytes) {
            ok = false;
            break;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    std::fclose(f);
    if (ok)
        out.swap(data);
    return ok;
}

bool WriteNew(const char* path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fflush(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// std::filesystem::rename replaces an existing target on every platform, unlike std::rename on
// Windows. The programs' file names are UTF-8 (on Windows through their code page, as fopen takes
// them), which a path made from plain chars would read as ASCII and fail on.
bool Replace(const char* from, const char* to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::u8path(from), std::filesystem::u8path(to), error);
    return !error;
}

void Remove(const char* path) {
    std::remove(path);
}

}  // namespace

const FileOps& StdFileOps() {
    static const FileOps ops = {ReadAll, WriteNew, Replace, Remove};
    return ops;
}

}  // namespace vm::files
