// Writing a finished file so that its place holds either the old file or the whole new one:
// the bytes go to a side file that then replaces the target in one step.
#ifndef VELLUMORA_CORE_FILES_WHOLE_FILE_H
#define VELLUMORA_CORE_FILES_WHOLE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_ops.h"

namespace vm::files {

// What the side file's name adds to the target's.
constexpr char kSideSuffix[] = ".part";

// False, with no side file left and the target untouched, when any step fails.
bool WriteWholeFile(const FileOps& ops,
                    const std::string& path,
                    const uint8_t* data,
                    size_t size,
                    const char* sideSuffix = kSideSuffix);
// The same through the standard library.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vm::files

#endif
