// Whole-file reads and all-or-nothing writes for the picture functions.
#ifndef VM_IMAGE_PICTURE_FILES_H
#define VM_IMAGE_PICTURE_FILES_H

#include <cstdint>
#include <vector>

namespace vm::image {

// Reads the whole file; false when it cannot be opened or is larger than `maxBytes`.
bool ReadPictureFile(const char* path, uint64_t maxBytes, std::vector<uint8_t>& out);

// Writes `bytes` to a new file beside `path` and then puts it in place, so `path` is either the
// old file or the whole new one, never half written.
bool ReplacePictureFile(const char* path, const std::vector<uint8_t>& bytes);

}  // namespace vm::image

#endif
