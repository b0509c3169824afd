// Writing a finished file so that its place holds either the old file or the whole new one:
// the bytes go to a side file that then replaces the target in one step.
#ifndef VELLUMORA_CORE_EXPORT_WHOLE_FILE_H
#define VELLUMORA_CORE_EXPORT_WHOLE_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace vm::exporter {

// False, with no side file left and the target untouched, when any step fails.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vm::exporter

#endif
