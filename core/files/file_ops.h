// The few file operations the core needs, as a record of functions so that the same code runs
// over the C library here and over Win32 handles in image.dll.
#ifndef VELLUMORA_CORE_FILES_FILE_OPS_H
#define VELLUMORA_CORE_FILES_FILE_OPS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vm::files {

struct FileOps {
    // The whole file, or false when it cannot be opened or read or holds more than maxBytes.
    bool (*readAll)(const char* path, std::vector<uint8_t>& out, size_t maxBytes);
    // Creates or truncates `path`, writes every byte and flushes; false on any failure.
    bool (*writeNew)(const char* path, const uint8_t* data, size_t size);
    // Puts `from` in the place of `to` in one step, so `to` is either old or new, never partial.
    bool (*replace)(const char* from, const char* to);
    void (*remove)(const char* path);
};

// Standard library files, for tools and tests; paths are taken as plain ASCII.
const FileOps& StdFileOps();

}  // namespace vm::files

#endif
