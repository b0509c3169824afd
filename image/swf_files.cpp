/*
 * Supplies the Win32 side of the movie writer. One static table binds the encoder's file
 * operations to whole-file reads under a size cap, new-file writes, replacement and deletion.
 * WriteAll sends a buffer to a caller's handle.
 */
#include "swf_files.h"

#include "win32/whole_file.h"

namespace vm::image {

namespace {

bool ReadAll(const char* path, std::vector<uint8_t>& out, size_t maxBytes) {
    return win32::ReadWholeFile(path, maxBytes, out);
}

bool WriteNew(const char* path, const uint8_t* data, size_t size) {
    return win32::WriteNewFile(path, data, size);
}

bool Replace(const char* from, const char* to) {
    return win32::MoveOver(from, to);
}

// DeleteFileA's result is ignored; a failed removal reports nothing.
void Remove(const char* path) {
    DeleteFileA(path);
}

}  // namespace

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
    // Null and INVALID_HANDLE_VALUE are both refused.
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
        return false;
    return win32::WriteAll(file, bytes.data(), bytes.size());
}

const files::FileOps& Win32FileOps() {
    // A function-local static, built once and shared by every caller.
    static const files::FileOps ops = {ReadAll, WriteNew, Replace, Remove};
    return ops;
}

}  // namespace vm::image
