/*
 * Writes a whole file through a side file that replaces the target only once every byte is
 * written.
 */
#include "files/whole_file.h"

namespace vm::files {

bool WriteWholeFile(const FileOps& ops,
                    const std::string& path,
                    const uint8_t* data,
                    size_t size,
                    const char* sideSuffix) {
    const std::string side = path + sideSuffix;
    if (ops.writeNew(side.c_str(), data, size) && ops.replace(side.c_str(), path.c_str()))
        return true;
    // Runs after either step fails, so no partial side file is left behind.
    ops.remove(side.c_str());
    return false;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteWholeFile(StdFileOps(), path, bytes.data(), bytes.size());
}

}  // namespace vm::files
