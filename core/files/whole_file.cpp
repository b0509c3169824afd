#include "files/whole_file.h"

#include "files/file_ops.h"

namespace vm::exporter {

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const swf::FileOps& ops = swf::StdFileOps();
    const std::string side = path + ".part";
    if (ops.writeNew(side.c_str(), bytes.data(), bytes.size()) && ops.replace(side.c_str(), path.c_str()))
        return true;
    ops.remove(side.c_str());
    return false;
}

}  // namespace vm::exporter
