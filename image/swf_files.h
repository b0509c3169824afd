// Win32 files for the movie writer: whole-buffer writes to a caller's handle and the file
// operations the encoder uses to read JPEGs and replace a movie by its compressed copy.
#ifndef VM_IMAGE_SWF_FILES_H
#define VM_IMAGE_SWF_FILES_H

#include <windows.h>

#include <cstdint>
#include <vector>

#include "files/file_ops.h"

namespace vm::image {

// Writes every byte at the handle's position; false on an invalid handle or a failed write.
bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes);

const files::FileOps& Win32FileOps();

}  // namespace vm::image

#endif
